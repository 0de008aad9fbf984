// A page renderer for the tests that damages some pages before the real
// renderer draws them: it stands where kelmor-plan looks for its module,
// opens the real one, and hands every call on to it. The page headed
// "page 2 / N" gets a Unicode noncharacter in its first text, which librsvg
// refuses once it has drawn part of the page; "page 3 / N" is cut in the
// middle, which librsvg cannot read at all. Every other page is the tool's.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "plan/pdf_module.h"

namespace {

struct real_renderer {
    pdf_begin_function* begin;
    pdf_add_page_function* add_page;
    pdf_end_function* end;
};

const real_renderer& real()
{
    static const real_renderer renderer = [] {
        void* module = dlopen(KELMOR_PLAN_REAL_PDF_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            std::fprintf(stderr, "damaging module: %s\n", dlerror());
            std::abort();
        }
        return real_renderer{reinterpret_cast<pdf_begin_function*>(dlsym(module, pdf_begin_symbol)),
                             reinterpret_cast<pdf_add_page_function*>(dlsym(module, pdf_add_page_symbol)),
                             reinterpret_cast<pdf_end_function*>(dlsym(module, pdf_end_symbol))};
    }();
    return renderer;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) pdf_document* kelmor_pdf_begin(std::FILE* out, double width, double height,
                                                                       const char* title)
{
    return real().begin(out, width, height, title);
}

__attribute__((visibility("default"))) pdf_outcome kelmor_pdf_add_page(pdf_document* document, const char* svg,
                                                                        std::size_t size, const pdf_box* box,
                                                                        pdf_failure* failure)
{
    std::string page(svg, size);
    if (page.find("page 2 / ") != std::string::npos) {
        // After the page's frame and first text, so that some of it is drawn.
        const std::size_t text = page.find("</text>");
        if (text != std::string::npos)
            page.insert(text, "\xef\xb7\x90");  // U+FDD0
    } else if (page.find("page 3 / ") != std::string::npos) {
        page.resize(page.size() / 2);
    }
    return real().add_page(document, page.data(), page.size(), box, failure);
}

__attribute__((visibility("default"))) pdf_outcome kelmor_pdf_end(pdf_document* document, pdf_failure* failure)
{
    return real().end(document, failure);
}
}
