/*
 * Tests the small model helpers: the backup reminder status, id creation, reading the running
 * number out of an invoice number, and whether an activity fits a project.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/model/normalize.h"

namespace tikra::model {
namespace {

// One day in milliseconds.
constexpr std::int64_t kDay = 86400000;
// Noon UTC: the same calendar day in every zone the tests run under.
constexpr std::int64_t kNoon = 1767268800000;  // 2026-01-01T12:00:00Z

// The reminder is due when it is on and lastBackupAt is zero or at least the interval old. A
// dismissal on the same calendar day reads as current. With 14 days, a backup exactly 14 days
// before noon is due, and one millisecond later it is current.
TEST(BackupReminder, DueAfterTheIntervalUnlessDismissedToday) {
  struct Case {
    const char* what;
    bool enabled;
    int days;
    std::int64_t lastBackupAt;
    std::int64_t dismissedAt;
    BackupReminderStatus expected;
  };
  const std::vector<Case> cases = {
      {"switched off", false, 14, 0, 0, BackupReminderStatus::Disabled},
      {"never backed up", true, 14, 0, 0, BackupReminderStatus::Due},
      {"exactly the interval ago", true, 14, kNoon - 14 * kDay, 0, BackupReminderStatus::Due},
      {"just inside the interval", true, 14, kNoon - 14 * kDay + 1, 0,
       BackupReminderStatus::Current},
      {"due, dismissed earlier today", true, 1, kNoon - 2 * kDay, kNoon - 3600000,
       BackupReminderStatus::Current},
      {"due, dismissed yesterday", true, 1, kNoon - 2 * kDay, kNoon - kDay,
       BackupReminderStatus::Due},
      {"never backed up, dismissed today", true, 7, 0, kNoon - 1000, BackupReminderStatus::Current},
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.backupReminderEnabled = c.enabled;
    settings.backupReminderDays = c.days;
    settings.lastBackupAt = c.lastBackupAt;
    settings.backupReminderDismissedAt = c.dismissedAt;
    EXPECT_EQ(backupReminderStatus(settings, kNoon), c.expected) << c.what;
  }
  EXPECT_EQ(toString(BackupReminderStatus::Due), "due");
}

// All 200 ids share the prefix and the time, so they can only differ through the random tail.
TEST(Ids, PrefixTimeAndThirteenRandomHexDigits) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = createId("entry", 1767225600000);
    ASSERT_EQ(id.rfind("entry-1767225600000-", 0), 0u) << id;
    const std::string random = id.substr(std::string("entry-1767225600000-").size());
    EXPECT_EQ(random.size(), 13u);
    EXPECT_EQ(random.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(InvoiceNumbers, RunningNumberIsReadBackFromTheNumber) {
  struct Case {
    const char* number;
    const char* prefix;
    std::int64_t expected;
  };
  // Digits count only after a matching prefix and only if nothing else follows. A-0009 with an
  // empty prefix, a sign, a letter or nothing after the prefix all give 0. A run of digits too
  // long to hold gives the fixed value shown instead of overflowing.
  const std::vector<Case> cases = {
      {"2026-0007", "2026-", 7}, {"2026-12345", "2026-", 12345},
      {"0001", "", 1},           {"A-0009", "", 0},
      {"A-0009", "A-", 9},       {"A-", "A-", 0},
      {"A-1x", "A-", 0},         {"B-0003", "A-", 0},
      {"A-+5", "A-", 0},         {"99999999999999999999", "", 9007199254740992},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(invoiceSequenceOf(c.number, c.prefix), c.expected) << c.number << " / " << c.prefix;
  }
}

// An activity without a projectId is shared and fits any project. An own activity fits only its
// own project.
TEST(ActivityFit, SharedOrOwnProjectOnly) {
  Activity shared;
  Activity own;
  own.projectId = "p1";
  EXPECT_TRUE(activityFitsProject(shared, "p1"));
  EXPECT_TRUE(activityFitsProject(own, "p1"));
  EXPECT_FALSE(activityFitsProject(own, "p2"));
}

}  // namespace
}  // namespace tikra::model
