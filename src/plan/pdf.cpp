#include "plan/pdf.h"

#include <unistd.h>

#if defined(__GLIBC__)
#include <langinfo.h>
#endif
#if defined(KELMOR_PLAN_PDF_MODULE)
#include <dlfcn.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plan/catalogue.h"
#include "plan/reporter.h"
#include "plan/translate.h"
#include "plan/utf8.h"

// The page renderer's folder in an install, under its prefix, and its path
// as configured.
#ifndef KELMOR_PLAN_PDF_MODULE_DIR
#define KELMOR_PLAN_PDF_MODULE_DIR "lib/kelmor-plan"
#endif
#ifndef KELMOR_PLAN_PDF_MODULE_PATH
#define KELMOR_PLAN_PDF_MODULE_PATH "/usr/local/lib/kelmor-plan/kelmor-plan-pdf.so"
#endif

namespace {

constexpr const char* module_file = "kelmor-plan-pdf.so";

// Points (1/72 inch) of a length in millimetres.
constexpr double points_of_mm(double mm) { return mm / 25.4 * 72; }

// The sheet's page, as its SVG gives it: 190 by 252 mm.
constexpr double sheet_width_mm = 190;
constexpr double sheet_height_mm = 252;

struct paper {
    double width_mm, height_mm;
};

paper dimensions_of(paper_size size)
{
    if (size == paper_size::letter)
        return {215.9, 279.4};
    return {210, 297};
}

#if defined(KELMOR_PLAN_PDF_MODULE)
// "the PDF pages are not available: reason", and the end of the run.
[[noreturn]] void fail_without_renderer(const char* reason)
{
    report(tr("the PDF pages are not available: %s"), screen_text(reason != nullptr ? reason : "", 300).c_str());
    std::exit(status_trouble);
}

// Opens the page renderer from the first of its places that holds a file;
// the configured place when none does, so that the loader's own words say
// what is missing. Only absolute paths are opened: neither the working
// directory nor the loader's search path can bring in another module.
pdf_renderer open_renderer()
{
    const std::vector<std::string> candidates =
        pdf_module_candidates(find_own_executable(), KELMOR_PLAN_PDF_MODULE_DIR, KELMOR_PLAN_PDF_MODULE_PATH);
    std::string chosen = candidates.back();
    for (const std::string& candidate : candidates) {
        if (access(candidate.c_str(), F_OK) == 0) {
            chosen = candidate;
            break;
        }
    }
    pdf_renderer renderer;
    renderer.module = dlopen(chosen.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (renderer.module == nullptr)
        fail_without_renderer(dlerror());
    const auto symbol = [&renderer](const char* name) {
        void* found = dlsym(renderer.module, name);
        if (found == nullptr)
            fail_without_renderer(dlerror());
        return found;
    };
    renderer.begin = reinterpret_cast<pdf_begin_function*>(symbol(pdf_begin_symbol));
    renderer.add_page = reinterpret_cast<pdf_add_page_function*>(symbol(pdf_add_page_symbol));
    renderer.end = reinterpret_cast<pdf_end_function*>(symbol(pdf_end_symbol));
    return renderer;
}
#endif

}  // namespace

paper_size paper_of_locale()
{
#if defined(__GLIBC__)
    // glibc gives the paper's size in millimetres as the item's value
    // itself, not as a string.
    const auto millimetres = [](nl_item item) {
        return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo(item)));
    };
    return millimetres(_NL_PAPER_WIDTH) == 216 ? paper_size::letter : paper_size::a4;
#else
    return paper_size::a4;
#endif
}

std::vector<std::string> pdf_module_candidates(const std::string& executable, const std::string& module_folder,
                                               const std::string& configured)
{
    if (executable.empty() || executable.front() != '/')
        return {configured};
    // Kept as "bin/../lib" for the reason given in catalogue.cpp: a bin that
    // is a link leads to where the program really is.
    const std::string folder = executable.substr(0, executable.rfind('/'));
    return {folder + "/" + module_file, folder + "/../" + module_folder + "/" + module_file, configured};
}

void prepare_pdf_pages(pdf_request& request, bool paper_given)
{
#if defined(KELMOR_PLAN_PDF_MODULE)
    // A PDF on the screen would be a screenful of binary: as gzip does, the
    // tool writes it only to a file or a pipe.
    if (isatty(STDOUT_FILENO) == 1)
        fail_usage("%s", tr("the PDF is not written to a terminal: redirect the output to a file"));
    if (!paper_given)
        request.paper = paper_of_locale();
    request.renderer = open_renderer();
#else
    (void)request;
    (void)paper_given;
    fail_usage("%s", tr("this kelmor-plan was built without PDF output (librsvg and cairo)"));
#endif
}

bool end_pdf_pages(run_state& run, sheet_state& sheet, const pdf_request& request, std::FILE* out)
{
    const pdf_renderer& renderer = request.renderer;
    if (sheet.spool < 0 || renderer.module == nullptr) {
        // Said when the spool could not be made; no page can be made.
        close_sheet(sheet);
        raise_exit_status(run, status_trouble);
        return true;
    }
    const paper sheet_paper = dimensions_of(request.paper);
    std::string title = tr("Diode matrix settings");
    if (!sheet.source.empty()) {
        title += ": ";
        append_for_screen(title, sheet.source, 90);
    }
    pdf_document* document =
        renderer.begin(out, points_of_mm(sheet_paper.width_mm), points_of_mm(sheet_paper.height_mm), title.c_str());
    // The sheet's page in the middle of the paper.
    const pdf_box box = {
        points_of_mm((sheet_paper.width_mm - sheet_width_mm) / 2),
        points_of_mm((sheet_paper.height_mm - sheet_height_mm) / 2),
        points_of_mm(sheet_width_mm),
        points_of_mm(sheet_height_mm),
    };

    // The count of pages is known before the first: the spool holds every
    // setting. One page's document at a time is in memory.
    const long long pages = count_sheet_pages(sheet);
    std::string page_document;
    pdf_failure failure;
    pdf_outcome outcome = pdf_outcome::done;
    bool spool_read = rewind_sheet(sheet);
    for (long long page = 1; page <= pages && spool_read && outcome == pdf_outcome::done; ++page) {
        spool_read = take_sheet_page(sheet, {sheet.source, page, pages}, page_document);
        if (spool_read)
            outcome = renderer.add_page(document, page_document.data(), page_document.size(), &box, &failure);
    }
    const int spool_error = errno;
    pdf_failure end_failure;
    const pdf_outcome ended = renderer.end(document, &end_failure);
    if (outcome == pdf_outcome::done) {
        outcome = ended;
        failure = end_failure;
    }
    close_sheet(sheet);

    if (!spool_read) {
        report(tr("cannot use the temporary file of the sheet: %s"), std::strerror(spool_error));
        raise_exit_status(run, status_trouble);
    } else if (outcome == pdf_outcome::render_failed) {
        report(tr("cannot render a page of the sheet: %s"), screen_text(failure.reason, 200).c_str());
        raise_exit_status(run, status_trouble);
    } else if (outcome == pdf_outcome::make_failed) {
        report(tr("cannot make the PDF: %s"), screen_text(failure.reason, 200).c_str());
        raise_exit_status(run, status_trouble);
    }
    errno = failure.error;
    return outcome != pdf_outcome::write_failed;
}
