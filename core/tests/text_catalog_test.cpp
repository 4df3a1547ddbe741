// Text lookup: the fallback chain, placeholders, plugin texts, and the built-in tables.
#include "core/text/text_catalog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/text/user_error_text.h"
#include "core/util/user_error.h"

namespace tikra::text {
namespace {

using nlohmann::json;

// Small tables that show each step of the chain; the real tables hold every key everywhere.
void addChainTables(TextCatalog& catalog) {
  // German is the last table in the chain. "only" is a group and "list" is an array, so neither is
  // a text, and the cases below expect looking either of them up to return the key itself.
  catalog.addBaseTable("de", json::parse(R"({"only": {"german": "nur Deutsch"}, "both": "Deutsch",
                                             "list": ["a", "b"]})"));
  // English holds keys German lacks, but the cases show German never falls back to English: "de"
  // with "only.english" returns the key.
  catalog.addBaseTable("en",
                       json::parse(R"({"only": {"english": "English only"}, "both": "English"})"));
  // French has one text of its own, so any other French lookup has to come from the tables after
  // it in the chain.
  catalog.addBaseTable("fr", json::parse(R"({"both": "Français"})"));
}

// Each row traces one path. "fr" goes to English and then German. "nl", which has no table here,
// still passes through English. The unknown code "xx" reads as German directly, so "both" gives
// "Deutsch", not "English".
TEST(TextCatalog, LooksUpAlongTheLanguageChain) {
  TextCatalog catalog;
  addChainTables(catalog);
  const struct {
    const char* language;
    const char* key;
    const char* expected;
  } cases[] = {
      {"fr", "both", "Français"},
      {"fr", "only.english", "English only"},
      {"fr", "only.german", "nur Deutsch"},
      {"en", "only.german", "nur Deutsch"},
      {"nl", "only.english", "English only"},
      {"de", "only.english", "only.english"},
      {"de", "missing", "missing"},
      {"de", "only", "only"},
      {"de", "list", "list"},
      {"xx", "both", "Deutsch"},
  };
  // The streamed language and key name the failing row, because every row shares one assertion.
  for (const auto& c : cases) {
    EXPECT_EQ(catalog.t(c.language, c.key), c.expected) << c.language << " " << c.key;
  }
}

// The plural form is picked by the rules of the language whose table supplied the text. Spanish
// has no table, so it takes the English text and the English "one" form for 1. French uses "one"
// for 0 and for 1.5, where German and English use "other" for 0.
TEST(TextCatalog, ACountingTextTakesTheFormOfItsCountInTheLanguageOfItsTable) {
  TextCatalog catalog;
  catalog.addBaseTable("de", json::parse(R"({"entries": {"one": "{count} Eintrag",
                                                          "other": "{count} Einträge"}})"));
  catalog.addBaseTable("en", json::parse(R"({"entries": {"one": "one entry",
                                                          "other": "{count} entries"}})"));
  // French has a "many" form, which the cases expect for a count of a million.
  catalog.addBaseTable("fr", json::parse(R"({"entries": {"one": "{count} entrée",
                                                          "many": "{count} d’entrées",
                                                          "other": "{count} entrées"}})"));
  // "group" has a "one" key next to "title". A key that is no plural category means the object is
  // not a set of plural forms, so it stays an ordinary group of texts.
  catalog.addBaseTable("it", json::parse(R"({"entries": {"one": "{count} voce",
                                                          "other": "{count} voci"},
                                             "group": {"one": "eins", "title": "Titel"}})"));
  // The count is held as json so rows can pass a null or a string as well as numbers.
  const struct {
    const char* language;
    json count;
    const char* expected;
  } cases[] = {
      {"de", 1, "1 Eintrag"},
      {"de", 0, "0 Einträge"},
      {"en", 1, "one entry"},
      {"en", 2, "2 entries"},
      {"fr", 0, "0 entrée"},
      {"fr", 1.5, "1.5 entrée"},
      {"fr", 2, "2 entrées"},
      {"fr", 1000000, "1000000 d’entrées"},
      // Italian has a form for millions too; a text without it takes "other".
      {"it", 1000000, "1000000 voci"},
      {"es", 1, "one entry"},
      {"de", nullptr, " Einträge"},
      {"en", "1", "1 entries"},
  };
  // The count is always passed under the parameter "count", which both picks the form and fills
  // "{count}".
  for (const auto& c : cases) {
    EXPECT_EQ(catalog.t(c.language, "entries", {{"count", c.count}}), c.expected)
        << c.language << " " << c.count.dump();
  }
  // A count does not turn a plain group into a counting text: the group is no text, so the key
  // comes back.
  EXPECT_EQ(catalog.t("it", "group", {{"count", 1}}), "group");
  // "one" inside a plain group is reached like any other nested key.
  EXPECT_EQ(catalog.t("it", "group.one"), "eins");
}

// A missing or null value fills as an empty string. Numbers are written as given (1.5), booleans
// as "true", and arrays joined with commas. A name must be made of ASCII word characters. A
// placeholder that touches another brace stays as written: "{{name}}" and "{a{b}}" are kept, while
// "{a{b}" fills its "{b}".
TEST(TextCatalog, FillsSingleBracePlaceholdersOnly) {
  const struct {
    const char* text;
    json params;
    const char* expected;
  } cases[] = {
      {"{name}", json::object(), ""},
      {"{name}", {{"name", nullptr}}, ""},
      {"{{name}}", {{"name", "x"}}, "{{name}}"},
      {"{name}} and {{name}", {{"name", "x"}}, "{name}} and {{name}"},
      {"{a}-{b}-{a}", {{"a", 1.5}, {"b", "two"}}, "1.5-two-1.5"},
      {"{count} {flag} {list}", {{"count", 3}, {"flag", true}, {"list", {1, 2}}}, "3 true 1,2"},
      {"{not a word} {}", {{"not a word", "x"}}, "{not a word} {}"},
      {"Größe {größe}", {{"größe", "x"}}, "Größe {größe}"},
      {"{a{b}}", {{"b", "x"}}, "{a{b}}"},
      {"{a{b}", {{"b", "x"}}, "{ax"},
  };
  // The text itself is streamed so a failure shows which row broke.
  for (const auto& c : cases) {
    EXPECT_EQ(fillPlaceholders(c.text, c.params), c.expected) << c.text;
  }
}

// Plugin texts are looked up under "plugins.<key>.", and help tips under the top-level "helpTips."
// key with the tree just as given. Both follow the same language chain as the base tables.
TEST(TextCatalog, PluginTextsResolveUnderTheirKeyAndFallBack) {
  TextCatalog catalog;
  addChainTables(catalog);
  // Only the English registration carries help tips, so the German lookup at the end of this test
  // has nothing to fall back to.
  catalog.registerPluginTexts(
      "en", {.key = "mail",
             .texts = json::parse(R"({"compose": {"sent": "Sent to {to}."}})"),
             .helpTips = json::parse(R"({"mail": {"send": {"title": "Send"}}})")});
  catalog.registerPluginTexts(
      "de", {.key = "mail", .texts = json::parse(R"({"compose": {"sent": "An {to} gesendet."}})")});
  // French has no mail texts, so the English one is used and "{to}" is filled.
  EXPECT_EQ(catalog.t("fr", "plugins.mail.compose.sent", {{"to", "a@b"}}), "Sent to a@b.");
  EXPECT_EQ(catalog.t("de", "plugins.mail.compose.sent", {{"to", "a@b"}}), "An a@b gesendet.");
  EXPECT_EQ(catalog.t("fr", "helpTips.mail.send.title"), "Send");
  // German never falls back to English, and German registered no help tips, so the key comes back.
  EXPECT_EQ(catalog.t("de", "helpTips.mail.send.title"), "helpTips.mail.send.title");
  // A plugin that was never registered resolves to its key, like any missing text.
  EXPECT_EQ(catalog.t("fr", "plugins.jira.title"), "plugins.jira.title");
}

// The free function t reads the tables built into the program, not a catalog made by the test.
TEST(TextCatalog, BuiltInTablesCarryTheQuotedTexts) {
  EXPECT_EQ(t("en", "app.notices.fallbackError"), "The action could not be completed.");
  EXPECT_EQ(t("de", "app.notices.fallbackError"), "Die Aktion konnte nicht ausgeführt werden.");
  // Placeholders are filled in built-in texts the same way as in a test catalog.
  EXPECT_EQ(t("en", "app.storageBootstrap.errorCode", {{"code", "TN-DATA-01"}}),
            "Error code: TN-DATA-01");
  // Dutch has a built-in text of its own here, not the English fallback.
  EXPECT_EQ(t("nl", "defaults.unnamedProject"), "Naamloos project");
}

// The localizer calls the given function on every use, so changing the captured language changes
// the next result without building a new localizer.
TEST(TextCatalog, UserErrorsReadInTheCurrentLanguage) {
  std::string language = "en";
  const auto localize = userErrorLocalizer([&language] { return language; });
  // The error carries the full text key; the localizer looks it up in whatever language the
  // function returns at the time.
  const UserError error("errors.persistFailed");
  EXPECT_EQ(localize(error), "The restored data could not be saved.");
  language = "de";
  EXPECT_EQ(localize(error), "Die wiederhergestellten Daten konnten nicht gespeichert werden.");
  // An unknown key comes back unchanged, even when parameters are given.
  EXPECT_EQ(localize(UserError("errors.noSuchKey", {{"x", 1}})), "errors.noSuchKey");
  // The count parameter picks the plural form, just as it does in catalog lookups.
  const auto covering = [&localize](int count) {
    return localize(UserError("errors.blockedAreaOverlapsEntries", {{"count", count}}));
  };
  // German with a count of 1 takes the singular form.
  EXPECT_EQ(covering(1),
            "Die Sperrzeit würde 1 vorhandenen Eintrag überdecken. Sperrzeiten lassen sich nur in "
            "freie Zeit legen.");
  language = "en";
  // Switching back to English with 2 takes the English plural form.
  EXPECT_EQ(covering(2),
            "The blocked area would cover 2 existing entries. Blocked areas only go on free time.");
}

// Refusals carry a bare code, not a text key. "persistFailed" reads the same as
// "errors.persistFailed" does through the localizer, and hyphenated codes find their own texts.
TEST(TextCatalog, RefusalsKeyedByACodeReadInTheLanguage) {
  struct Case {
    const char* code;
    json params;
    const char* language;
    const char* text;
  };
  // The rows cover all six languages, so every table in the refusal path is read at least once.
  const std::vector<Case> cases = {
      {"workspace-unknown-type", {{"type", "guest"}}, "en", "Unknown workspace type guest"},
      {"workspace-unknown-type", {{"type", "guest"}}, "de", "Unbekannter Arbeitsbereichstyp guest"},
      {"workspace-is-first", json::object(), "nl",
       "De eerste werkruimte kan niet worden verwijderd."},
      {"workspaces-not-saved", json::object(), "fr",
       "La liste des espaces de travail n’a pas pu être enregistrée."},
      {"storage-not-initialized", json::object(), "es", "Los datos locales aún no están abiertos."},
      {"file-too-large", json::object(), "it", "Il file è troppo grande (al massimo 5 MiB)."},
      {"persistFailed", json::object(), "en", "The restored data could not be saved."},
  };
  // Each row builds a UserError from the code and its parameters, then asks for the text in the
  // row's language.
  for (const auto& c : cases) {
    EXPECT_EQ(userErrorText(UserError(c.code, c.params), c.language), c.text)
        << c.code << " in " << c.language;
  }

  // Every code the store and the workspace operations refuse with has a text of its own.
  for (const char* code :
       {"workspace-not-found", "workspace-is-active", "workspace-is-first", "workspace-archived",
        "workspace-unknown-type", "workspaces-not-saved", "workspace-unsaved-changes",
        "storage-not-initialized", "file-name-invalid", "file-too-large", "file-not-saved"}) {
    // The list of six languages has to stay in step with the languages the program supports.
    for (const auto language : {"de", "en", "fr", "es", "it", "nl"}) {
      const auto text = userErrorText(UserError(code), language);
      // A missing text comes back either as an "errors." key or as the bare code; either one fails
      // the row.
      EXPECT_FALSE(text.starts_with("errors.") || text == code) << code << " in " << language;
    }
  }
}

}  // namespace
}  // namespace tikra::text
