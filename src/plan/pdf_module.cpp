// The page renderer module: each page's SVG rendered by librsvg into a cairo
// PDF surface that streams to the output.
#include "plan/pdf_module.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "plan/descriptors.h"

// The struct is also the closure cairo passes back on each write, so it must stay at one address
// and outlive the surface. write_failed, once set, is never cleared, and write_error keeps the
// errno of that first failure.
struct pdf_document {
    std::FILE* out;
    cairo_surface_t* surface;
    cairo_t* context;
    bool write_failed = false;
    int write_error = 0;
};

namespace {

// cairo hands the document's bytes here as it makes them. After a failed
// write nothing more is written: the document is lost.
cairo_status_t write_to_output(void* closure, const unsigned char* data, unsigned int length)
{
    pdf_document& document = *static_cast<pdf_document*>(closure);
    // Past stdio, which cannot wait on an output left non-blocking.
    const char* const bytes = reinterpret_cast<const char*>(data);
    // The flush comes first so that bytes still buffered in the FILE reach the output ahead of
    // those written straight to its descriptor. A document that has already failed skips both
    // calls.
    if (!document.write_failed &&
        (std::fflush(document.out) != 0 || !write_fully(fileno(document.out), bytes, length))) {
        document.write_failed = true;
        // errno is saved at once, before another library call can change it.
        document.write_error = errno;
    }
    return document.write_failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

void give_reason(pdf_failure* failure, const char* reason)
{
    std::snprintf(failure->reason, sizeof failure->reason, "%s", reason != nullptr ? reason : "");
    // libxml ends its reasons with a line feed: the message is one line.
    std::size_t length = std::strlen(failure->reason);
    while (length > 0 && (failure->reason[length - 1] == '\n' || failure->reason[length - 1] == ' '))
        failure->reason[--length] = '\0';
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) pdf_document* kelmor_pdf_begin(std::FILE* out, double width, double height,
                                                                       const char* title)
{
    pdf_document* document = new pdf_document{out, nullptr, nullptr};
    // The surface needs the document's address, so the document is made first with both pointers
    // null.
    document->surface = cairo_pdf_surface_create_for_stream(write_to_output, document, width, height);
    cairo_pdf_surface_set_metadata(document->surface, CAIRO_PDF_METADATA_TITLE, title);
    cairo_pdf_surface_set_metadata(document->surface, CAIRO_PDF_METADATA_CREATOR, "kelmor-plan");
    document->context = cairo_create(document->surface);
    return document;
}

__attribute__((visibility("default"))) pdf_outcome kelmor_pdf_add_page(pdf_document* document, const char* svg,
                                                                        std::size_t size, const pdf_box* box,
                                                                        pdf_failure* failure)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg), size, &error);
    bool rendered = handle != nullptr;
    if (rendered) {
        const RsvgRectangle viewport = {box->x, box->y, box->width, box->height};
        cairo_save(document->context);
        rendered = rsvg_handle_render_document(handle, document->context, &viewport, &error) != FALSE;
        cairo_restore(document->context);
        g_object_unref(handle);
    }
    if (!rendered) {
        give_reason(failure, error != nullptr ? error->message : nullptr);
        if (error != nullptr)
            g_error_free(error);
        // A cairo context that met an error ignores every later call: the
        // next pages get a new one. librsvg may have drawn part of the page
        // before it failed: that part is cleared, since a page half drawn
        // would be printed as if it were whole. The page itself stays,
        // blank, so that the document holds every page its headings count.
        cairo_destroy(document->context);
        document->context = cairo_create(document->surface);
        cairo_set_operator(document->context, CAIRO_OPERATOR_CLEAR);
        cairo_paint(document->context);
        cairo_set_operator(document->context, CAIRO_OPERATOR_OVER);
    }
    cairo_show_page(document->context);
    if (document->write_failed) {
        failure->error = document->write_error;
        return pdf_outcome::write_failed;
    }
    return rendered ? pdf_outcome::done : pdf_outcome::render_failed;
}

__attribute__((visibility("default"))) pdf_outcome kelmor_pdf_end(pdf_document* document, pdf_failure* failure)
{
    cairo_destroy(document->context);
    // Finishing sends the remaining bytes through write_to_output, which uses the document. So the
    // failure fields are read after this, and the document is deleted last.
    cairo_surface_finish(document->surface);
    const cairo_status_t status = cairo_surface_status(document->surface);
    cairo_surface_destroy(document->surface);
    const bool write_failed = document->write_failed;
    failure->error = document->write_error;
    delete document;
    // Tested before cairo's status, because a failed write also puts the surface in an error state
    // and would otherwise be reported as make_failed.
    if (write_failed)
        return pdf_outcome::write_failed;
    if (status != CAIRO_STATUS_SUCCESS) {
        give_reason(failure, cairo_status_to_string(status));
        return pdf_outcome::make_failed;
    }
    return pdf_outcome::done;
}
}
