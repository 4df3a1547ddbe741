/*
 * Lays out the blocks that letter-like documents share on a DocumentCanvas, in millimetres: the
 * sender header, the address block, the header of continuation pages and the footers. Each drawing
 * function returns the y where the content below it starts, so a caller can pass senderHeader's
 * end to addressBlock as its top. continuationHeader always starts at kTop of the current page.
 * footers draws only on the pages that exist when it is called, because it reads
 * canvas.pageCount() once and then moves through the pages with setPage.
 */
#include "core/invoice_document/letter_blocks.h"

#include <algorithm>

#include "core/invoice_document/logo_image.h"

namespace tikra::invoice_document {
namespace {

constexpr double kLogoWidth = 65;
constexpr double kLogoHeight = 24;
constexpr std::string_view kDot = " · ";

// The test is on the result, not on the part, so leading empty parts add no separator but later
// ones do: with " · ", {"", "a"} gives "a" while {"a", "", "b"} gives "a ·  · b".
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string result;
  for (const auto& part : parts) {
    if (!result.empty()) result += separator;
    result += part;
  }
  return result;
}

}  // namespace

double senderHeader(DocumentCanvas& canvas, const DocumentParty& sender,
                    const std::string& phoneLabel) {
  double logoWidth = 0;
  double logoHeight = 0;
  // A missing or unreadable logo gives nothing, so the sizes stay 0 and the text gets the full
  // content width.
  if (const auto logo = placeLogo(sender.logo, kLogoWidth, kLogoHeight)) {
    logoWidth = logo->width;
    logoHeight = logo->height;
    canvas.picture(logo->dataUrl, kLeft, kTop, logoWidth, logoHeight);
  }
  // The right-aligned text column leaves room for the logo plus a 32 px gap; a 65 mm logo gives
  // 170 − (65 + 8.47) ≈ 96.5 mm.
  const auto width = kContentWidth - (logoWidth > 0 ? logoWidth + 32 * kPx : 0);
  auto y = kTop;
  // Each call moves y down by the height the canvas reports for the wrapped text, so a name that
  // wraps pushes the later lines down.
  auto line = [&](const std::string& text, const TextStyle& style) {
    y += canvas.wrapped(text, style, kRight, y, width, Align::Right);
  };
  line(sender.name, styles::kSenderName);
  for (const auto& address : sender.addressLines) line(address, styles::kSender);
  if (!sender.phone.empty()) line(phoneLabel + " " + sender.phone, styles::kSender);
  if (!sender.email.empty()) line(sender.email, styles::kSender);
  // The block ends below the taller of text and logo, at least 20 mm, then a 10 mm gap; with 15 mm
  // of text and a 24 mm logo that is 22 + 24 + 10 = 56.
  return kTop + std::max({20.0, y - kTop, logoHeight}) + 10;
}

double addressBlock(DocumentCanvas& canvas, const DocumentParty& sender,
                    const DocumentParty& recipient, double top) {
  std::vector<std::string> parts{sender.name};
  parts.insert(parts.end(), sender.addressLines.begin(), sender.addressLines.end());
  // Blank parts are dropped here because joined would still put a separator around them.
  parts.erase(std::remove(parts.begin(), parts.end(), std::string()), parts.end());
  const auto returnLine = truncateText(joined(parts, kDot), styles::kReturnLine, 85);
  canvas.drawn(returnLine, styles::kReturnLine, kLeft, top, Align::Left);
  // The rule's one-pixel band starts 2 pt below the return line, which is why the recipient text
  // starts 8 mm plus kPx further down.
  const auto band = top + lineHeight(styles::kReturnLine) + pt(2);
  canvas.rule(kLeft, 105, band, 0.5, colours::kLightRule);
  auto y = band + 8 + kPx;
  y += canvas.wrapped(recipient.name, styles::kRecipientName, kLeft, y, 85);
  for (const auto& line : recipient.addressLines) {
    y += canvas.wrapped(line, styles::kRecipient, kLeft, y, 85);
  }
  return y;
}

double continuationHeader(DocumentCanvas& canvas, const std::string& label,
                          const std::string& title, const std::vector<LabelledValue>& rows) {
  // The right column is at least 70 mm wide and grows to the widest row of label, 8 mm gap and
  // unwrapped value.
  double right = 70;
  for (const auto& row : rows) {
    right = std::max(right, textWidth(row.label, styles::kMetaLabel) + 8 +
                                textWidth(row.value, styles::kMetaValue));
  }
  auto left = std::max(textWidth(label, styles::kPageLabel), textWidth(title, styles::kPageTitle));
  const auto excess = left + right + 12 - kContentWidth;
  if (excess > 0) {
    // An overflow is taken from the right column in proportion to its share, but never below 70
    // mm, and the left gets the rest so that left + right + 12 stays 170: left 100 and right 90
    // give an excess of 32, so right ≈ 74.84 and left ≈ 83.16.
    right = std::max(70.0, right - excess * right / (left + right));
    left = 158 - right;
  }
  auto rightY = kTop;
  const auto columnLeft = kRight - right;
  for (const auto& row : rows) {
    canvas.text(row.label, styles::kMetaLabel, columnLeft, rightY);
    const auto valueWidth = right - textWidth(row.label, styles::kMetaLabel) - 8;
    // Each row takes at least one value line, even when the value is empty or the wrapped height
    // is smaller.
    rightY += std::max(
        lineHeight(styles::kMetaValue),
        canvas.wrapped(row.value, styles::kMetaValue, kRight, rightY, valueWidth, Align::Right));
  }
  auto leftY = kTop;
  leftY += canvas.wrapped(label, styles::kPageLabel, kLeft, leftY, left);
  leftY += 1;
  leftY += canvas.wrapped(title, styles::kPageTitle, kLeft, leftY, left);
  // The rule sits 5 mm below the taller column, and content continues 8 mm below the band that the
  // rule reports.
  const auto ruleTop = std::max(leftY, rightY) + 5;
  return ruleTop + canvas.rule(kLeft, kRight, ruleTop, 1, colours::kInk) + 8;
}

void footers(DocumentCanvas& canvas, const DocumentParty& sender, const FooterTexts& texts) {
  const auto total = canvas.pageCount();
  // The footer line's box is placed so that it ends at kContentLimit.
  const auto top = kContentLimit - lineHeight(styles::kFoot);
  std::vector<std::string> parts;
  if (!sender.addressLines.empty()) parts.push_back(joined(sender.addressLines, ", "));
  if (!sender.vatId.empty()) parts.push_back(texts.vatIdLabel + ": " + sender.vatId);
  if (!sender.email.empty()) parts.push_back(sender.email);
  // rest starts with its own separator so it can be drawn straight after the name; it stays empty
  // when the sender has no parts.
  const auto rest = parts.empty() ? std::string() : std::string(kDot) + joined(parts, kDot);
  for (std::size_t page = 0; page < total; ++page) {
    canvas.setPage(page);
    canvas.rule(kLeft, kRight, top - pt(4), 0.5, colours::kLightRule);
    const auto pageText = texts.page(page + 1, total);
    canvas.text(pageText, styles::kFootPage, kRight, top, Align::Right);
    // The name and rest share the room left of the page text: 162 mm minus that text's width.
    const auto room = 162 - textWidth(pageText, styles::kFootPage);
    const auto name = truncateText(sender.name, styles::kFootName, room);
    const auto nameWidth = drawnWidth(name, styles::kFootName);
    canvas.drawn(name, styles::kFootName, kLeft, top, Align::Left);
    // The rest is left out on a page when the name was shortened or already fills the room.
    if (rest.empty() || nameWidth >= room || name != drawnText(sender.name, styles::kFootName)) {
      continue;
    }
    canvas.drawn(truncateText(rest, styles::kFoot, room - nameWidth), styles::kFoot,
                 kLeft + nameWidth, top, Align::Left);
  }
}

}  // namespace tikra::invoice_document
