// The state document as JSON, member for member as JavaScript would print it.
// Top-level members and record members come in their fixed order; members a record kept from a
// newer version follow its known ones (names that are array indexes lead, as in any JavaScript
// object). `serializeState` is the text the store writes and the
// text two documents are compared by, so it must be byte-identical to JSON.stringify of the same
// document (compact, JavaScript number printing and escaping).
#pragma once

#include <string>
#include <string_view>

#include "core/model/state.h"

namespace tikra::model {

Json toJson(const State& state);
std::string serializeState(const State& state);
// The same text appended to `out`; a writer that keeps its buffer saves growing it each time.
void appendState(std::string& out, const State& state);

// The document's parts (document_parts.h) as serializeState writes them within the document:
// the value of a member that is no collection, and one record of a collection.
void appendMember(std::string& out, const State& state, std::string_view member);
void appendRecord(std::string& out, const Customer& record);
void appendRecord(std::string& out, const Project& record);
void appendRecord(std::string& out, const Activity& record);
void appendRecord(std::string& out, const Entry& record);
void appendRecord(std::string& out, const InvoiceRecord& record);
void appendRecord(std::string& out, const BlockedArea& record);

Json toJson(const Company& company);
Json toJson(const Settings& settings);
Json toJson(const Budget& budget);
Json toJson(const BlockedArea& area);
Json toJson(const Customer& customer);
Json toJson(const Project& project);
Json toJson(const Activity& activity);
Json toJson(const Entry& entry);
Json toJson(const ActiveTimer& timer);

}  // namespace tikra::model
