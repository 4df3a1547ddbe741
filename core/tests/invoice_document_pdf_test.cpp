// The invoice PDF checked with the PDF tools a user's programs would meet: its structure (qpdf),
// its text in reading order (pdftotext), its embedded fonts (pdffonts) and images (pdfimages).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>

#include "core/invoice_document/logo_image.h"
#include "core/invoice_document/pdf_render.h"
#include "core/tests/helpers/temp_folder.h"
#include "core/tests/invoice_document_test_support.h"
#include "core/util/base64.h"

namespace tikra::testing {
namespace {

// Exit status and merged stdout and stderr of one shell command. The status stays -1 until the
// pipe is closed.
struct ToolRun {
  int status = -1;
  std::string output;
};

// Appends "2>&1" so that error text lands in the output too. It reads the pipe in 4096-byte chunks
// until fread returns 0, then stores pclose's wait status, which is 0 only when the command exited
// with 0.
ToolRun runTool(const std::string& command) {
  ToolRun run;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  std::array<char, 4096> buffer{};
  while (const auto read = fread(buffer.data(), 1, buffer.size(), pipe.get())) {
    run.output.append(buffer.data(), read);
  }
  // release() hands the FILE to pclose here, so the unique_ptr deleter does not close it a second
  // time.
  run.status = pclose(pipe.release());
  return run;
}

class InvoicePdf : public ::testing::Test {
 protected:
  // Renders the record's layout to invoice.pdf in the test's temporary folder, overwriting any
  // earlier run. EXPECT_EQ marks the test failed but does not stop it when qpdf --check rejects
  // the file's structure.
  std::string write(const model::Json& record) {
    const auto path = (folder_.path() / "invoice.pdf").string();
    std::ofstream(path, std::ios::binary) << invoice_document::renderPdf(invoiceLayout(record));
    EXPECT_EQ(runTool("qpdf --check '" + path + "'").status, 0);
    return path;
  }
  std::string text(const std::string& path) {
    // -layout keeps each row's columns on one line in page order. "-" sends the text to stdout, so
    // the returned string is what the reading-order checks search.
    return runTool("pdftotext -layout '" + path + "' -").output;
  }

  TempFolder folder_;
};

// Each needle appears after the one before it.
void expectInOrder(const std::string& text, const std::vector<std::string>& needles) {
  // Each search starts past the end of the previous match, so a needle that repeats must appear
  // again later in the text. On a miss, ASSERT_NE returns from this helper only.
  std::size_t at = 0;
  for (const auto& needle : needles) {
    const auto found = text.find(needle, at);
    ASSERT_NE(found, std::string::npos) << needle << " not found after offset " << at << " in\n"
                                        << text;
    at = found + needle.size();
  }
}

TEST_F(InvoicePdf, TextExtractsInReadingOrderAndBothFontsAreEmbedded) {
  auto record = invoiceRecord(3);
  // A non-ASCII dash, ß and an ampersand must come back unchanged from the extracted text.
  record["lineItems"][1]["description"] = "Review – Straße & Co";
  const auto path = write(record);
  // Three items of 1.5 h at 80 per hour give a net of 360.00, 19 % of that is 68.40, and the total
  // is 428.40.
  expectInOrder(text(path), {"Muster Consulting", "RE-0042", "Acme GmbH", "Invoice RE-0042",
                             "Task 1", "Review – Straße & Co", "Task 3", "Net amount", "€360.00",
                             "plus VAT 19 %", "€68.40", "Total amount", "€428.40"});
  const auto fonts = runTool("pdffonts '" + path + "'").output;
  for (const auto* name : {"NotoSans-Regular", "NotoSans-Bold"}) {
    const auto line = fonts.find(name);
    ASSERT_NE(line, std::string::npos) << fonts;
    // The row runs from the font name to the end of its line. It must hold two neighbouring yes
    // columns, as it does when both the embedded and subset flags are set.
    const auto row = fonts.substr(line, fonts.find('\n', line) - line);
    EXPECT_NE(row.find(" yes yes "), std::string::npos) << "embedded subset expected: " << row;
  }
}

TEST_F(InvoicePdf, SvgLogoIsEmbeddedAsTheImageThePreviewShows) {
  auto record = invoiceRecord(1);
  record["company"]["logo"] =
      "data:image/svg+xml;base64," +
      toBase64(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="50">)"
               R"(<circle cx="25" cy="25" r="20" fill="#0a6"/></svg>)");
  // The first picture on page one is decoded the way the preview would show it. Its pixel width
  // and height are what pdfimages must then report.
  const auto list = invoiceLayout(record);
  const auto& items = list.pages[0].items;
  const auto found = std::find_if(items.begin(), items.end(), [](const auto& item) {
    return std::holds_alternative<invoice_document::Picture>(item);
  });
  ASSERT_NE(found, items.end());
  const auto& picture = std::get<invoice_document::Picture>(*found);
  const auto png = invoice_document::readLogo(picture.dataUrl);
  ASSERT_TRUE(png && !png->jpeg) << "the preview gets the raster, not the SVG";

  const auto path = write(record);
  const auto images = runTool("pdfimages -list '" + path + "'").output;
  // pdfimages -list rows read page, number, type, width, height. The regex anchors on page 1,
  // image 0, so the first image in the file must have the raster's size.
  const auto size = std::to_string(png->width) + " +" + std::to_string(png->height) + " ";
  EXPECT_TRUE(std::regex_search(images, std::regex("\\n +1 +0 +image +" + size))) << images;
}

TEST_F(InvoicePdf, ManyItemsGoToTimesheetPagesAfterTheTotals) {
  // Thirty items exceed the record's inline limit of 8. The first page therefore carries a summary
  // and the totals, and the items follow on timesheet pages. The expected break after Task 22
  // comes with a per-page subtotal on each page and a grand total at the end.
  const auto path = write(invoiceRecord(30));
  const auto all = text(path);
  expectInOrder(all, {"Service summary", "Details see following pages from page", "Total amount",
                      "TIMESHEET", "Task 1", "Task 22", "Captured time on this page", "Task 23",
                      "Task 30", "Captured time on this page", "Captured time total"});
}

TEST_F(InvoicePdf, HostileInvoiceRendersEveryLineAndMarksWhatTheFontLacks) {
  // The record combines 1000 items with an inline limit of 20, a Greek customer name and a
  // 300-character unbroken word. It also has Cyrillic text with an emoji and CJK characters, a
  // huge duration and a 400-character company name.
  auto record = invoiceRecord(1000);
  record["invoiceInlineItemLimit"] = 20;
  record["customer"]["name"] = "Οδυσσέας Ελύτης";
  record["lineItems"][0]["description"] = std::string(300, 'W');
  record["lineItems"][1]["description"] = "Заметка 😀 客户";
  // 3600000 ms is one hour, so this item lasts 1e9 hours.
  record["lineItems"][2]["durationMs"] = 3600000.0 * 1e9;
  record["company"]["name"] = std::string(400, 'N');
  const auto all = text(write(record));
  // Greek and Cyrillic come through as written, while the emoji and each CJK character come out as
  // U+FFFD.
  expectInOrder(
      all, {"Οδυσσέας Ελύτης", "Заметка \uFFFD \uFFFD\uFFFD", "Task 1000", "Captured time total"});
  // A run of 40 W's must reach the text, so the long word is not dropped even though it cannot fit
  // on one line.
  EXPECT_NE(all.find(std::string(40, 'W')), std::string::npos);
}

}  // namespace
}  // namespace tikra::testing
