// Saving a file into the Downloads folder without ever replacing what is there. The bytes go to
// a hidden partial file in the folder first, flushed to disk, which is then renamed to the first
// free name (host/downloads/download_name.h) by a rename that refuses to replace anything: a
// file under the final name is never half written, and one that appears between the look and
// the rename is kept as well (the next name is tried). A name is taken when anything is there,
// a link to nothing included (lstat). The folder is made when it is missing.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tikra::host {

// Every name from `name` to its "(9999)" form is taken; nothing was written.
class NoFreeDownloadName : public std::runtime_error {
 public:
  NoFreeDownloadName(std::string name, std::string last)
      : std::runtime_error("no free file name is left"),
        name_(std::move(name)),
        last_(std::move(last)) {}

  const std::string& name() const { return name_; }
  const std::string& last() const { return last_; }

 private:
  std::string name_;
  std::string last_;
};

// Answers the path of the saved file. Throws NoFreeDownloadName, or std::runtime_error (with
// std::filesystem::filesystem_error among them) when the folder or the file cannot be written.
std::filesystem::path saveIntoFolder(const std::filesystem::path& folder,
                                     std::string_view suggestedName, std::string_view bytes);

}  // namespace tikra::host
