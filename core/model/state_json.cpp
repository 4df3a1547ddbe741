/*
 * Serialises a State in one walk through templated emit functions that drive a sink. TextSink
 * writes compact JSON text straight into a string, and TreeSink builds the matching ordered_json
 * tree, so both outputs share one member order. The top-level order comes from kDocumentParts:
 * collections are reached through withCollection and every other member through emitMember. Each
 * record writes its array-index extra members first, then its known members in a fixed order, then
 * its remaining extra members. Invoices are written from the record's own text or json. toJson
 * uses TreeSink, and the append and serialize functions use TextSink.
 */
#include "core/model/state_json.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/model/document_parts.h"
#include "core/util/json_writer.h"
#include "core/util/json_writer_buffer.h"

namespace tikra::model {
namespace {

// Writes straight to text: the store serialises the whole document after every change, so this
// path builds no intermediate tree.
class TextSink {
 public:
  // Output goes through a JsonTextBuffer over `out`; the sink starts with no open container, so
  // its first value gets no leading comma.
  explicit TextSink(std::string& out) : buffer_(out) {}

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  // A key runs the comma logic itself and then sets afterKey_, so the value that follows is
  // written straight after the colon with no separator.
  void key(std::string_view name) {
    separate();
    buffer_.string(name);
    buffer_.put(':');
    afterKey_ = true;
  }
  void string(std::string_view text) {
    separate();
    buffer_.string(text);
  }
  void integer(std::int64_t value) {
    separate();
    buffer_.integer(value);
  }
  void number(double value) {
    separate();
    buffer_.number(value);
  }
  void boolean(bool value) {
    separate();
    buffer_.put(value ? std::string_view("true") : std::string_view("false"));
  }
  void null() {
    separate();
    buffer_.put("null");
  }
  void json(const Json& value) {
    separate();
    buffer_.json(value);
  }
  // An invoice record is written from its own text as one value, not walked member by member.
  void invoice(const InvoiceRecord& record) {
    separate();
    buffer_.put(record.text());
  }

 private:
  // Decides whether a comma comes before the next key or value: none right after a key, none for a
  // container's first element, one otherwise. Trace for {"a":1,"b":[2]}: open pushes true; key a
  // sees true, writes no comma and flips the flag to false; 1 follows the key; key b sees false
  // and writes a comma; the array pushes a fresh true, so 2 gets none. At top level, with the
  // stack empty, no comma is ever written.
  void separate() {
    if (afterKey_) {
      afterKey_ = false;
    } else if (!first_.empty()) {
      if (!first_.back()) buffer_.put(',');
      first_.back() = false;
    }
  }
  // Opening a container is itself a value in its parent, so it is separated first; then it gets
  // its own first-element flag.
  void open(char bracket) {
    separate();
    buffer_.put(bracket);
    first_.push_back(true);
  }
  // Closing never writes a comma, and popping returns to the parent's flag, which is already
  // false, so the parent's next sibling is separated. Every close must pair with an earlier open.
  void close(char bracket) {
    buffer_.put(bracket);
    first_.pop_back();
  }

  JsonTextBuffer buffer_;
  // One flag per open container, true until its first element is written.
  std::vector<bool> first_;
  bool afterKey_ = false;
};

// Builds an ordered_json tree with the same members in the same order.
class TreeSink {
 public:
  // The new container is placed in its parent, or becomes the root, and a pointer to it is pushed,
  // so later values land inside it until the matching end pops it.
  void beginObject() { stack_.push_back(&place(Json::object())); }
  void endObject() { stack_.pop_back(); }
  void beginArray() { stack_.push_back(&place(Json::array())); }
  void endArray() { stack_.pop_back(); }
  // The key is only remembered; the next value placed into an object uses it.
  void key(std::string_view name) { key_ = name; }
  void string(std::string_view text) { place(Json(text)); }
  void integer(std::int64_t value) { place(Json(value)); }
  void number(double value) { place(Json(value)); }
  void boolean(bool value) { place(Json(value)); }
  void null() { place(Json(nullptr)); }
  // Copies the whole value into the tree, since place takes its argument by value.
  void json(const Json& value) { place(value); }
  void invoice(const InvoiceRecord& record) { place(record.json()); }

  // Moves the finished tree out; meant for after the outermost container has been closed.
  Json take() { return std::move(root_); }

 private:
  // Only the innermost open container is ever written to, so the pointers on the stack stay
  // valid while their children are added.
  Json& place(Json value) {
    // With nothing open, the value is the whole result, which is how treeOf of a single record
    // gets its root.
    if (stack_.empty()) {
      root_ = std::move(value);
      return root_;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(value));
      return top.back();
    }
    // In an object the value goes under the last key. operator[] creates the member, or reuses it
    // if the key was already set, so a repeated key keeps its first position with the later value.
    Json& slot = top[key_];
    slot = std::move(value);
    return slot;
  }

  Json root_;
  std::vector<Json*> stack_;
  std::string key_;
};

// Writes null for nullopt rather than leaving the member out, so the key the caller just wrote
// always gets a value.
template <typename Sink>
void optionalString(Sink& sink, const std::optional<std::string>& value) {
  if (value) {
    sink.string(*value);
  } else {
    sink.null();
  }
}

template <typename Sink>
void optionalInteger(Sink& sink, const std::optional<std::int64_t>& value) {
  if (value) {
    sink.integer(*value);
  } else {
    sink.null();
  }
}

// Members kept from a newer version follow the known ones, except array-index keys, which a
// JavaScript object always lists first; both halves are needed to match JSON.stringify.
template <typename Sink>
void leadingExtraMembers(Sink& sink, const Json& extra) {
  if (!extra.is_object()) return;
  // Pairs each index key's numeric value with its iterator so the keys sort by number, not text.
  // For extra {"b":1,"10":2,"2":3} this writes "2" then "10", and extraMembers later writes only
  // "b".
  std::vector<std::pair<std::uint32_t, Json::const_iterator>> indexKeys;
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    if (const auto index = arrayIndexOf(it.key())) indexKeys.emplace_back(*index, it);
  }
  std::sort(indexKeys.begin(), indexKeys.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [index, it] : indexKeys) {
    sink.key(it.key());
    sink.json(it.value());
  }
}

template <typename Sink>
void extraMembers(Sink& sink, const Json& extra) {
  if (!extra.is_object()) return;
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    // Skips exactly the keys leadingExtraMembers already wrote, so each extra member appears once.
    if (arrayIndexOf(it.key())) continue;
    sink.key(it.key());
    sink.json(it.value());
  }
}

template <typename Sink>
void emit(Sink& sink, const Budget& budget) {
  sink.beginObject();
  sink.key("amount");
  sink.number(budget.amount);
  sink.key("unit");
  sink.string(toString(budget.unit));
  sink.key("period");
  sink.string(toString(budget.period));
  sink.endObject();
}

template <typename Sink>
void emit(Sink& sink, const Customer& customer) {
  sink.beginObject();
  leadingExtraMembers(sink, customer.extra);
  sink.key("id");
  sink.string(customer.id);
  sink.key("name");
  sink.string(customer.name);
  sink.key("address");
  sink.string(customer.address);
  sink.key("email");
  sink.string(customer.email);
  sink.key("number");
  sink.string(customer.number);
  sink.key("createdAt");
  sink.integer(customer.createdAt);
  // Written only when true, so a customer that is not managed has no managed member at all.
  if (customer.managed) {
    sink.key("managed");
    sink.boolean(true);
  }
  extraMembers(sink, customer.extra);
  sink.endObject();
}

template <typename Sink>
void emit(Sink& sink, const Project& project) {
  sink.beginObject();
  leadingExtraMembers(sink, project.extra);
  sink.key("id");
  sink.string(project.id);
  sink.key("name");
  sink.string(project.name);
  sink.key("color");
  if (project.color) {
    sink.string(toString(*project.color));
  } else {
    sink.null();
  }
  sink.key("defaultActivityId");
  optionalString(sink, project.defaultActivityId);
  sink.key("createdAt");
  sink.integer(project.createdAt);
  sink.key("hourlyRate");
  sink.number(project.hourlyRate);
  // The budget nests as an object in place, or null when the project has none.
  sink.key("budget");
  if (project.budget) {
    emit(sink, *project.budget);
  } else {
    sink.null();
  }
  sink.key("customerId");
  optionalString(sink, project.customerId);
  if (project.managed) {
    sink.key("managed");
    sink.boolean(true);
  }
  if (project.archived) {
    sink.key("archived");
    sink.boolean(true);
  }
  extraMembers(sink, project.extra);
  sink.endObject();
}

template <typename Sink>
void emit(Sink& sink, const Activity& activity) {
  sink.beginObject();
  leadingExtraMembers(sink, activity.extra);
  sink.key("id");
  sink.string(activity.id);
  sink.key("projectId");
  optionalString(sink, activity.projectId);
  sink.key("name");
  sink.string(activity.name);
  sink.key("billable");
  sink.boolean(activity.billable);
  sink.key("hourlyRate");
  if (activity.hourlyRate) {
    sink.number(*activity.hourlyRate);
  } else {
    sink.null();
  }
  // Unlike on projects, an activity's archived flag is always written, false included.
  sink.key("archived");
  sink.boolean(activity.archived);
  sink.key("createdAt");
  sink.integer(activity.createdAt);
  sink.key("updatedAt");
  optionalInteger(sink, activity.updatedAt);
  if (activity.managed) {
    sink.key("managed");
    sink.boolean(true);
  }
  extraMembers(sink, activity.extra);
  sink.endObject();
}

template <typename Sink>
void emit(Sink& sink, const Entry& entry) {
  sink.beginObject();
  leadingExtraMembers(sink, entry.extra);
  sink.key("id");
  sink.string(entry.id);
  sink.key("projectId");
  sink.string(entry.projectId);
  sink.key("activityId");
  optionalString(sink, entry.activityId);
  sink.key("startTime");
  sink.integer(entry.startTime);
  sink.key("durationMs");
  sink.integer(entry.durationMs);
  sink.key("note");
  sink.string(entry.note);
  sink.key("billable");
  sink.boolean(entry.billable);
  sink.key("createdAt");
  sink.integer(entry.createdAt);
  sink.key("updatedAt");
  optionalInteger(sink, entry.updatedAt);
  sink.key("invoiced");
  sink.boolean(entry.invoiced);
  sink.key("invoiceId");
  optionalString(sink, entry.invoiceId);
  // These three members are left out when unset rather than written as false or null.
  if (entry.externalLock) {
    sink.key("externalLock");
    sink.boolean(true);
  }
  if (entry.managed) {
    sink.key("managed");
    sink.boolean(true);
  }
  if (entry.managedGroup) {
    sink.key("managedGroup");
    sink.string(*entry.managedGroup);
  }
  extraMembers(sink, entry.extra);
  sink.endObject();
}

template <typename Sink>
void emit(Sink& sink, const ActiveTimer& timer) {
  sink.beginObject();
  leadingExtraMembers(sink, timer.extra);
  sink.key("projectId");
  sink.string(timer.projectId);
  sink.key("activityId");
  optionalString(sink, timer.activityId);
  sink.key("startedAt");
  sink.integer(timer.startedAt);
  sink.key("note");
  sink.string(timer.note);
  sink.key("billable");
  sink.boolean(timer.billable);
  extraMembers(sink, timer.extra);
  sink.endObject();
}

template <typename Sink>
void emit(Sink& sink, const Repeat& repeat) {
  sink.beginObject();
  sink.key("freq");
  sink.string(toString(repeat.freq));
  // The weekdays array is written even when it is empty, and until as null when unset.
  sink.key("weekdays");
  sink.beginArray();
  for (int day : repeat.weekdays) sink.integer(day);
  sink.endArray();
  sink.key("until");
  optionalString(sink, repeat.until);
  sink.endObject();
}

template <typename Sink>
void emit(Sink& sink, const BlockedArea& area) {
  sink.beginObject();
  leadingExtraMembers(sink, area.extra);
  sink.key("id");
  sink.string(area.id);
  sink.key("startTime");
  sink.integer(area.startTime);
  sink.key("durationMs");
  sink.integer(area.durationMs);
  sink.key("label");
  sink.string(area.label);
  sink.key("locked");
  sink.boolean(area.locked);
  sink.key("repeat");
  if (area.repeat) {
    emit(sink, *area.repeat);
  } else {
    sink.null();
  }
  sink.key("exceptions");
  // Exceptions are always written as an array, empty when there are none.
  sink.beginArray();
  for (const auto& date : area.exceptions) sink.string(date);
  sink.endArray();
  extraMembers(sink, area.extra);
  sink.endObject();
}

template <typename Sink>
void emit(Sink& sink, const Company& company) {
  sink.beginObject();
  leadingExtraMembers(sink, company.extra);
  // Captures the sink by reference; each call writes one key and its string, in the order the
  // calls below list.
  const auto text = [&](std::string_view name, const std::string& value) {
    sink.key(name);
    sink.string(value);
  };
  text("name", company.name);
  text("logo", company.logo);
  text("address", company.address);
  text("vatId", company.vatId);
  text("email", company.email);
  text("phone", company.phone);
  text("iban", company.iban);
  text("bic", company.bic);
  text("bank", company.bank);
  sink.key("smallBusiness");
  sink.boolean(company.smallBusiness);
  sink.key("vatRate");
  sink.number(company.vatRate);
  text("invoiceNumberPrefix", company.invoiceNumberPrefix);
  sink.key("nextInvoiceNumber");
  sink.integer(company.nextInvoiceNumber);
  sink.key("paymentTermDays");
  sink.integer(company.paymentTermDays);
  sink.key("roundingMode");
  sink.string(toString(company.roundingMode));
  sink.key("invoiceInlineItemLimit");
  sink.integer(company.invoiceInlineItemLimit);
  sink.key("currency");
  sink.string(toString(company.currency));
  extraMembers(sink, company.extra);
  sink.endObject();
}

template <typename Sink>
void emit(Sink& sink, const LiveHelp& help) {
  sink.beginObject();
  sink.key("enabled");
  sink.boolean(help.enabled);
  sink.key("mode");
  sink.string(toString(help.mode));
  sink.key("delayMs");
  sink.number(help.delayMs);
  sink.key("showDisabledHints");
  sink.boolean(help.showDisabledHints);
  sink.endObject();
}

template <typename Sink>
void emit(Sink& sink, const Settings& settings) {
  sink.beginObject();
  leadingExtraMembers(sink, settings.extra);
  // Small writers for one key and value each; the calls below fix the member order of settings.
  const auto flag = [&](std::string_view name, bool value) {
    sink.key(name);
    sink.boolean(value);
  };
  const auto whole = [&](std::string_view name, std::int64_t value) {
    sink.key(name);
    sink.integer(value);
  };
  const auto text = [&](std::string_view name, std::string_view value) {
    sink.key(name);
    sink.string(value);
  };
  flag("onboardingCompleted", settings.onboardingCompleted);
  flag("confirmEntryDelete", settings.confirmEntryDelete);
  flag("showCalendarJump", settings.showCalendarJump);
  flag("showHeaderClock", settings.showHeaderClock);
  text("headerClockStyle", toString(settings.headerClockStyle));
  flag("headerActionsCollapsed", settings.headerActionsCollapsed);
  flag("collapseRepeatedNotes", settings.collapseRepeatedNotes);
  flag("timesheetTwoColumns", settings.timesheetTwoColumns);
  flag("idleNudgeEnabled", settings.idleNudgeEnabled);
  whole("idleNudgeMinutes", settings.idleNudgeMinutes);
  text("timeInputMode", toString(settings.timeInputMode));
  text("timePickerMinTime", settings.timePickerMinTime);
  text("timePickerMaxTime", settings.timePickerMaxTime);
  whole("timePickerMinuteStep", settings.timePickerMinuteStep);
  // liveHelp nests as an object between the time picker members and the workday members.
  sink.key("liveHelp");
  emit(sink, settings.liveHelp);
  whole("workdayStartMinutes", settings.workdayStartMinutes);
  whole("workdayEndMinutes", settings.workdayEndMinutes);
  flag("backupReminderEnabled", settings.backupReminderEnabled);
  flag("encryptBackups", settings.encryptBackups);
  whole("backupReminderDays", settings.backupReminderDays);
  whole("lastBackupAt", settings.lastBackupAt);
  whole("backupReminderDismissedAt", settings.backupReminderDismissedAt);
  extraMembers(sink, settings.extra);
  sink.endObject();
}

template <typename Sink>
void emit(Sink& sink, const Plugins& plugins) {
  sink.beginObject();
  // The three plugin maps are written as whole JSON values, not walked member by member.
  sink.key("enabled");
  sink.json(plugins.enabled);
  sink.key("settings");
  sink.json(plugins.settings);
  sink.key("data");
  sink.json(plugins.data);
  sink.endObject();
}

// Writes the key and an array of every record in vector order. Invoices take the sink's invoice
// path and every other type its emit overload.
template <typename Sink, typename Record>
void emitAll(Sink& sink, std::string_view name, const std::vector<Record>& records) {
  sink.key(name);
  sink.beginArray();
  for (const auto& record : records) {
    if constexpr (std::is_same_v<Record, InvoiceRecord>) {
      sink.invoice(record);
    } else {
      emit(sink, record);
    }
  }
  sink.endArray();
}

// The value of a top-level member that is no collection.
template <typename Sink>
void emitMember(Sink& sink, const State& state, std::string_view name) {
  // Each name must match a non-collection part of kDocumentParts; emit(State) passes every such
  // name here, so a new part needs its own branch or serialising throws.
  if (name == "version") {
    sink.integer(state.version);
  } else if (name == "activityScope") {
    sink.string(toString(state.activityScope));
  } else if (name == "selectedProjectId") {
    optionalString(sink, state.selectedProjectId);
  } else if (name == "activeTimer") {
    if (state.activeTimer) {
      emit(sink, *state.activeTimer);
    } else {
      sink.null();
    }
  } else if (name == "company") {
    emit(sink, state.company);
  } else if (name == "settings") {
    emit(sink, state.settings);
  } else if (name == "plugins") {
    emit(sink, state.plugins);
  } else {
    throw std::logic_error("no member of the state document outside its collections: " +
                           std::string(name));
  }
}

template <typename Sink>
void emit(Sink& sink, const State& state) {
  sink.beginObject();
  // The document's member order is the order of kDocumentParts, whichever sink is used.
  for (const auto& part : kDocumentParts) {
    if (!part.collection) {
      sink.key(part.name);
      emitMember(sink, state, part.name);
      continue;
    }
    // The lambda receives the named collection's records and writes its key and array.
    withCollection(state, part.name,
                   [&](const auto& records) { emitAll(sink, part.name, records); });
  }
  sink.endObject();
}

// A guess of the text's size from typical record sizes, with a quarter to spare: room that is
// never written costs no memory, while regrowing a buffer of tens of megabytes costs more than
// writing it.
std::size_t expectedSize(const State& state) {
  // Example: 1000 entries and nothing else give 8192 + 360000 = 368192, plus a quarter, 92048, for
  // 460240 bytes.
  std::size_t size = 8192 + state.entries.size() * 360 + state.projects.size() * 400 +
                     state.activities.size() * 300 + state.customers.size() * 300 +
                     state.blockedAreas.size() * 300;
  // Invoices are counted exactly, by the text each record already holds.
  for (const auto& invoice : state.invoices) size += invoice.text().size();
  return size + size / 4;
}

template <typename Value>
Json treeOf(const Value& value) {
  TreeSink sink;
  emit(sink, value);
  return sink.take();
}

}  // namespace

// Each toJson builds a tree with the same members in the same order as the text serializeState
// writes.
Json toJson(const State& state) {
  return treeOf(state);
}
Json toJson(const Company& company) {
  return treeOf(company);
}
Json toJson(const Settings& settings) {
  return treeOf(settings);
}
Json toJson(const Budget& budget) {
  return treeOf(budget);
}
Json toJson(const BlockedArea& area) {
  return treeOf(area);
}
Json toJson(const Customer& customer) {
  return treeOf(customer);
}
Json toJson(const Project& project) {
  return treeOf(project);
}
Json toJson(const Activity& activity) {
  return treeOf(activity);
}
Json toJson(const Entry& entry) {
  return treeOf(entry);
}
Json toJson(const ActiveTimer& timer) {
  return treeOf(timer);
}

// Room is reserved from the size estimate before the single pass writes the document.
void appendState(std::string& out, const State& state) {
  reserveJsonText(out, expectedSize(state));
  TextSink sink(out);
  emit(sink, state);
}

// Writes only the member's value, without its key; a collection or unknown name throws logic_error
// from emitMember.
void appendMember(std::string& out, const State& state, std::string_view member) {
  TextSink sink(out);
  emitMember(sink, state, member);
}

// A fresh sink per call writes the record as a standalone value with no leading comma; any
// separator between records is left to the caller.
template <typename Record>
void appendOne(std::string& out, const Record& record) {
  TextSink sink(out);
  if constexpr (std::is_same_v<Record, InvoiceRecord>) {
    sink.invoice(record);
  } else {
    emit(sink, record);
  }
}

void appendRecord(std::string& out, const Customer& record) {
  appendOne(out, record);
}
void appendRecord(std::string& out, const Project& record) {
  appendOne(out, record);
}
void appendRecord(std::string& out, const Activity& record) {
  appendOne(out, record);
}
void appendRecord(std::string& out, const Entry& record) {
  appendOne(out, record);
}
void appendRecord(std::string& out, const InvoiceRecord& record) {
  appendOne(out, record);
}
void appendRecord(std::string& out, const BlockedArea& record) {
  appendOne(out, record);
}

// Starts from an empty string, so the result is exactly the document text.
std::string serializeState(const State& state) {
  std::string out;
  appendState(out, state);
  return out;
}

}  // namespace tikra::model
