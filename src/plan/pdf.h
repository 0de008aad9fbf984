// The sheet as pages to print: each page's SVG, from the sheet's own code
// (svg.h), handed to the page renderer (pdf_module.h), which kelmor-plan
// opens only when the pages are asked for.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "plan/output.h"
#include "plan/pdf_module.h"
#include "plan/svg.h"

enum class paper_size { a4, letter };

// The page renderer once opened: its module and its functions.
struct pdf_renderer {
    void* module = nullptr;
    pdf_begin_function* begin = nullptr;
    pdf_add_page_function* add_page = nullptr;
    pdf_end_function* end = nullptr;
};

// What the pages are made with.
struct pdf_request {
    paper_size paper = paper_size::a4;
    pdf_renderer renderer;
};

// The paper of the user's locale (LC_PAPER): Letter where it is as wide as
// Letter (216 mm), else A4, also where the locale says nothing.
paper_size paper_of_locale();

// The paths where the page renderer is looked for, in order, for the
// program at `executable` (an absolute path):
//   1. EXE_DIR/kelmor-plan-pdf.so, where the build puts it beside the tool;
//   2. EXE_DIR/../MODULE_FOLDER/kelmor-plan-pdf.so, the tree of an install
//      under any prefix (PREFIX/bin beside PREFIX/lib/.../kelmor-plan),
//      `module_folder` being the module's folder under the prefix;
//   3. `configured`, the path chosen when the program was configured.
// Only `configured` when `executable` is empty or not absolute. Pure.
std::vector<std::string> pdf_module_candidates(const std::string& executable, const std::string& module_folder,
                                               const std::string& configured);

// Makes ready what the pages need before any input is read: refuses a
// terminal as the output (a usage error), takes the locale's paper unless
// `paper_given`, and opens the page renderer. Ends the run with status 2,
// saying why, when this build has no renderer or it cannot be opened.
void prepare_pdf_pages(pdf_request& request, bool paper_given);

// Renders the pages of a sheet begun with sheet_layout::pages into one PDF
// on `out`, each page headed by the sheet's source ("Diode matrix
// settings: SOURCE"), its number, and the legend. Closes the sheet. False
// when the output could not be written (errno says why); a failure of the
// rendering itself, or of the spool, is reported here and raises the exit
// status to 2. A page that cannot be drawn is reported and left blank, and
// the pages after it are made: the document always holds every page.
bool end_pdf_pages(run_state& run, sheet_state& sheet, const pdf_request& request, std::FILE* out);
