// The two fonts of invoice documents, Noto Sans Regular and Bold (Debian's fonts-noto-core),
// loaded once per process. Text is measured from the same font files that the PDF embeds, glyph
// by glyph and without kerning, exactly as the PDF places it, so a line measured to fit does fit.
// Characters the fonts lack (CJK, emoji, …) become U+FFFD, which Noto Sans has: a visible mark
// instead of a silent gap, and the text around it still extracts. Control characters become
// spaces. Safe to use from several threads once loaded.
#pragma once

#include <string>
#include <string_view>

typedef struct FT_FaceRec_* FT_Face;

namespace tikra::invoice_document {

struct Glyph {
  unsigned index = 0;
  double advance = 0;  // in em
};

class FontFace {
 public:
  virtual ~FontFace() = default;
  // The glyph of a displayable code point (see displayable()).
  virtual Glyph glyph(char32_t codePoint) const = 0;
  virtual bool has(char32_t codePoint) const = 0;
  virtual FT_Face face() const = 0;
};

// Throws std::runtime_error "Rechnungsschrift nicht ladbar: <file>" when a font file is missing.
const FontFace& invoiceFont(bool bold);

// `text` with every character that the regular or bold font lacks replaced by U+FFFD, control
// characters by spaces and invalid UTF-8 by U+FFFD.
std::string displayable(std::string_view text);

// Width in em of displayable text.
double advanceEm(std::string_view displayableText, bool bold);

}  // namespace tikra::invoice_document
