// The page renderer: the shared module kelmor-plan-pdf.so, the one part of
// kelmor-plan that links librsvg and cairo. kelmor-plan opens it only when
// -f pdf is asked for (pdf.h), so that no other run loads those libraries.
// It knows nothing of the sheet: it is handed each page's SVG document and
// streams the PDF out page by page.
#pragma once

#include <cstddef>
#include <cstdio>

// A document being made; its parts are the module's own.
struct pdf_document;

enum class pdf_outcome {
    done,
    write_failed,   // the output took no more: pdf_failure::error holds errno
    render_failed,  // librsvg could not render the page, which is left blank: the reason is given
    make_failed,    // cairo could not make the document: the reason is given
};

// Where, on the paper, a page's SVG is drawn, in points (1/72 inch).
struct pdf_box {
    double x, y, width, height;
};

// What went wrong, for a message.
struct pdf_failure {
    int error = 0;
    char reason[256] = "";
};

extern "C" {

// Starts a document of pages `width` by `height` points with `title` in its
// metadata, streamed to `out` as its pages are made. Never null: a failure
// shows at the end.
pdf_document* kelmor_pdf_begin(std::FILE* out, double width, double height, const char* title);

// Draws the SVG document of `size` bytes at `svg` into `box` and ends the
// page. A page that cannot be drawn is ended blank (render_failed), so
// that the document goes on with the next page.
pdf_outcome kelmor_pdf_add_page(pdf_document* document, const char* svg, std::size_t size, const pdf_box* box,
                                pdf_failure* failure);

// Finishes the document, writes what remains of it and frees it.
pdf_outcome kelmor_pdf_end(pdf_document* document, pdf_failure* failure);
}

// The types of those functions, and their names in the module.
using pdf_begin_function = decltype(kelmor_pdf_begin);
using pdf_add_page_function = decltype(kelmor_pdf_add_page);
using pdf_end_function = decltype(kelmor_pdf_end);
inline constexpr const char* pdf_begin_symbol = "kelmor_pdf_begin";
inline constexpr const char* pdf_add_page_symbol = "kelmor_pdf_add_page";
inline constexpr const char* pdf_end_symbol = "kelmor_pdf_end";
