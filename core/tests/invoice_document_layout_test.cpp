// Layout of the invoice document: text primitives, column widths, the page flow of the blocks,
// and the cases where bad input must still give a bounded, complete document.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/invoice_document/document_table.h"
#include "core/invoice_document/invoice_fonts.h"
#include "core/invoice_document/text_layout.h"
#include "core/tests/invoice_document_test_support.h"
#include "core/util/base64.h"

namespace tikra::testing {
namespace {

using namespace invoice_document;

// Multiplying millimetres by this gives points (72 per inch over 25.4 mm per inch), so mm bounds
// such as the 20 mm margin (about 56.69 pt) can be compared with run positions.
constexpr double kMm = 72 / 25.4;  // points per millimetre

// Each page's text ends with a form feed, so one search can cover the whole document and the page
// breaks stay visible in failure output.
std::string allText(const DisplayList& list) {
  std::string text;
  for (const auto& page : list.pages) text += pageText(page) + "\f";
  return text;
}

// Restarts one character past each match, so overlapping matches count: "aa" occurs twice in
// "aaa".
std::size_t countOf(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

TEST(InvoiceText, LineGeometryFollowsTheStyle) {
  struct Case {
    TextStyle style;
    double lineHeight;
    double baseline;
  };
  // 11 pt = 3.8806 mm; factor 1.4 → 5.4328 mm; baseline 3.8806 × (0.019 + 1.069);
  // 16 pt and 8 pt with factor 1.45: baseline at size × 1.113
  for (const auto& [style, height, baseline] :
       {Case{styles::kRecipient, 5.43278, 4.22208}, Case{styles::kTitle, 8.18444, 6.28227},
        Case{styles::kFoot, 4.09222, 3.14113}}) {
    EXPECT_NEAR(lineHeight(style), height, 1e-4);
    EXPECT_NEAR(baselineOffset(style), baseline, 1e-4);
  }
  // Subtracting the meta-value width rescaled from 9.5 pt to 9 pt leaves only letter spacing: 3
  // characters × 0.03 × 9 pt = 0.81 pt, which is 0.28575 mm.
  EXPECT_NEAR(textWidth("ABC", styles::kTableHead) - textWidth("ABC", styles::kMetaValue) * 9 / 9.5,
              3 * 0.03 * 9 * 25.4 / 72, 1e-6);
  // Table headings are drawn upper case, and ß widens to SS.
  EXPECT_EQ(drawnText("Straße", styles::kTableHead), "STRASSE");
}

TEST(InvoiceText, WrapsAtSpacesAndDashesAndBreaksWordsWiderThanTheLine) {
  const auto& style = styles::kNote;
  struct Case {
    std::string text;
    double width;
    std::vector<std::string> lines;
  };
  // The 0.005 mm of slack lets "Front-" just fit while "Front-end" does not, so the only break is
  // after the dash.
  const auto dashWidth = textWidth("Front-", style) + 0.005;
  for (const auto& [text, width, lines] : std::vector<Case>{
           {"", 50, {""}},
           {"one two", 100, {"one two"}},
           {"Front-end", dashWidth, {"Front-", "end"}},
           {"a--b", 100, {"a--b"}},
           {"a--b", textWidth("a--", style) + 0.005, {"a--", "b"}},
           {"  several   spaces  ", 100, {"several spaces"}},
       }) {
    // Empty text still gives one empty line, spaces collapse and drop at the ends, and a double
    // dash breaks only after its second dash.
    EXPECT_EQ(wrapText(text, style, width), lines) << text;
  }
  // A word wider than the line is cut into pieces that each fit within 40 mm (0.01 tolerance) and
  // join back to the exact word, with nothing added or lost.
  const auto word = std::string(300, 'W');
  const auto broken = wrapText(word, style, 40);
  ASSERT_GT(broken.size(), 1u);
  std::string joined;
  for (const auto& line : broken) {
    EXPECT_LE(textWidth(line, style), 40.01);
    joined += line;
  }
  EXPECT_EQ(joined, word);
}

TEST(InvoiceText, TruncationKeepsWhatFitsAndEndsWithAnEllipsis) {
  const auto& style = styles::kFoot;
  EXPECT_EQ(truncateText("Short", style, 50), "Short");
  // The spaces inside the text let the test check that trailing blanks are stripped before the
  // ellipsis is added.
  const auto cut = truncateText("A name far too long for the room   given here", style, 30);
  EXPECT_TRUE(cut.ends_with("…")) << cut;
  EXPECT_LE(textWidth(cut, style), 30);
  EXPECT_FALSE(cut.ends_with(" …")) << cut;
}

TEST(InvoiceText, CharactersTheFontLacksBecomeAVisibleMark) {
  // Greek and Cyrillic pass through; CJK and emoji each become one replacement mark, tab and
  // control bytes become spaces, and an invalid UTF-8 byte becomes a replacement mark.
  EXPECT_EQ(displayable("Ωμέγα Жук"), "Ωμέγα Жук");
  EXPECT_EQ(displayable("客😀"), "\uFFFD\uFFFD");
  EXPECT_EQ(displayable("a\tb\x01"), "a b ");
  EXPECT_EQ(displayable("\xff"), "\uFFFD");
}

double total(const std::vector<double>& widths) {
  double sum = 0;
  for (const auto width : widths) sum += width;
  return sum;
}

TEST(InvoiceTable, ColumnWidthsFillTheContentWidthAndAlwaysFit) {
  TableSpec positions;
  positions.fontSize = 9.5;
  // The first two columns are percentages of the 170 mm content width; the last two, whose first
  // field is 0, share the 119 mm left over.
  positions.columns = {{8}, {22}, {0, true, true}, {0, true, true}};
  positions.header = {"Item", "Activity", "Captured", "Net"};
  positions.rows = {{"1", "Design", "1.50", "€120.00"}};
  const auto widths = columnWidths(positions);
  EXPECT_NEAR(widths[0], 0.08 * 170, 1e-9);
  EXPECT_NEAR(widths[1], 0.22 * 170, 1e-9);
  EXPECT_NEAR(total(widths), 170, 1e-9);

  struct Case {
    const char* name;
    std::vector<std::string> row;
  };
  // Overlong cells must neither push the total past 170 mm nor squeeze any column to zero.
  for (const auto& [name, row] : std::vector<Case>{
           {"huge word", {"1", std::string(300, 'W'), "1.50", "€1.00"}},
           {"huge number", {"1", "Design", std::string(200, '9'), std::string(200, '8')}},
       }) {
    auto table = positions;
    table.rows = {row};
    const auto hostile = columnWidths(table);
    EXPECT_NEAR(total(hostile), 170, 1e-6) << name;
    for (const auto width : hostile) EXPECT_GT(width, 0) << name;
  }
}

// Every text run of every page lies inside the content width and above the page's bottom.
void expectOnThePage(const DisplayList& list) {
  for (const auto& page : list.pages) {
    for (const auto& item : page.items) {
      const auto* run = std::get_if<TextRun>(&item);
      if (!run) continue;
      const TextStyle style{run->size, run->bold};
      // The right edge is the drawn width converted to points plus 1 pt; letter-spaced runs get a
      // larger allowance through spacing × 400.
      const auto right = run->x + drawnWidth(run->text, style) * kMm + 1;
      // 20 mm and 190 mm are the two edges of the 170 mm content width; 297 mm is the A4 page
      // height.
      EXPECT_GE(run->x, 20 * kMm - 0.01) << run->text;
      EXPECT_LE(right, 190 * kMm + std::max(1.0, run->spacing * 400)) << run->text;
      EXPECT_LT(run->y, 297 * kMm) << run->text;
    }
  }
}

TEST(InvoiceLayout, InlineLimitDecidesBetweenDetailsAndTimesheetPages) {
  struct Case {
    int items;
    std::size_t chunks;  // timesheet tables
  };
  // With 8 items everything stays inline; 9 items move to one timesheet table, and 60 items fill
  // three.
  for (const auto& [items, chunks] : {Case{8, 0}, Case{9, 1}, Case{60, 3}}) {
    const auto list = invoiceLayout(invoiceRecord(items));
    const auto first = pageText(list.pages[0]);
    // Both sides are booleans: the last inline task is on page 1 exactly when there are at most 8
    // items, so with 9 the details leave page 1.
    EXPECT_NE(first.find("Task " + std::to_string(std::min(items, 8)) + "\n") != std::string::npos,
              items > 8)
        << items;
    // The totals stay on page 1 or take page 2; the timesheet pages follow them.
    const bool totalsFirst = first.find("Total amount") != std::string::npos;
    // The first timesheet page is 2 if the totals fit on page 1, otherwise 3.
    const auto firstSheet = totalsFirst ? 2u : 3u;
    EXPECT_EQ(countOf(allText(list), "Captured time on this page"), chunks) << items;
    if (chunks > 0) {
      EXPECT_NE(
          first.find("Details see following pages from page " + std::to_string(firstSheet) + "."),
          std::string::npos)
          << first;
    } else {
      EXPECT_EQ(first.find("Service summary"), std::string::npos);
    }
    const auto total = std::to_string(list.pages.size());
    // The last page's footer must show its own number out of the page count, e.g. "Page 4 / 4".
    EXPECT_NE(pageText(list.pages.back()).find("Page " + total + " / " + total), std::string::npos);
  }
  // 60 items: chunks of 22, 28 and 10, the total only under the last.
  const auto list = invoiceLayout(invoiceRecord(60));
  const auto all = allText(list);
  const std::vector<std::pair<int, int>> chunks{{1, 22}, {23, 50}, {51, 60}};
  // Each chunk spans from the current position to its "Captured time on this page" line plus 64
  // characters, enough to reach a total line printed under it.
  std::size_t from = all.find("TIMESHEET");
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const auto end = all.find("Captured time on this page", from);
    ASSERT_NE(end, std::string::npos);
    const auto text = all.substr(from, end - from + 64);
    // Starting just past this match makes the next find land on the following chunk.
    from = end + 1;
    EXPECT_NE(text.find("Task " + std::to_string(chunks[i].first) + "\n"), std::string::npos);
    EXPECT_NE(text.find("Task " + std::to_string(chunks[i].second) + "\n"), std::string::npos);
    EXPECT_EQ(text.find("Task " + std::to_string(chunks[i].second + 1) + "\n"), std::string::npos);
    EXPECT_EQ(text.find("Captured time total") != std::string::npos, i == 2);
  }
}

TEST(InvoiceLayout, TotalsMoveToAPageOfTheirOwnWhenTheyDoNotFit) {
  auto record = invoiceRecord(9);
  // A limit of 1 sends the 9 items to the timesheet, and 40 extra groups make the summary overflow
  // onto a continued page 2, leaving the totals for page 3 and the timesheet from page 4.
  record["invoiceInlineItemLimit"] = 1;
  for (int i = 0; i < 40; ++i) {
    record["activityGroups"].push_back({{"activityName", "Group " + std::to_string(i)},
                                        {"durationMs", 3600000},
                                        {"billableMs", 3600000},
                                        {"hourlyRate", 80},
                                        {"netAmount", 80}});
  }
  const auto list = invoiceLayout(record);
  const auto text = allText(list);
  EXPECT_NE(text.find("Details see following pages from page 4."), std::string::npos) << text;
  EXPECT_NE(pageText(list.pages[1]).find("INVOICE · CONTINUED"), std::string::npos);
  EXPECT_NE(pageText(list.pages[2]).find("Total amount"), std::string::npos);
  EXPECT_EQ(pageText(list.pages[0]).find("Total amount"), std::string::npos);
}

TEST(InvoiceLayout, SameDescriptionsShowOnceThenSameAsPrevious) {
  auto record = invoiceRecord(4);
  // Three equal descriptions followed by a different one: the first "A" is printed, the next two
  // read "same as previous", and "B" comes after them.
  for (int i = 0; i < 3; ++i) record["lineItems"][i]["description"] = "A";
  record["lineItems"][3]["description"] = "B";
  const auto text = pageText(invoiceLayout(record).pages[0]);
  const auto a = text.find("\nA\n");
  ASSERT_NE(a, std::string::npos) << text;
  EXPECT_EQ(countOf(text, "\nA\n"), 1u);
  EXPECT_EQ(countOf(text, "same as previous"), 2u);
  EXPECT_GT(text.find("\nB\n"), text.rfind("same as previous"));
}

TEST(InvoiceLayout, ClosingTextsFollowTheInvoicesTermsBankAndTaxStatus) {
  struct Case {
    const char* name;
    model::Json changes;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::vector<Case> cases{
      {"standard",
       model::Json::object(),
       {"plus VAT 19 %",
        "Please transfer the total amount of €285.60 by Apr 25, 2026 to the "
        "following account:",
        "Bank: Musterbank · IBAN: DE02120300000000202051 · BIC: BYLADEM1001 · Payment "
        "reference: RE-0042"},
       {"§ 19"}},
      {"no term, no bank",
       {{"paymentTermDays", 0},
        {"company", {{"bank", nullptr}, {"iban", nullptr}, {"bic", nullptr}}}},
       {"Please transfer the total amount of €285.60."},
       {" by ", "IBAN", "Payment reference"}},
      {"small business",
       {{"smallBusiness", true}, {"roundingMode", "up"}},
       {"rounded up to the next started quarter hour", "According to § 19 UStG, no VAT is charged"},
       {"plus VAT"}},
  };
  for (const auto& [name, changes, present, absent] : cases) {
    auto record = invoiceRecord(2);
    // merge_patch removes the keys set to null, so the second case has no bank, IBAN or BIC, and a
    // payment term of 0 drops the due date.
    record.merge_patch(changes);
    auto text = allText(invoiceLayout(record));
    // Newlines become spaces so that phrases wrapped across lines still match as whole strings.
    std::replace(text.begin(), text.end(), '\n', ' ');
    for (const auto& part : present)
      EXPECT_NE(text.find(part), std::string::npos) << name << ": " << part << "\n" << text;
    for (const auto& part : absent)
      EXPECT_EQ(text.find(part), std::string::npos) << name << ": " << part;
  }
  auto record = invoiceRecord(2);
  record["smallBusiness"] = true;
  const auto text = allText(invoiceLayout(record));
  // When small business is set, the rounding note comes before the VAT exemption text.
  EXPECT_LT(text.find("commercially rounded"), text.find("§ 19"));
}

TEST(InvoiceLayout, ServicePeriodOfOneDayShowsOneDate) {
  auto record = invoiceRecord(1);
  record["serviceFrom"] = kInvoiceDay;
  // A period from and to the same day, one hour apart, must print a single date and no range dash.
  record["serviceTo"] = kInvoiceDay + 3600000;
  const auto text = pageText(invoiceLayout(record).pages[0]);
  EXPECT_NE(text.find("\nMar 2, 2026\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Mar 2, 2026 – "), std::string::npos);
}

TEST(InvoiceLayout, FooterShortensAnOverlongCompanyNameAndDropsTheRest) {
  auto record = invoiceRecord(1);
  // Eighty M's plus a suffix cannot fit the footer: the name ends in an ellipsis, and the address
  // that would follow it is left out.
  record["company"]["name"] = std::string(80, 'M') + " Consulting";
  const auto list = invoiceLayout(record);
  const auto text = pageText(list.pages[0]);
  EXPECT_NE(text.find("\nMMMM"), std::string::npos);
  EXPECT_NE(text.find("M…\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Hauptstraße 1, 10115 Berlin"), std::string::npos);
}

TEST(InvoiceLayout, LogoIsScaledDownToTheHeaderBox) {
  // A PNG header of 2000 × 500 px is all the layout reads.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x07\xd0\0\0\x01\xf4\x08\x06\0\0\0", 29);
  auto record = invoiceRecord(1);
  record["company"]["logo"] = "data:image/png;base64," + toBase64(png);
  const auto list = invoiceLayout(record);
  const auto found =
      std::find_if(list.pages[0].items.begin(), list.pages[0].items.end(),
                   [](const Item& item) { return std::holds_alternative<Picture>(item); });
  ASSERT_NE(found, list.pages[0].items.end());
  const auto& picture = std::get<Picture>(*found);
  // Scaling 2000 × 500 px (4:1) to a 65 mm width gives a height of 16.25 mm; the logo sits at the
  // 20 mm left margin.
  EXPECT_NEAR(picture.width / kMm, 65, 1e-9);
  EXPECT_NEAR(picture.height / kMm, 16.25, 1e-9);
  EXPECT_NEAR(picture.x / kMm, 20, 1e-9);

  // An SVG data URL produces no picture item at all.
  record["company"]["logo"] = "data:image/svg+xml;base64,PHN2Zy8+";
  const auto svg = invoiceLayout(record);
  EXPECT_TRUE(std::none_of(svg.pages[0].items.begin(), svg.pages[0].items.end(),
                           [](const Item& item) { return std::holds_alternative<Picture>(item); }));
}

TEST(InvoiceLayout, HostileInputEndsInsideThePage) {
  auto record = invoiceRecord(12);
  // A limit of 20 keeps all 12 items inline, so the oversized values below land in the invoice's
  // own table.
  record["invoiceInlineItemLimit"] = 20;
  std::string essay;
  for (int i = 0; i < 1500; ++i) essay += "word" + std::to_string(i) + " ";
  record["lineItems"][0]["description"] = essay;
  record["lineItems"][1]["description"] = std::string(300, 'W');
  // A duration of 3.6e15 ms gives a number with many digits, which tests the width of the numeric
  // columns.
  record["lineItems"][2]["durationMs"] = 3600000.0 * 1e12;
  record["lineItems"][3]["activityName"] = std::string(200, 'A');
  const auto list = invoiceLayout(record);
  EXPECT_GT(list.pages.size(), 2u);
  expectOnThePage(list);
  const auto text = allText(list);
  // The last word of the long description and the last task must both still be present, so nothing
  // is cut off when the table spills over several pages.
  EXPECT_NE(text.find("word1499"), std::string::npos);
  EXPECT_NE(text.find("Task 12"), std::string::npos);
}

}  // namespace
}  // namespace tikra::testing
