/*
 * Tests the static resource table and the start-page rewriting. `CompressedResources` builds a
 * table from path and body pairs, and `serve` returns the matched key, body and content type, or
 * nothing. Lookups try the exact path, then the path with ".html", then the path with
 * "/index.html", and finally fall back to the start page.
 */
#include "host/resources/resource_table.h"

#include <gtest/gtest.h>

#include "host/resources/start_page.h"
#include "host/tests/compressed_resources.h"

namespace tikra::resources {
namespace {

using Table = testing::CompressedResources;

TEST(ResourceTable, LooksUpPathThenHtmlThenIndexThenStartPage) {
  const Table files{{"/index.html", "start"},
                    {"/about.html", "about"},
                    {"/docs/index.html", "docs"},
                    {"/assets/app-1a2b.js", "code"},
                    {"/assets/app-1a2b.css", "style"}};
  const auto& table = files.table();
  struct Case {
    std::string request, key, body, type;
  };
  // "/about" finds "/about.html" and "/docs" finds "/docs/index.html". Unknown routes, and assets
  // that are missing, get the start page as HTML.
  const Case cases[] = {
      {"", "/index.html", "start", "text/html; charset=utf-8"},
      {"/", "/index.html", "start", "text/html; charset=utf-8"},
      {"/assets/app-1a2b.js", "/assets/app-1a2b.js", "code", "text/javascript; charset=utf-8"},
      {"/assets/app-1a2b.css", "/assets/app-1a2b.css", "style", "text/css; charset=utf-8"},
      {"/about", "/about.html", "about", "text/html; charset=utf-8"},
      {"/docs", "/docs/index.html", "docs", "text/html; charset=utf-8"},
      {"/some/route", "/index.html", "start", "text/html; charset=utf-8"},
      {"/assets/missing.js", "/index.html", "start", "text/html; charset=utf-8"},
  };
  for (const auto& c : cases) {
    const auto served = table.serve(c.request);
    ASSERT_TRUE(served) << c.request;
    EXPECT_EQ(served->path, c.key) << c.request;
    EXPECT_EQ(served->body, c.body) << c.request;
    EXPECT_EQ(served->contentType, c.type) << c.request;
  }
}

// Without "/index.html" there is no fallback: only exact paths are served, and everything else is
// empty.
TEST(ResourceTable, NotFoundOnlyWithoutAStartPage) {
  const Table files{{"/assets/app.js", "code"}};
  const auto& table = files.table();
  EXPECT_TRUE(table.serve("/assets/app.js"));
  EXPECT_FALSE(table.serve("/"));
  EXPECT_FALSE(table.serve("/anything"));
}

TEST(ResourceTable, ContentTypesFollowTheExtension) {
  EXPECT_EQ(contentTypeFor("/fonts/noto.woff2"), "font/woff2");
  EXPECT_EQ(contentTypeFor("/logo.svg"), "image/svg+xml");
  EXPECT_EQ(contentTypeFor("/locale-de-x1.json"), "application/json");
  // A path with no known extension gets the generic binary type.
  EXPECT_EQ(contentTypeFor("/README"), "application/octet-stream");
}

TEST(StartPage, CarriesStoredLanguageAndThemeOnTheHtmlElement) {
  const std::string page = "<!doctype html>\n<html lang=\"de\">\n<head></head></html>";
  // The stored language replaces the page's lang attribute, and a dark theme adds class="dark".
  EXPECT_EQ(personalizeStartPage(page, {"dark", "en"}),
            "<!doctype html>\n<html lang=\"en\" class=\"dark\">\n<head></head></html>");
  // The light theme adds no class, and "de" matches the page's own lang, so nothing changes.
  EXPECT_EQ(personalizeStartPage(page, {"light", "de"}), page);
  // Only English and German change the splash language; the page's default is German.
  EXPECT_EQ(personalizeStartPage(page, {"light", "fr"}), page);
}

}  // namespace
}  // namespace tikra::resources
