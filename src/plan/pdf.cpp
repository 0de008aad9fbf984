#include "plan/pdf.h"

#include <unistd.h>

#if defined(__GLIBC__)
#include <langinfo.h>
#endif
#if defined(KELMOR_PLAN_PDF_MODULE)
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plan/catalogue.h"
#include "plan/format.h"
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

// The ELF types of this program's own class: the module is built with it.
#if UINTPTR_MAX > 0xffffffffu
using elf_header = Elf64_Ehdr;
using elf_segment = Elf64_Phdr;
constexpr unsigned char own_elf_class = ELFCLASS64;
#else
using elf_header = Elf32_Ehdr;
using elf_segment = Elf32_Phdr;
constexpr unsigned char own_elf_class = ELFCLASS32;
#endif

// True when a table of `count` entries of `size` bytes at `offset` lies
// within a file of `file_size` bytes.
bool lies_within(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t file_size)
{
    return offset <= file_size && (size == 0 || count <= (file_size - offset) / size);
}

// Why the file at `path` cannot be the page renderer, found before the
// loader touches it; empty when it may be, or when it cannot be opened
// (the loader's own words then say why). A FIFO or a device would keep the
// loader waiting, and a file cut short would be mapped past its end, which
// the first touch of the missing part turns into SIGBUS: the whole object,
// its segments and its section headers, must lie inside the file.
std::string check_module_file(const std::string& path)
{
    int descriptor;
    do
        descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return {};
    struct stat status;
    std::string reason;
    elf_header header;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = tr("not a regular file");
    } else if (pread(descriptor, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
               std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != own_elf_class) {
        reason = tr("not a shared object of this system");
    } else {
        const std::uint64_t size = static_cast<std::uint64_t>(status.st_size);
        bool whole = lies_within(header.e_phoff, header.e_phnum, header.e_phentsize, size) &&
                     lies_within(header.e_shoff, header.e_shnum, header.e_shentsize, size) &&
                     header.e_phentsize == sizeof(elf_segment);
        for (unsigned i = 0; whole && i < header.e_phnum; ++i) {
            elf_segment segment;
            const auto at = static_cast<off_t>(header.e_phoff + i * sizeof segment);
            whole = pread(descriptor, &segment, sizeof segment, at) == static_cast<ssize_t>(sizeof segment) &&
                    (segment.p_type != PT_LOAD || lies_within(segment.p_offset, 1, segment.p_filesz, size));
        }
        if (!whole)
            reason = fill_places(tr("cut short: its %s bytes hold only part of the module"),
                                 {std::to_string(status.st_size)});
    }
    close(descriptor);
    return reason.empty() ? reason : path + ": " + reason;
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
    const std::string damage = check_module_file(chosen);
    if (!damage.empty())
        fail_without_renderer(damage.c_str());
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
    // The sheet's page, as its SVG gives it, in the middle of the paper.
    const sheet_page_size page_size = size_of_sheet_page();
    const double sheet_width_mm = page_size.width_tenths / 10.0;
    const double sheet_height_mm = page_size.height_tenths / 10.0;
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
        if (outcome == pdf_outcome::render_failed) {
            // One page lost is not the document lost: the page is left
            // blank, and the others are made. The status says data is lost.
            report(tr("cannot render page %s of %s of the sheet, which is left blank: %s"),
                   std::to_string(page).c_str(), std::to_string(pages).c_str(),
                   screen_text(failure.reason, 200).c_str());
            raise_exit_status(run, status_trouble);
            outcome = pdf_outcome::done;
        }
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
    } else if (outcome == pdf_outcome::make_failed) {
        report(tr("cannot make the PDF: %s"), screen_text(failure.reason, 200).c_str());
        raise_exit_status(run, status_trouble);
    }
    errno = failure.error;
    return outcome != pdf_outcome::write_failed;
}
