// A quick first reading of JSON text, for documents of tens of megabytes that the program wrote
// itself. It sends the same events a nlohmann SAX parse of the same text sends (the same values,
// number kinds and strings) but scans plain runs of a string at once instead of a character at
// a time. It reports no errors: at the first thing that is not well-formed JSON, and at a
// leading byte order mark, it gives up and returns false. The events sent until then mean
// nothing, and the caller reads the text again with the library, which says what is wrong.
// It never accepts text the library refuses.
#pragma once

#include <nlohmann/json.hpp>

#include "core/util/ordered_parse.h"

namespace tikra {

// Reads `text` from where it stands to its end; true when the whole text was one JSON value.
bool readPlainJson(TextSource& text, nlohmann::json_sax<nlohmann::ordered_json>& sax);

}  // namespace tikra
