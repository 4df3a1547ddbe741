/*
 * Validates the arguments of text_search, runs the core search over them and renders each hit as
 * JSON. entriesOf walks the entries in order and reads each one's members through textMember and
 * keywordsOf, which throw a BridgeError naming the entry's position at the first bad member.
 * textSearch then layers the optional arguments over default SearchOptions and converts the hits
 * with hitJson and segmentsJson. No state is kept between calls, and the command is registered to
 * run on the worker pool.
 */
#include "host/commands/text_commands.h"

#include "core/text/search.h"

namespace tikra::commands {

using bridge::BridgeError;
using bridge::Call;
using bridge::Json;
using bridge::Runs;

namespace {

// Every per-entry error shares this message shape: for a text_search call whose third entry lacks
// a title it reads "command text_search: invalid argument `entries`: entry 2 has no `title`".
BridgeError invalidEntry(const Call& call, std::size_t index, const std::string& problem) {
  return BridgeError("command " + call.args.command() + ": invalid argument `entries`: entry " +
                     std::to_string(index) + " " + problem);
}

// Absent and null both count as missing. A required member then throws, and an optional one yields
// an empty string. Any other non-string value throws.
std::string textMember(const Call& call, const Json& entry, std::size_t index, const char* name,
                       bool required) {
  const auto found = entry.find(name);
  if (found == entry.end() || found->is_null()) {
    if (required) throw invalidEntry(call, index, std::string("has no `") + name + "`");
    return {};
  }
  if (!found->is_string())
    throw invalidEntry(call, index, std::string("`") + name + "` is not a string");
  return found->get<std::string>();
}

// Absent or null keywords give an empty list. Otherwise every element must be a string, and the
// first one that is not aborts the whole call.
std::vector<std::string> keywordsOf(const Call& call, const Json& entry, std::size_t index) {
  const auto found = entry.find("keywords");
  if (found == entry.end() || found->is_null()) return {};
  if (!found->is_array()) throw invalidEntry(call, index, "`keywords` is not an array");
  std::vector<std::string> keywords;
  for (const auto& keyword : *found) {
    if (!keyword.is_string())
      throw invalidEntry(call, index, "`keywords` holds something other than strings");
    keywords.push_back(keyword.get<std::string>());
  }
  return keywords;
}

std::vector<text::SearchEntry> entriesOf(const Call& call) {
  const auto list = call.args.get<Json>("entries");
  if (!list.is_array()) {
    throw BridgeError("command " + call.args.command() +
                      ": invalid argument `entries`: expected an array");
  }
  std::vector<text::SearchEntry> entries;
  entries.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& item = list[i];
    if (!item.is_object()) throw invalidEntry(call, i, "is not an object");
    entries.push_back({textMember(call, item, i, "title", true), keywordsOf(call, item, i),
                       textMember(call, item, i, "context", false),
                       textMember(call, item, i, "text", false)});
  }
  return entries;
}

Json segmentsJson(const text::Segments& segments) {
  Json out = Json::array();
  for (const auto& segment : segments)
    out.push_back({{"text", segment.text}, {"marked", segment.marked}});
  return out;
}

// `keyword` is JSON null when the hit carries no keyword segments.
Json hitJson(const text::SearchHit& hit) {
  return {{"index", hit.index},
          {"score", hit.score},
          {"title", segmentsJson(hit.title)},
          {"snippet", segmentsJson(hit.snippet)},
          {"keyword", hit.keyword ? segmentsJson(*hit.keyword) : Json()}};
}

Json textSearch(const Call& call) {
  const auto entries = entriesOf(call);
  const auto query = call.args.get<std::string>("query");
  const text::SearchOptions defaults;
  const text::SearchOptions options{
      .fuzzy = call.args.optional<bool>("fuzzy").value_or(defaults.fuzzy),
      .limit = call.args.optional<std::uint32_t>("limit").value_or(defaults.limit),
      // Small enough that no sum of term scores can overflow.
      .bonus = call.args.optional<std::int16_t>("bonus").value_or(defaults.bonus),
  };
  Json hits = Json::array();
  for (const auto& hit : text::search(entries, query, options)) hits.push_back(hitJson(hit));
  return hits;
}

}  // namespace

void registerTextCommands(bridge::Dispatcher& dispatcher) {
  dispatcher.add("text_search", Runs::Pool, textSearch);
}

}  // namespace tikra::commands
