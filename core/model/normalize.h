// Normalisation: the one gate through which a stored or received document becomes a `State`.
// It never throws for bad content: it repairs what it can, drops records that lack their
// identity (id, name, a valid project, a valid duration) and counts what it dropped; it also
// names the collections it could not read at all and says when the input was no document. The steps
// run in a fixed order because each collection is checked against those kept before it.
// Numbers are read with JavaScript's numeric conversion ("12" → 12, null → 0, "" → 0, true → 1);
// an absent member reads as undefined and takes the default. Parse stored text as
// nlohmann::ordered_json so that invoices and plugin data keep their member order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/backup_reminder.h"
#include "core/model/ids.h"
#include "core/model/invoice_number.h"
#include "core/model/logo.h"
#include "core/model/state.h"
#include "core/util/ordered_parse.h"

namespace tikra::model {

// How many records of each collection were discarded; 0 where the input had no array.
struct DroppedCounts {
  int customers = 0;
  int projects = 0;
  int activities = 0;
  int entries = 0;
  int invoices = 0;
  int blockedAreas = 0;

  int total() const;
  // {customers, projects, activities, entries, invoices, blockedAreas}
  Json toJson() const;
  bool operator==(const DroppedCounts&) const = default;
};

struct NormalizeResult {
  State state;
  DroppedCounts dropped;
  int droppedTotal = 0;
  // Collections whose member held something other than a list (null, which holds nothing, aside):
  // whatever it held is gone without a count. Named as in `dropped`, in its order.
  std::vector<std::string> unreadable;
  // The input led to no document at all, so a new empty one stands in for it.
  bool replaced = false;

  // Anything of the input was left out: dropped records, an unreadable collection, or all of it.
  bool lostData() const { return replaced || droppedTotal > 0 || !unreadable.empty(); }
};

// Texts given to records whose name is blank (`defaults.unnamed*` of the interface language).
struct DefaultNames {
  std::string unnamedCustomer = "Unnamed customer";
  std::string unnamedProject = "Unnamed project";
  std::string unnamedActivity = "Unnamed activity";
};

// The state document inside `raw`, by the rules below: `raw` itself, its `data`, or a legacy
// key's value (text is parsed into `parsed`, which the result then points to). Null when that
// leads to no object.
const Json* unwrapStateDocument(const Json& raw, Json& parsed);
Json* unwrapStateDocument(Json& raw, Json& parsed);

// `raw` may be the document, the document wrapped as {data: document}, or a legacy export that
// holds it (as an object or JSON text) under `tikranext-v1`, `tikralite-v1` or
// `project-time-tracker-v1`. Anything that is not an object yields a new empty document.
// `nowMs` is the time of loading, given to records without `createdAt`.
NormalizeResult normalizeState(const Json& raw, std::int64_t nowMs,
                               const DefaultNames& names = DefaultNames{});
// The same, taking the strings and invoices out of a document the caller no longer needs
// instead of copying them (the load path: parse, then move the parsed value in).
NormalizeResult normalizeState(Json&& raw, std::int64_t nowMs,
                               const DefaultNames& names = DefaultNames{});

// A document read from stored text. Its invoices are normalised while the text is parsed, and
// so are its entries when the document names its projects and activities before them (as every
// stored document does): the tens of thousands of records never exist as one JSON tree. Members
// taken this way are absent from `value`. The result of normalising is the same as for the
// whole parsed value.
template <typename Record>
struct TakenRecords {
  std::vector<Record> kept;
  int dropped = 0;
};
using TakenEntries = TakenRecords<Entry>;
using TakenInvoices = TakenRecords<InvoiceRecord>;
struct ParsedDocument {
  Json value;
  std::optional<TakenEntries> entries;
  std::optional<TakenInvoices> invoices;
};
// Throw nlohmann::json::parse_error for text that is not JSON.
ParsedDocument parseDocument(std::string_view text);
ParsedDocument parseDocument(TextSource& text);
NormalizeResult normalizeState(ParsedDocument&& parsed, std::int64_t nowMs,
                               const DefaultNames& names = DefaultNames{});

// The parts, by the same rules; a null pointer stands for an absent member.
Company normalizeCompany(const Json* value);
Settings normalizeSettings(const Json* value);
std::optional<Budget> normalizeBudget(const Json* value);
Plugins normalizePlugins(const Json* value);
std::optional<BlockedArea> normalizeBlockedArea(const Json* value);

bool activityFitsProject(const Activity& activity, std::string_view projectId);

// Plugin storage rules, for code that writes plugin data outside a whole-document load.
// A map key is a non-empty string other than "__proto__", "constructor" and "prototype".
bool isValidPluginMapKey(std::string_view key);
// ^[a-z][a-zA-Z0-9_-]{0,63}$, and a valid map key.
bool isValidPluginCollectionName(std::string_view name);
// The objects of `records` with a non-empty string `id`; a later record with an id already seen
// replaces the earlier one in its place. Anything but an array gives an empty array.
Json normalizePluginRecords(const Json& records);

}  // namespace tikra::model
