/*
 * Loads the regular and bold Noto Sans faces through FreeType once per process and keeps, for each
 * face, a map from code point to glyph index and advance, filled at load. fonts() guards the lazy
 * load with a mutex. displayable() reduces text to code points both faces map, and advanceEm()
 * sums the advances of such text, using the replacement glyph for anything ill-formed.
 */
#include "core/invoice_document/invoice_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <unicode/utf8.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace tikra::invoice_document {
namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/noto/";
// glyph() falls back to this code point; glyphs_.at throws std::out_of_range if a face lacks it.
constexpr char32_t kReplacement = 0xFFFD;

class LoadedFace final : public FontFace {
 public:
  LoadedFace(FT_Library library, const std::string& file) {
    const auto path = std::string(kFontFolder) + file;
    if (FT_New_Face(library, path.c_str(), 0, &face_) != 0) {
      throw std::runtime_error("Rechnungsschrift nicht ladbar: " + file);
    }
    // The whole character map at once: afterwards the table is only read, from any thread.
    const double unitsPerEm = face_->units_per_EM;
    FT_UInt index = 0;
    // FreeType reports glyph index 0 once no further code is mapped, which ends the walk.
    for (auto code = FT_Get_First_Char(face_, &index); index != 0;
         code = FT_Get_Next_Char(face_, code, &index)) {
      FT_Fixed advance = 0;
      // FT_LOAD_NO_SCALE answers font units; if the call fails, the advance stays 0.
      FT_Get_Advance(face_, index, FT_LOAD_NO_SCALE, &advance);
      glyphs_[static_cast<char32_t>(code)] = {index, static_cast<double>(advance) / unitsPerEm};
    }
  }

  Glyph glyph(char32_t codePoint) const override {
    const auto found = glyphs_.find(codePoint);
    // Unmapped code points measure as U+FFFD, matching what displayable() puts in their place.
    return found != glyphs_.end() ? found->second : glyphs_.at(kReplacement);
  }
  bool has(char32_t codePoint) const override { return glyphs_.contains(codePoint); }
  FT_Face face() const override { return face_; }

 private:
  FT_Face face_ = nullptr;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

struct Fonts {
  FT_Library library = nullptr;
  std::unique_ptr<LoadedFace> regular;
  std::unique_ptr<LoadedFace> bold;
};

// Loaded on first use; a failed load is tried again by the next call.
const Fonts& fonts() {
  static std::mutex mutex;
  static std::unique_ptr<Fonts> loaded;
  // `next` is only published after FreeType and both faces have loaded; if one throws, it is
  // destroyed and `loaded` stays null.
  const std::lock_guard lock(mutex);
  if (!loaded) {
    auto next = std::make_unique<Fonts>();
    if (FT_Init_FreeType(&next->library) != 0) {
      throw std::runtime_error("Rechnungsschrift nicht ladbar: FreeType");
    }
    next->regular = std::make_unique<LoadedFace>(next->library, "NotoSans-Regular.ttf");
    next->bold = std::make_unique<LoadedFace>(next->library, "NotoSans-Bold.ttf");
    loaded = std::move(next);
  }
  // The reference stays valid for the whole process, since `loaded` is never reset.
  return *loaded;
}

void appendUtf8(std::string& out, char32_t codePoint) {
  // Four bytes hold any code point in UTF-8; U8_APPEND_UNSAFE writes without bounds checks and
  // advances `length`.
  char buffer[4];
  std::int32_t length = 0;
  U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(buffer), length,
                   static_cast<UChar32>(codePoint));
  out.append(buffer, static_cast<std::size_t>(length));
}

}  // namespace

const FontFace& invoiceFont(bool bold) {
  const auto& loaded = fonts();
  return bold ? *loaded.bold : *loaded.regular;
}

std::string displayable(std::string_view text) {
  // Both faces are loaded first, so this call can throw the loading error.
  const auto& regular = invoiceFont(false);
  const auto& bold = invoiceFont(true);
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 code = 0;
    // U8_NEXT yields a negative code for an ill-formed sequence and moves past it.
    U8_NEXT(bytes, i, length, code);
    if (code < 0) {
      appendUtf8(out, kReplacement);
    } else if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
      out.push_back(' ');
    } else if (!regular.has(static_cast<char32_t>(code)) ||
               !bold.has(static_cast<char32_t>(code))) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, static_cast<char32_t>(code));
    }
  }
  return out;
}

double advanceEm(std::string_view text, bool bold) {
  const auto& font = invoiceFont(bold);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  double width = 0;
  for (std::int32_t i = 0; i < length;) {
    UChar32 code = 0;
    U8_NEXT(bytes, i, length, code);
    // Ill-formed sequences count with the width of U+FFFD.
    width += font.glyph(code < 0 ? kReplacement : static_cast<char32_t>(code)).advance;
  }
  return width;
}

}  // namespace tikra::invoice_document
