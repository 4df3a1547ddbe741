/*
 * Delivers an offered file according to the run mode. The browser gets the bytes inline as base64;
 * folder mode saves them and answers the path. Save failures become command errors.
 */
#include "host/downloads/offered_file.h"

#include <iostream>

#include "core/util/base64.h"
#include "host/downloads/downloads_folder.h"

namespace tikra::host {

bridge::Json Downloads::offer(const OfferedFile& file) const {
  if (delivery_ == Delivery::Browser) {
    return {{"fileName", file.fileName},
            {"mediaType", file.mediaType},
            {"contentBase64", toBase64(file.bytes)}};
  }
  if (!folder_) throw bridge::CommandError::code("noDownloadsFolder");
  try {
    return {{"path", saveIntoFolder(*folder_, file.fileName, file.bytes).string()}};
  } catch (const NoFreeDownloadName& e) {
    throw bridge::CommandError::object("noFreeName", {{"name", e.name()}, {"last", e.last()}});
  } catch (const std::exception& e) {
    // The detail goes only to stderr; the page gets just the writeFailed code.
    std::cerr << "A file could not be saved into the Downloads folder: " << e.what() << '\n';
    throw bridge::CommandError::code("writeFailed");
  }
}

}  // namespace tikra::host
