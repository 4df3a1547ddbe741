// A display list as PDF bytes, through cairo's PDF surface: one A4 page per list page, text in
// the invoice fonts (cairo embeds subsets of them, and maps every glyph back to its characters so
// the text can be searched and copied), rules, and PNG or JPEG pictures. Throws
// std::runtime_error when cairo reports an error.
#pragma once

#include <string>

#include "core/invoice_document/display_list.h"

namespace tikra::invoice_document {

std::string renderPdf(const DisplayList& list);

}  // namespace tikra::invoice_document
