// The PDF output of a build made without librsvg and cairo: there is none,
// and the command line refuses -f pdf before a page could be asked for.
#include "plan/pdf.h"

#include "plan/messages.h"

bool pdf_output_built() { return false; }

paper_size paper_of_locale() { return paper_size::a4; }

bool end_pdf_pages(sheet_state& sheet, paper_size, std::string_view, std::FILE*)
{
    close_sheet(sheet);
    report("%s", tr("this kelmor-plan was built without PDF output (librsvg and cairo)"));
    raise_exit_status(status_trouble);
    return true;
}
