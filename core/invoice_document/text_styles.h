// The text styles of invoice documents (and of the letters that reuse their blocks): size in
// points, weight, colour, line-height factor, upper case and letter spacing.
#pragma once

#include "core/invoice_document/page_geometry.h"

namespace tikra::invoice_document {

struct TextStyle {
  double size = 10;
  bool bold = false;
  Rgb colour = colours::kInk;
  double lineFactor = 1.45;
  bool upper = false;
  bool spaced = false;  // 0.03 × the size, added after every character
};

namespace styles {
inline constexpr TextStyle kSender{9.5, false, colours::kSecondary};
inline constexpr TextStyle kSenderName{9.5, true};
inline constexpr TextStyle kReturnLine{7, false, colours::kMuted};
inline constexpr TextStyle kRecipient{11, false, colours::kInk, 1.4};
inline constexpr TextStyle kRecipientName{11, true, colours::kInk, 1.4};
inline constexpr TextStyle kMetaLabel{9.5, true, colours::kMuted};
inline constexpr TextStyle kMetaValue{9.5};
inline constexpr TextStyle kTitle{16, true};
inline constexpr TextStyle kIntro{11, false, colours::kSecondary};
inline constexpr TextStyle kHeading{11, true};
inline constexpr TextStyle kCaption{10, true};
inline constexpr TextStyle kTableHead{9, false, colours::kSecondary, 1.45, true, true};
inline constexpr TextStyle kSummaryLabel{11, true, colours::kMuted};
inline constexpr TextStyle kSummaryValue{11};
inline constexpr TextStyle kTotalLabel{10.5, true, colours::kSecondary};
inline constexpr TextStyle kTotalHint{8.5, false, colours::kMuted};
inline constexpr TextStyle kTotalValue{10.5};
inline constexpr TextStyle kGrand{11.5, true};
inline constexpr TextStyle kNote{9.5, false, colours::kSecondary};
inline constexpr TextStyle kPayment{11};
inline constexpr TextStyle kBank{9.5, false, colours::kSecondary};
inline constexpr TextStyle kFoot{8, false, colours::kMuted};
inline constexpr TextStyle kFootName{8, true, colours::kMuted};
inline constexpr TextStyle kFootPage{8, false, colours::kSecondary};
inline constexpr TextStyle kPageLabel{9, true, colours::kMuted, 1.45, true, true};
inline constexpr TextStyle kPageTitle{15, true};
}  // namespace styles

// Table cells: the table's font size, regular ink for the body, bold ink for the foot.
inline constexpr TextStyle cellStyle(double size, bool bold) {
  return TextStyle{size, bold};
}

}  // namespace tikra::invoice_document
