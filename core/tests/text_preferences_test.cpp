// The stored language and theme, with the values earlier versions left under their old keys.
#include <gtest/gtest.h>

#include "core/store/prefs_table.h"
#include "core/text/display_preferences.h"
#include "helpers/temp_folder.h"

namespace tikra::text {
namespace {

// One row per stored state: the current and earlier key before the read, the value expected back,
// and the current key expected afterwards. Null means absent.
struct Stored {
  const char* current;  // nullptr = absent
  const char* legacy;
  const char* read;
  const char* currentAfter;
};

// Each test gets a fresh database in a temporary folder.
class DisplayPreferences : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
  store::PrefsTable prefs_{folder_.path() / "tikranext.db"};

  // A null value leaves the key unset, which is how a row says a key is absent.
  void put(std::string_view key, const char* value) {
    if (value) prefs_.set(key, value);
  }
};

// A valid earlier value is copied to the current key. An invalid one ("blue") is neither used nor
// copied. A current value, even an invalid one, wins and is left as stored. The earlier key is
// never removed.
TEST_F(DisplayPreferences, ThemeFallsBackToTheEarlierKeyAndCopiesIt) {
  const Stored cases[] = {
      {nullptr, nullptr, "light", nullptr}, {nullptr, "dark", "dark", "dark"},
      {"light", "dark", "light", "light"},  {nullptr, "blue", "light", nullptr},
      {"blue", "dark", "light", "blue"},
  };
  for (const auto& c : cases) {
    // Rows share one database, so both keys are cleared before each row.
    prefs_.remove(kThemeKey);
    prefs_.remove(kLegacyThemeKey);
    put(kThemeKey, c.current);
    put(kLegacyThemeKey, c.legacy);
    EXPECT_EQ(readThemePreference(prefs_), c.read);
    EXPECT_EQ(prefs_.get(kThemeKey),
              c.currentAfter ? std::optional<std::string>(c.currentAfter) : std::nullopt);
    EXPECT_EQ(prefs_.get(kLegacyThemeKey),
              c.legacy ? std::optional<std::string>(c.legacy) : std::nullopt);
  }
}

// German is the default, and the unknown "xx" under the earlier key is ignored and not copied.
TEST_F(DisplayPreferences, LanguageFallsBackToTheEarlierKeyAndCopiesIt) {
  const Stored cases[] = {
      {nullptr, nullptr, "de", nullptr},
      {nullptr, "nl", "nl", "nl"},
      {"en", "fr", "en", "en"},
      {nullptr, "xx", "de", nullptr},
  };
  for (const auto& c : cases) {
    prefs_.remove(kLocaleKey);
    prefs_.remove(kLegacyLocaleKey);
    put(kLocaleKey, c.current);
    put(kLegacyLocaleKey, c.legacy);
    EXPECT_EQ(readLanguagePreference(prefs_), c.read);
    EXPECT_EQ(prefs_.get(kLocaleKey),
              c.currentAfter ? std::optional<std::string>(c.currentAfter) : std::nullopt);
  }
}

}  // namespace
}  // namespace tikra::text
