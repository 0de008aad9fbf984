// The sheet as pages to print: each page's SVG, from the sheet's own code,
// rendered by librsvg into a cairo PDF surface that streams the document
// out page by page. A build without librsvg and cairo has no PDF output.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "plan/svg.h"

enum class paper_size { a4, letter };

// Whether this build writes PDF.
bool pdf_output_built();

// The paper of the user's locale (LC_PAPER): Letter where it is as wide as
// Letter (216 mm), else A4, also where the locale says nothing.
paper_size paper_of_locale();

// Renders the pages of a sheet begun with sheet_layout::pages into one PDF
// on `out`, on `paper`, each page headed by `source` ("Diode matrix
// settings: SOURCE"), its number, and the legend. Closes the sheet. False
// when the output could not be written (errno says why); a failure of the
// rendering itself, or of the spool, is reported here and raises the exit
// status to 2.
bool end_pdf_pages(sheet_state& sheet, paper_size paper, std::string_view source, std::FILE* out);
