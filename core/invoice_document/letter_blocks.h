// The blocks every letter-like document shares (invoices now, payment reminders later): sender
// header, address block, continuation header of further pages and the footer on every page.
// Each draws on the canvas and answers where the content below it starts (in mm).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/invoice_document/document_canvas.h"
#include "core/invoice_document/document_input.h"

namespace tikra::invoice_document {

struct LabelledValue {
  std::string label;
  std::string value;
};

// Logo at the top left (PNG or JPEG at 96 dpi, or SVG drawn as a picture; scaled down to at most
// 65 × 24 mm, see logo_image.h) and the sender's lines right-aligned: name, address lines,
// "<phoneLabel> <phone>", e-mail. Answers its end.
double senderHeader(DocumentCanvas& canvas, const DocumentParty& sender,
                    const std::string& phoneLabel);

// Return line, rule and the recipient's name and address from `top`. Answers its end.
double addressBlock(DocumentCanvas& canvas, const DocumentParty& sender,
                    const DocumentParty& recipient, double top);

// Label (upper case) and title on the left, labelled rows on the right, a rule below, from the
// top of the current page. Answers where content continues.
double continuationHeader(DocumentCanvas& canvas, const std::string& label,
                          const std::string& title, const std::vector<LabelledValue>& rows);

struct FooterTexts {
  std::string vatIdLabel;
  // "Page {page} / {total}" for a page (1-based) of a total.
  std::function<std::string(std::size_t, std::size_t)> page;
};

// The footer on every page that exists.
void footers(DocumentCanvas& canvas, const DocumentParty& sender, const FooterTexts& texts);

}  // namespace tikra::invoice_document
