#include "plan/pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <langinfo.h>
#include <librsvg/rsvg.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>

#include "plan/messages.h"
#include "plan/utf8.h"

namespace {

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

// Where cairo's stream of the document goes, and how it went.
struct pdf_stream {
    std::FILE* out;
    bool failed = false;
    int error = 0;
};

cairo_status_t write_to_stream(void* closure, const unsigned char* data, unsigned int length)
{
    pdf_stream& stream = *static_cast<pdf_stream*>(closure);
    if (!stream.failed && std::fwrite(data, 1, length, stream.out) != length) {
        stream.failed = true;
        stream.error = errno;
    }
    return stream.failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

// Renders one page's SVG document, centred on the paper. False, with the
// reason in `why`, when librsvg cannot.
bool render_page(cairo_t* context, const std::string& document, const paper& sheet_paper, std::string& why)
{
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()), document.size(), &error);
    bool rendered = handle != nullptr;
    if (rendered) {
        const RsvgRectangle viewport = {
            points_of_mm((sheet_paper.width_mm - sheet_width_mm) / 2),
            points_of_mm((sheet_paper.height_mm - sheet_height_mm) / 2),
            points_of_mm(sheet_width_mm),
            points_of_mm(sheet_height_mm),
        };
        rendered = rsvg_handle_render_document(handle, context, &viewport, &error) != FALSE;
        g_object_unref(handle);
    }
    if (!rendered) {
        why = error != nullptr ? error->message : "";
        if (error != nullptr)
            g_error_free(error);
    }
    return rendered;
}

}  // namespace

bool pdf_output_built() { return true; }

paper_size paper_of_locale()
{
    // glibc gives the paper's size in millimetres as the item's value
    // itself, not as a string.
    const auto millimetres = [](nl_item item) {
        return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo(item)));
    };
    return millimetres(_NL_PAPER_WIDTH) == 216 ? paper_size::letter : paper_size::a4;
}

bool end_pdf_pages(sheet_state& sheet, paper_size size, std::string_view source, std::FILE* out)
{
    if (sheet.spool < 0) {
        // Said when the spool could not be made; no page can be made.
        close_sheet(sheet);
        raise_exit_status(status_trouble);
        return true;
    }
    const paper sheet_paper = dimensions_of(size);
    pdf_stream stream{out};
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        write_to_stream, &stream, points_of_mm(sheet_paper.width_mm), points_of_mm(sheet_paper.height_mm));
    std::string title = tr("Diode matrix settings");
    if (!source.empty()) {
        title += ": ";
        append_for_screen(title, source, 90);
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "kelmor-plan");
    cairo_t* context = cairo_create(surface);

    // The count of pages is known before the first: the spool holds every
    // setting. One page's document at a time is in memory.
    const long long pages = count_sheet_pages(sheet);
    std::string document;
    std::string why;
    bool spool_read = rewind_sheet(sheet);
    bool rendered = true;
    for (long long page = 1; page <= pages && spool_read && rendered && !stream.failed; ++page) {
        spool_read = take_sheet_page(sheet, {source, page, pages}, document);
        rendered = spool_read && render_page(context, document, sheet_paper, why);
        if (rendered)
            cairo_show_page(context);
    }
    const int spool_error = errno;
    cairo_destroy(context);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    close_sheet(sheet);

    if (!spool_read) {
        report(tr("cannot use the temporary file of the sheet: %s"), std::strerror(spool_error));
        raise_exit_status(status_trouble);
    } else if (!rendered) {
        report(tr("cannot render a page of the sheet: %s"), screen_text(why, 200).c_str());
        raise_exit_status(status_trouble);
    } else if (status != CAIRO_STATUS_SUCCESS && !stream.failed) {
        report(tr("cannot make the PDF: %s"), cairo_status_to_string(status));
        raise_exit_status(status_trouble);
    }
    errno = stream.error;
    return !stream.failed;
}
