/*
 * Builds the invoice display list in one pass over the DocumentCanvas owned by InvoiceWriter. Each
 * block answers its bottom y, which the next block starts from. Tables get a NewPage callback that
 * adds a page and draws a continuation header. Above the inline limit, the service summary
 * reserves a spot whose page reference is only known after the timesheet pages exist, so writeLate
 * goes back and writes it. Footers come last because they need the total page count.
 */
#include "core/invoice_document/invoice_layout.h"

#include <algorithm>
#include <optional>

#include "core/invoice_document/document_table.h"
#include "core/invoice_document/letter_blocks.h"
#include "core/text/date_format.h"
#include "core/text/number_format.h"
#include "core/text/text_catalog.h"

namespace tikra::invoice_document {
namespace {

using nlohmann::json;

// Line items per timesheet page: the first page takes kFirstChunk, every further page
// kFurtherChunk.
constexpr std::size_t kFirstChunk = 22;
constexpr std::size_t kFurtherChunk = 28;
// Milliseconds per day, for adding the payment term to the issue date.
constexpr std::int64_t kDayMs = 86400000;

class InvoiceWriter {
 public:
  InvoiceWriter(const DocumentInput& invoice, std::string_view language)
      : invoice_(invoice), language_(language) {}

  // Rvalue-qualified because finish() moves the canvas out; it is called on a temporary, as in
  // layoutInvoice.
  DisplayList write() && {
    const auto headerEnd = senderHeader(canvas_, invoice_.company, t("phone"));
    const auto addressEnd = addressBlock(canvas_, invoice_.company, invoice_.customer, headerEnd);
    const auto metaEnd = metaBlock(headerEnd);
    // Address and meta blocks both start at headerEnd; the title follows 12 below the taller of
    // them.
    auto y = std::max(addressEnd, metaEnd) + 12;
    y += canvas_.wrapped(title(), styles::kTitle, kLeft, y, kContentWidth);
    y += 1;
    y += canvas_.wrapped(t("intro", {{"project", invoice_.projectName}}), styles::kIntro, kLeft, y,
                         kContentWidth);
    y += 6;
    bool continued = false;
    if (!invoice_.positions.empty()) {
      y += canvas_.wrapped(t("serviceGroups"), styles::kHeading, kLeft, y, kContentWidth);
      y += 2;
      const auto end = drawTable(canvas_, positionsTable(), y, invoicePage());
      y = end.bottom + 6;
      continued = end.continued;
    }
    // Up to inlineLimit line items are listed here; more go to timesheet pages, with only a
    // summary here.
    const bool inline_ = invoice_.lines.size() <= static_cast<std::size_t>(invoice_.inlineLimit);
    std::optional<SummaryRow> late;
    if (inline_) {
      const auto end =
          drawTable(canvas_, detailsTable(0, invoice_.lines.size(), false), y, invoicePage());
      y = end.bottom;
      continued = continued || end.continued;
    } else {
      late = serviceSummary(y);
    }
    // Totals move to a page of their own when any table ran onto a further page.
    totals(y, continued);
    if (!inline_) {
      // Timesheets follow the totals, so their first page number is only known now.
      const auto firstTimesheetPage = timesheetPages();
      writeLate(*late, firstTimesheetPage);
    }
    // Drawn last so each footer can show its page number against the final page count.
    footers(canvas_, invoice_.company, {t("vatId"), [this](std::size_t page, std::size_t total) {
                                          return t("page", {{"page", page}, {"total", total}});
                                        }});
    return std::move(canvas_).finish();
  }

 private:
  // Where the timesheet reference is written later: the page and y reserved for it.
  struct SummaryRow {
    std::size_t page;
    double top;
  };

  std::string t(std::string_view key, const json& params = json::object()) const {
    return text::t(language_, std::string("invoiceDocument.") + std::string(key), params);
  }
  std::string money(double amount) const {
    return text::formatMoney(amount, invoice_.company.currency, language_);
  }
  std::string hours(std::int64_t ms) const {
    return text::formatHours(static_cast<double>(ms), language_);
  }
  std::string period() const {
    const auto from = text::formatDate(invoice_.serviceFrom, language_);
    const auto to = text::formatDate(invoice_.serviceTo, language_);
    // Compares the formatted dates, so two timestamps on the same day show one date instead of a
    // range.
    return from == to ? from : from + " – " + to;
  }
  std::string title() const {
    const auto plain = t("title") + " " + invoice_.number;
    return invoice_.preview ? text::t(language_, "invoice.previewLabel") + " – " + plain : plain;
  }
  std::string billedWithMark() const {
    return hours(invoice_.billedMs) + " " + t("hourAbbr") + " (" + t("quarterHour") + ")";
  }

  std::vector<LabelledValue> headerRows() const {
    return {{t("customer"), invoice_.customer.name},
            {t("project"), invoice_.projectName},
            {t("period"), period()}};
  }

  // The callback captures this and must not outlive the writer. Each call adds a page and answers
  // the top below the continuation header.
  NewPage invoicePage() {
    return [this] {
      canvas_.addPage();
      return continuationHeader(canvas_, t("title") + " · " + t("continuation"), title(),
                                headerRows());
    };
  }

  double metaBlock(double top) {
    std::vector<LabelledValue> rows{
        {t("invoiceNo"), invoice_.number},
        {t("invoiceDate"), text::formatDate(invoice_.issueDate, language_)},
        {t("servicePeriod"), period()}};
    if (!invoice_.customer.number.empty())
      rows.push_back({t("customerNo"), invoice_.customer.number});
    if (!invoice_.company.vatId.empty()) rows.push_back({t("vatId"), invoice_.company.vatId});
    // The block is right-aligned as a whole: widest label 30 and value 40 with the gap of 10 put
    // the labels at kRight − 80, while values end at kRight.
    double widest = 0;
    for (const auto& row : rows) {
      widest = std::max(widest, textWidth(row.label, styles::kMetaLabel) + 10 +
                                    textWidth(row.value, styles::kMetaValue));
    }
    const auto labelX = kRight - widest;
    auto y = top;
    for (const auto& row : rows) {
      y += pt(0.5);
      canvas_.text(row.label, styles::kMetaLabel, labelX, y);
      canvas_.text(row.value, styles::kMetaValue, kRight, y, Align::Right);
      y += lineHeight(styles::kMetaValue) + pt(0.5);
    }
    return y;
  }

  TableSpec positionsTable() const {
    TableSpec table;
    table.fontSize = 9.5;
    // Item 8 % and activity 22 %; the four numeric columns take their natural width, never wrap
    // and align right.
    table.columns = {{8}, {22}, {0, true, true}, {0, true, true}, {0, true, true}, {0, true, true}};
    table.header = {t("colItem"),   t("colActivity"), t("colCaptured"),
                    t("colBilled"), t("colRate"),     t("netAmount")};
    std::size_t number = 1;
    for (const auto& position : invoice_.positions) {
      table.rows.push_back({std::to_string(number++), position.activityName,
                            hours(position.durationMs), hours(position.billableMs),
                            money(position.hourlyRate), money(position.netAmount)});
    }
    // The net amount label spans the item and activity columns; the rate column stays empty.
    table.foot = {{{t("netAmount"), 2},
                   {hours(invoice_.capturedMs)},
                   {hours(invoice_.billedMs)},
                   {""},
                   {money(invoice_.netTotal)}}};
    return table;
  }

  // Line items [from, to) with running numbers from from + 1.
  TableSpec detailsTable(std::size_t from, std::size_t to, bool timesheet) const {
    TableSpec table;
    table.fontSize = timesheet ? 9.5 : 10;
    table.caption = t("detailedTimesheet");
    // The date never wraps. The description has no percentage, so it takes the leftover width and
    // wraps.
    table.columns = {{8}, {16, true}, {22}, {}, {0, true, true}};
    table.header = {t("colItem"), t("colDate"), t("colActivity"), t("colDescription"),
                    t("hourAbbr")};
    std::int64_t chunkMs = 0;
    for (auto i = from; i < to; ++i) {
      const auto& line = invoice_.lines[i];
      // Compares with the previous line overall, also across a chunk boundary.
      const bool same = i > 0 && !line.description.empty() &&
                        line.description == invoice_.lines[i - 1].description;
      table.rows.push_back(
          {std::to_string(i + 1), text::formatDate(line.date, language_),
           line.activityName.empty() ? text::t(language_, "common.noActivity") : line.activityName,
           same ? t("sameAsPrevious") : line.description, hours(line.durationMs)});
      // The per-page sum for the timesheet foot.
      chunkMs += line.durationMs;
    }
    if (!timesheet) {
      table.foot = {{{t("capturedTime"), 4}, {hours(invoice_.capturedMs)}}};
    } else {
      table.foot = {{{t("capturedOnPage"), 4}, {hours(chunkMs)}}};
      // Only the last chunk adds the grand total of captured time.
      if (to == invoice_.lines.size()) {
        table.foot.push_back({{t("capturedTotal"), 4}, {hours(invoice_.capturedMs)}});
      }
    }
    return table;
  }

  double summaryRow(const std::string& label, const std::string& value, double y) {
    // The label wraps in 42 at kLeft and the value in 122 at x 68; the row is as tall as the
    // taller of the two.
    const auto labelHeight = canvas_.wrapped(label, styles::kSummaryLabel, kLeft, y, 42);
    const auto valueHeight = canvas_.wrapped(value, styles::kSummaryValue, 68, y, 122);
    return std::max(labelHeight, valueHeight);
  }

  SummaryRow serviceSummary(double& y) {
    y += 2;
    y += canvas_.rule(kLeft, kRight, y, 1, colours::kFaintRule);
    y += 5;
    y += canvas_.wrapped(t("serviceSummary"), styles::kHeading, kLeft, y, kContentWidth);
    y += 3;
    const std::vector<LabelledValue> rows{
        {t("project"), invoice_.projectName},
        {t("servicePeriod"), period()},
        {t("capturedTime"), hours(invoice_.capturedMs) + " " + t("hourAbbr")},
        {t("billedTime"), billedWithMark()},
        {t("hourlyRate"), money(invoice_.hourlyRate)}};
    for (const auto& row : rows) y += summaryRow(row.label, row.value, y) + 2;
    // Recorded before the row is measured, so writeLate can draw at the same top.
    const SummaryRow late{canvas_.currentPage(), y};
    // The value is written once the timesheet pages exist; its height is that of the text with
    // a page number of the same width class.
    const auto label = canvas_.wrapped(t("timesheet"), styles::kSummaryLabel, kLeft, y, 42);
    const auto value = canvas_.wrapped(t("timesheetSee", {{"page", 99}}), styles::kSummaryValue, 68,
                                       y, 122, Align::Left, false);
    y += std::max(label, value);
    y += 5;
    y += canvas_.rule(kLeft, kRight, y, 1, colours::kFaintRule);
    return late;
  }

  void writeLate(const SummaryRow& late, std::size_t firstTimesheetPage) {
    const auto page = canvas_.currentPage();
    // Draws on the reserved page, then returns to the current page so that later drawing continues
    // there.
    canvas_.setPage(late.page);
    canvas_.wrapped(t("timesheetSee", {{"page", firstTimesheetPage}}), styles::kSummaryValue, 68,
                    late.top, 122);
    canvas_.setPage(page);
  }

  // Draws the totals from `top` and answers their end; with `draw` false it only measures.
  double totalsBlock(double top, bool separate, bool draw) {
    auto y = top;
    auto labelled = [&](const std::string& label, const std::string& value,
                        const TextStyle& labelStyle, const TextStyle& valueStyle) {
      if (!draw) return;
      canvas_.text(label, labelStyle, kLeft, y);
      canvas_.text(value, valueStyle, kRight, y, Align::Right);
    };
    y += pt(2);
    labelled(t("netAmount"), money(invoice_.netTotal), styles::kTotalLabel, styles::kTotalValue);
    y += lineHeight(styles::kTotalLabel);
    if (draw) {
      canvas_.text(billedWithMark() + " × " + money(invoice_.hourlyRate), styles::kTotalHint, kLeft,
                   y);
    }
    y += lineHeight(styles::kTotalHint) + pt(2);
    if (!invoice_.smallBusiness) {
      y += pt(2);
      labelled(t("plusVat", {{"rate", text::formatNumber(invoice_.vatRate, language_)}}),
               money(invoice_.vatAmount), styles::kTotalLabel, styles::kTotalValue);
      y += lineHeight(styles::kTotalLabel) + pt(2);
    }
    y += pt(0.5);
    if (draw) canvas_.rule(kLeft, kRight, y, 1, colours::kInk);
    // The ink rule, then 4 pt of space before the grand total.
    y += pt(1) + pt(4);
    labelled(t("totalAmount"), money(invoice_.grossTotal), styles::kGrand, styles::kGrand);
    // On a page of its own (separate), the block gets 6 more units before the notes.
    y += lineHeight(styles::kGrand) + pt(2) + (separate ? 6 : 0);
    std::vector<std::string> notes{invoice_.roundUp ? t("roundingUp") : t("roundingNearest")};
    if (invoice_.smallBusiness) notes.push_back(t("smallBusinessNote"));
    for (const auto& note : notes) {
      y += 6;
      // The note depends on the rounding mode; small businesses get an extra note.
      y += canvas_.wrapped(note, styles::kNote, kLeft, y, kContentWidth, Align::Left, draw);
    }
    y += 8;
    y += canvas_.wrapped(paymentSentence(), styles::kPayment, kLeft, y, kContentWidth, Align::Left,
                         draw);
    y += 2;
    const auto bank = bankLine();
    if (!bank.empty()) {
      y += canvas_.wrapped(bank, styles::kBank, kLeft, y, kContentWidth, Align::Left, draw);
    }
    return y;
  }

  bool hasBank() const {
    const auto& company = invoice_.company;
    return !company.bank.empty() || !company.iban.empty() || !company.bic.empty();
  }

  std::string paymentSentence() const {
    auto sentence = t("paymentIntro") + " " + money(invoice_.grossTotal);
    if (invoice_.paymentTermDays > 0) {
      // The due date is the issue date plus the term: 14 days adds 14 × 86400000 ms.
      sentence +=
          " " + t("paymentBy") + " " +
          text::formatDate(invoice_.issueDate + invoice_.paymentTermDays * kDayMs, language_);
    }
    // Without bank data the sentence ends with a full stop; otherwise toAccount leads into the
    // bank line below.
    return sentence + (hasBank() ? " " + t("toAccount") : std::string("."));
  }

  std::string bankLine() const {
    if (!hasBank()) return {};
    const auto& company = invoice_.company;
    std::vector<std::string> parts;
    if (!company.bank.empty()) {
      parts.push_back(text::t(language_, "settings.invoicing.bank") + ": " + company.bank);
    }
    if (!company.iban.empty()) parts.push_back("IBAN: " + company.iban);
    if (!company.bic.empty()) parts.push_back("BIC: " + company.bic);
    parts.push_back(t("purpose") + ": " + invoice_.number);
    std::string line;
    // Parts are joined with " · "; the payment purpose, the invoice number, always comes last.
    for (const auto& part : parts) line += (line.empty() ? "" : " · ") + part;
    return line;
  }

  void totals(double y, bool continued) {
    // Measured at 0 first, since the block's height does not depend on where it starts.
    const auto height = totalsBlock(0, false, false);
    // In place, the block needs 6 above it and 20 spare below the content limit.
    if (continued || y + 6 + height + 20 > kContentLimit) {
      canvas_.addPage();
      const auto top = continuationHeader(canvas_, t("title"), title(), headerRows());
      totalsBlock(top + 10, true, true);
      return;
    }
    totalsBlock(y + 6, false, true);
  }

  // Answers the number (1-based) of the first timesheet page.
  std::size_t timesheetPages() {
    // The first newPage() call adds this page, the one after the current last.
    const auto first = canvas_.pageCount() + 1;
    const NewPage newPage = [this] {
      canvas_.addPage();
      return continuationHeader(canvas_, t("timesheet"), title(), headerRows());
    };
    std::size_t from = 0;
    while (from < invoice_.lines.size()) {
      const auto to =
          std::min(invoice_.lines.size(), from + (from == 0 ? kFirstChunk : kFurtherChunk));
      // Each chunk starts on a fresh page from newPage(); the same callback also handles breaks
      // inside a chunk.
      drawTable(canvas_, detailsTable(from, to, true), newPage(), newPage);
      from = to;
    }
    return first;
  }

  // The input is held by reference and must outlive the writer.
  const DocumentInput& invoice_;
  std::string language_;
  DocumentCanvas canvas_;
};

}  // namespace

DisplayList layoutInvoice(const DocumentInput& invoice, std::string_view language) {
  return InvoiceWriter(invoice, language).write();
}

std::string invoiceFileName(const std::string& number, std::string_view language) {
  // The file name comes from the text catalogue, with the number filled in.
  return text::t(language, "invoiceDocument.filename", {{"number", number}});
}

}  // namespace tikra::invoice_document
