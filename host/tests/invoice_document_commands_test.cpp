/*
 * Tests the invoice document commands: the print file name cleaner, a print folder that writes a
 * PDF and hands its path to an opener callback, and the bridge commands for preview, download and
 * printing. The command fixture sets the locale, registers the commands with an opener that
 * records paths, opens a page, initialises storage, and seeds a company IBAN and one invoice.
 * Tests then call commands by name and check the returned values, the written files and the paths
 * the opener received.
 */
#include "host/commands/invoice_document_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/tests/invoice_document_test_support.h"
#include "core/util/base64.h"
#include "host/tests/storage_test_host.h"

namespace tikra::testing {
namespace {

using bridge::Json;

// Reads the whole file as bytes.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PrintFileName, KeepsOnlyASafeNameInsideTheFolder) {
  struct Case {
    std::string given;
    std::string name;
  };
  // Only the part after the last '/' or '\\' is kept, and ':' and '№' become '-'. Leading dots are
  // dropped and ".pdf" is appended unless the name already ends in lowercase ".pdf" (".PDF" gets
  // it added). A name with nothing left becomes "Dokument.pdf". A long stem is cut to 120
  // characters before ".pdf".
  for (const auto& [given, name] : std::vector<Case>{
           {"Invoice-RE-0042.pdf", "Invoice-RE-0042.pdf"},
           {"Rechnung 2025/07: Müller.pdf", "07- Müller.pdf"},
           {"..\\..\\..\\etc\\passwd", "passwd.pdf"},
           {"../../.bashrc", "bashrc.pdf"},
           {"....pdf", "Dokument.pdf"},
           {"", "Dokument.pdf"},
           {"Счёт №5.PDF", "Счёт -5.PDF.pdf"},
           {"a\nb\x01.pdf", "a-b.pdf"},
           {std::string(200, 'x') + ".pdf", std::string(120, 'x') + ".pdf"},
       }) {
    EXPECT_EQ(host::printFileName(given), name) << given;
  }
}

class PrintFolderTest : public ::testing::Test {
 protected:
  ~PrintFolderTest() override { std::filesystem::remove_all(root); }

  // The opener records each path and returns `opens`, so a test can simulate an opener that fails.
  host::PrintFolder folder(bool opens = true) {
    return host::PrintFolder(root / "print", [this, opens](const std::filesystem::path& path) {
      opened.push_back(path);
      return opens;
    });
  }

  // Returns the error code of a refused print, or "printed" when nothing was thrown.
  std::string printError(const std::string& name, const std::string& bytes, bool opens = true) {
    try {
      folder(opens).print(name, bytes);
    } catch (const bridge::CommandError& error) {
      return error.value().get<std::string>();
    }
    return "printed";
  }

  const std::filesystem::path root = freshFolder("tikra-print");
  std::vector<std::filesystem::path> opened;
};

TEST_F(PrintFolderTest, RefusesWhatIsNoPrintablePdf) {
  // 20971520 bytes is the size limit. A file needs the "%PDF-" prefix: exactly the limit is
  // printed, and one byte more is refused.
  const std::string limit(20971520, 'x');
  struct Case {
    std::string bytes;
    std::string result;
  };
  for (const auto& [bytes, result] : std::vector<Case>{
           {"%PDF", "invalidPdf"},
           {"%PDF-", "printed"},
           {"<html>", "invalidPdf"},
           {"%PDF-" + limit.substr(5), "printed"},
           {"%PDF-" + limit.substr(4), "invalidPdf"},
       }) {
    EXPECT_EQ(printError("a.pdf", bytes), result) << bytes.size();
  }
  // An opener that reports failure turns into "openFailed".
  EXPECT_EQ(printError("a.pdf", "%PDF-1.7", false), "openFailed");
}

TEST_F(PrintFolderTest, WritesAPrivateFolderAndReplacesAnOlderFile) {
  // Both names reduce to "Invoice 7.pdf", so the second print replaces the first file at the same
  // path, and the opener is called once for each print.
  const auto first = folder().print("..\\Invoice 7.pdf", "%PDF-first");
  const auto second = folder().print("../Invoice 7.pdf", "%PDF-second");
  EXPECT_EQ(first, root / "print" / "Invoice 7.pdf");
  EXPECT_EQ(second, first);
  EXPECT_EQ(fileText(first), "%PDF-second");
  EXPECT_EQ(opened, (std::vector<std::filesystem::path>{first, first}));
  struct stat info {};
  ASSERT_EQ(::stat((root / "print").c_str(), &info), 0);
  // The folder is created readable only by its owner.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root / "print")) {
    ++files;
  }
  EXPECT_EQ(files, 1u) << "no partial file is left behind";
}

TEST_F(PrintFolderTest, AFolderOthersCanEnterIsNotUsed) {
  std::filesystem::create_directories(root / "print");
  ::chmod((root / "print").c_str(), 0777);
  EXPECT_EQ(printError("a.pdf", "%PDF-1.7"), "writeFailed");
  EXPECT_TRUE(opened.empty());
}

class InvoiceDocumentCommandsTest : public StorageTestHost {
 protected:
  InvoiceDocumentCommandsTest() {
    // The locale is set before the page starts.
    site->preferences().set("tikranext-locale", "en");
    startPage();
  }

  ~InvoiceDocumentCommandsTest() override {
    // The page, dispatcher and sessions are released before the print root is removed.
    page.reset();
    dispatcher.reset();
    sessions.reset();
    std::filesystem::remove_all(printRoot);
  }

  void startPage(bool serve = false) {
    std::optional<host::PrintFolder> printer;
    // Serving passes no print folder, so printing falls to the Downloads delivery: in the browser
    // test it returns an offered PDF and the opener stays unused.
    if (!serve) {
      printer.emplace(printRoot / "print", [this](const std::filesystem::path& path) {
        opened.push_back(path);
        return true;
      });
    }
    commands::registerInvoiceDocumentCommands(*dispatcher, *sessions, hooks,
                                              host::Downloads(delivery, downloadsFolder), printer);
    page = openPage();
    value(*page, "storage_initialize");
    // The IBAN and invoice are seeded after initialisation; the tests expect this record to
    // produce the file name "Invoice-RE-0042.pdf".
    sessions->of(*page->session)->tracker().change([](model::State& state) {
      state.company.iban = "DE89370400440532013000";
      state.invoices.emplace_back(invoiceRecord(3));
    });
  }

  static Json invoice(const std::string& id = "invoice-1-abc") { return {{"invoiceId", id}}; }

  plugins::HookBus hooks;
  std::unique_ptr<Page> page;
  const std::filesystem::path printRoot = freshFolder("tikra-print-commands");
  std::vector<std::filesystem::path> opened;
};

TEST_F(InvoiceDocumentCommandsTest, PreviewCarriesTheDisplayListWithTheCurrentBankDetails) {
  auto& tracker = sessions->of(*page->session)->tracker();
  const auto stored = tracker.state().invoices.front().text();
  const auto answer = value(*page, "invoice_document", invoice());
  EXPECT_EQ(answer["fileName"], "Invoice-RE-0042.pdf");
  const auto& pages = answer["document"]["pages"];
  ASSERT_FALSE(pages.empty());
  // 595.28 is the A4 page width in points.
  EXPECT_NEAR(answer["document"]["width"].get<double>(), 595.28, 0.01);
  const auto text = answer["document"].dump();
  EXPECT_NE(text.find("IBAN: DE89370400440532013000"), std::string::npos)
      << "the current IBAN replaces the one written into the invoice";
  EXPECT_EQ(answer["hasIban"], true);
  // Downloading here lets the next check show that generating a document never rewrites the stored
  // invoice text.
  value(*page, "invoice_pdf_download", invoice());
  EXPECT_EQ(tracker.state().invoices.front().text(), stored)
      << "the stored invoice keeps the details it was written with";
  EXPECT_EQ(error(*page, "invoice_document", invoice("invoice-none")), "invoiceNotFound");
}

TEST_F(InvoiceDocumentCommandsTest, PdfIsDownloadedAndPrinted) {
  const auto saved = value(*page, "invoice_pdf_download", invoice());
  EXPECT_EQ(saved["path"], (downloads / "Invoice-RE-0042.pdf").string());
  EXPECT_TRUE(fileText(saved["path"].get<std::string>()).starts_with("%PDF-"));

  const auto printed = value(*page, "invoice_print", invoice());
  EXPECT_EQ(printed["path"], (printRoot / "print" / "Invoice-RE-0042.pdf").string());
  EXPECT_EQ(opened, std::vector<std::filesystem::path>{printed["path"].get<std::string>()});

  // The base64 content is decoded, the name is cleaned to "x.pdf", and the command answers with
  // JSON null.
  EXPECT_EQ(value(*page, "open_pdf_for_printing",
                  {{"fileName", "../x.pdf"}, {"contentBase64", toBase64("%PDF-1.7 tiny")}}),
            Json());
  EXPECT_EQ(fileText(printRoot / "print" / "x.pdf"), "%PDF-1.7 tiny");
  // Content that does not decode is reported as "invalidPdf".
  EXPECT_EQ(error(*page, "open_pdf_for_printing",
                  {{"fileName", "x.pdf"}, {"contentBase64", "not base64!"}}),
            "invalidPdf");
}

TEST_F(InvoiceDocumentCommandsTest, ABrowserIsHandedThePdfToPrint) {
  // The page is dropped before the delivery changes and the host restarts, and startPage(true)
  // then registers the commands without a print folder.
  page.reset();
  delivery = host::Delivery::Browser;
  restartHost();
  startPage(true);
  const auto offered = value(*page, "invoice_print", invoice());
  EXPECT_EQ(offered["fileName"], "Invoice-RE-0042.pdf");
  EXPECT_EQ(offered["mediaType"], "application/pdf");
  EXPECT_TRUE(fromBase64(offered["contentBase64"].get<std::string>())->starts_with("%PDF-"));
  EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace tikra::testing
