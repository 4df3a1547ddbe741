// Printing a PDF: the file goes into the user's private print folder and opens in their PDF
// viewer, from where they print. The folder is "TikraNext" under $XDG_RUNTIME_DIR (per user, in
// memory) or, without one, "TikraNext-<uid>" in the temporary folder; it is made with mode 0700
// and used only when it is a real folder of this user that no one else can enter, so another
// account cannot plant or read the file. Files there are never cleaned up.
// Errors (bare strings, as the bridge answers them): invalidPdf, writeFailed, openFailed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tikra::host {

// The name a page's `fileName` gets in the print folder: only the part after the last "/" or
// "\", without a final ".pdf", at most 120 characters, letters and digits of any script, space,
// "-", "." and "_" kept and everything else made "-", trimmed of spaces, dots and hyphens,
// "Dokument" when nothing is left, then ".pdf". It can never name another folder.
std::string printFileName(std::string_view fileName);

// PDF bytes that may be printed: 5 bytes to 20 MiB, starting with "%PDF-".
bool isPrintablePdf(std::string_view bytes);

// Opens a file in the desktop's default program for it without waiting; false when no launcher
// could be started.
using OpenFile = std::function<bool(const std::filesystem::path&)>;
bool openWithDefaultProgram(const std::filesystem::path& file);

class PrintFolder {
 public:
  explicit PrintFolder(std::filesystem::path folder, OpenFile open = openWithDefaultProgram)
      : folder_(std::move(folder)), open_(std::move(open)) {}

  // The folder for this user (see above).
  static std::filesystem::path userFolder();

  // Writes `bytes` as printFileName(fileName), replacing an older file of that name in one
  // step, and opens it. Answers the path written; throws the error codes above.
  std::filesystem::path print(std::string_view fileName, const std::string& bytes) const;

 private:
  std::filesystem::path folder_;
  OpenFile open_;
};

}  // namespace tikra::host
