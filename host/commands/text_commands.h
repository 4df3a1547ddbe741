// Text commands: the shared search, pure and so run on the worker pool.
//   text_search {entries: [{title, keywords?, context?, text?}], query, fuzzy?, limit?, bonus?}
//     → [{index, score, title: Segment[], snippet: Segment[], keyword: Segment[] | null}]
//   Segment = {text, marked}. `index` is the entry's position in `entries`; `limit` defaults
//   to 8, `bonus` (added to every hit's score) to 0. An entry's `title` is required; its other
//   members may be absent or null (empty). Any other shape is a bridge-level error.
#pragma once

#include "host/bridge/dispatcher.h"

namespace tikra::commands {

void registerTextCommands(bridge::Dispatcher& dispatcher);

}  // namespace tikra::commands
