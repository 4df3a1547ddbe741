// Every file the program offers the user (exports, data kept for safety) reaches them one way,
// chosen by the run mode: the window saves it into the Downloads folder itself
// (host/downloads/downloads_folder.h) and answers where it went; serve mode hands it to the
// browser, which downloads it as it downloads anything else. Answers:
//   {path}                                  saved into the Downloads folder
//   {fileName, mediaType, contentBase64}    for the browser to download
// Errors: noDownloadsFolder (the system names none), writeFailed, and
//   {error: "noFreeName", name, last} when every name from `name` to `last` ("… (9999)") is
//   taken: nothing was written and no file was replaced.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/bridge/errors.h"

namespace tikra::host {

struct OfferedFile {
  std::string fileName;  // suggested; the Downloads folder's rules decide the final name
  std::string mediaType;
  std::string bytes;
};

enum class Delivery { Folder, Browser };

class Downloads {
 public:
  Downloads(Delivery delivery, std::optional<std::filesystem::path> folder)
      : delivery_(delivery), folder_(std::move(folder)) {}

  bridge::Json offer(const OfferedFile& file) const;

 private:
  Delivery delivery_;
  std::optional<std::filesystem::path> folder_;
};

}  // namespace tikra::host
