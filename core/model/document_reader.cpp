// Stored documents list projects and activities before their entries, so each entry can be
// checked and kept the moment it is parsed. Customers come later, but they never decide whether
// a project is kept (only whether its `customerId` stays), so the projects and activities
// normalised here for the entries' sake keep exactly the ids the whole normalisation keeps.
// Invoices depend on no other member and are always taken as they are parsed.
#include <algorithm>
#include <new>

#include "core/model/normalize_parts.h"
#include "core/util/huge_pages.h"

namespace tikra::model {
namespace {

// The fewest bytes an entry takes as this program stores it (its ids, times and flags, with
// no note), so the text cannot hold more entries than its size over this.
constexpr std::size_t kSmallestStoredEntry = 200;

class RecordTaker final : public ElementStream {
 public:
  explicit RecordTaker(std::size_t textSize) : textSize_(textSize) {}

  bool wants(std::string_view name, std::span<const Member> before) override {
    if (name == "invoices") return startInvoices(before);
    if (name != "projects" && name != "activities" && name != "entries") return false;
    // A repeated member replaces the first; entries checked against the first would be wrong.
    if (entriesStarted_) {
      repeated_ = true;
      return false;
    }
    if (name != "entries" || lastOf(before, "entries") != nullptr) return false;
    const Json* projects = lastOf(before, "projects");
    const Json* activities = lastOf(before, "activities");
    if (projects == nullptr || activities == nullptr) return false;
    prepare(*projects, *activities);
    reserveEntries();
    entriesStarted_ = true;
    takingEntries_ = true;
    return true;
  }

  void element(Json&& record) override {
    if (takingEntries_) {
      keep(entries_, detail::takeEntry(record, projectIds_, activityIndex_));
    } else {
      keep(*invoices_, detail::takeInvoice(record));
    }
  }

  void restart() override { *this = RecordTaker(textSize_); }

  // Null when the text must be read as a whole instead.
  std::optional<TakenEntries> takeEntries() {
    if (repeated_) return std::nullopt;
    return std::move(entries_);
  }
  std::optional<TakenInvoices> takeInvoices() { return std::move(invoices_); }

 private:
  static const Json* lastOf(std::span<const Member> members, std::string_view name) {
    const auto found = std::find_if(members.rbegin(), members.rend(),
                                    [&](const Member& member) { return member.first == name; });
    return found == members.rend() ? nullptr : &found->second;
  }

  template <typename Record>
  static void keep(TakenRecords<Record>& taken, std::optional<Record>&& record) {
    if (record) {
      taken.kept.push_back(std::move(*record));
    } else {
      ++taken.dropped;
    }
  }

  // A repeated member keeps its last value, in the first one's place: a later array replaces
  // the invoices an earlier one gave, and after a value left in the tree the array joins the
  // tree too, where it replaces that value.
  bool startInvoices(std::span<const Member> before) {
    takingEntries_ = false;
    if (lastOf(before, "invoices") != nullptr) {
      invoices_.reset();
      return false;
    }
    invoices_.emplace();
    return true;
  }

  // Made once at its largest possible size: growing a list of a hundred thousand entries
  // moves them all each time, and room never written takes no memory. Only a guess, though: a
  // system that will not promise that much memory gets a list that grows as it goes.
  void reserveEntries() {
    auto& kept = entries_.kept;
    try {
      kept.reserve(textSize_ / kSmallestStoredEntry);
    } catch (const std::bad_alloc&) {
      return;
    }
    adviseHugePages(kept.data(), kept.capacity() * sizeof(Entry));
  }

  // The creation time and default names given here never reach the result: only which records
  // are kept, and an activity's project, decide over entries.
  void prepare(const Json& projects, const Json& activities) {
    const DefaultNames names;
    if (projects.is_array()) {
      for (const auto& record : projects) {
        if (auto project = detail::takeProject(record, {}, 0, names)) {
          projects_.push_back(std::move(*project));
        }
      }
    }
    for (const auto& project : projects_) projectIds_.insert(project.id);
    if (activities.is_array()) {
      for (const auto& record : activities) {
        if (auto activity = detail::takeActivity(record, projectIds_, 0, names)) {
          activities_.push_back(std::move(*activity));
        }
      }
    }
    // The first activity with an id wins, as in the whole normalisation.
    for (const auto& activity : activities_) activityIndex_.emplace(activity.id, &activity);
  }

  std::size_t textSize_;
  bool entriesStarted_ = false;
  bool takingEntries_ = false;
  bool repeated_ = false;
  std::vector<Project> projects_;
  std::vector<Activity> activities_;
  detail::IdSet projectIds_;
  detail::ActivityIndex activityIndex_;
  TakenEntries entries_;
  std::optional<TakenInvoices> invoices_;
};

}  // namespace

ParsedDocument parseDocument(std::string_view text) {
  TextView view(text);
  return parseDocument(view);
}

ParsedDocument parseDocument(TextSource& text) {
  RecordTaker taker(text.size());
  Json value = parseOrdered(text, &taker);
  if (auto entries = taker.takeEntries()) {
    return {std::move(value), std::move(entries), taker.takeInvoices()};
  }
  text.rewind();
  return {parseOrdered(text), std::nullopt, std::nullopt};
}

}  // namespace tikra::model
