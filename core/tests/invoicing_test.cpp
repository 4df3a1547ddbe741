/*
 * Checks invoice creation through the InvoicingTest fixture. load() installs a workspace,
 * tracker_->change() edits the state, and create(), previewInvoice and request() build invoices
 * from the open entries of a project. Pricing tables trace how billed time rounds to quarter
 * hours, how net and VAT round to cents, and how both are shared across activity groups. The
 * stored record is checked key by key and in key order. Further groups cover shareOut's
 * largest-remainder split, refused creates, numbering per prefix, and the create, cancel,
 * mark-sent and discard lifecycle with the change notifications and events it produces.
 */
#include <gtest/gtest.h>

#include "core/invoicing/invoice_standing.h"
#include "core/invoicing/share_out.h"
#include "core/model/invoice_number.h"
#include "core/tests/invoicing_test_support.h"

namespace tikra::testing {
namespace {

using invoicing::Cents;
using model::Json;

// One pricing scenario. The entries and company overrides go into the workspace, and rate becomes
// project p's hourly rate. The remaining fields are the expected billable ms and cents, then each
// group's billable time and net in group order.
struct PricingCase {
  const char* name;
  Json entries;
  Json company;  // over the fixture's company
  double rate;
  model::Ms billableMs;
  Cents net, vat, gross;
  std::vector<model::Ms> groupBillableMs;
  std::vector<Cents> groupNet;
};

class InvoicePricing : public InvoicingTest {};

TEST_F(InvoicePricing, PricesOpenTimeToTheCent) {
  // e(minutes, n, activity) names the entry e<n> and passes n and the activity through to
  // entryJson.
  const auto e = [](double minutes, int n, Json activity = nullptr) {
    return entryJson("e" + std::to_string(n), minutes, n, activity);
  };
  // VAT is taken from the rounded net and rounded half up to the cent. A net of 42.50 at 19 % is
  // 8.075, which becomes 8.08. A net of 0.05 gives 0.0095, which becomes 0.01. A rate of 0.1 for
  // one quarter gives a net of 2.5 cents, billed as 3, with 1 cent of tax.
  const Json nearest19 = {{"roundingMode", "nearest"}, {"vatRate", 19}};
  const Json up19 = {{"roundingMode", "up"}, {"vatRate", 19}};
  // A quarter hour in ms, the unit that billed time is rounded to.
  const model::Ms q = 900000;
  // 7:30 + 7:29 sum to 14:59 before rounding, so both modes bill one quarter. Rounding up each
  // entry on its own would bill two. One quarter at 100 is 25.00 net, 4.75 VAT and 29.75 gross. On
  // its own, 7:29 is under half a quarter, so nearest bills nothing while up bills a full quarter.
  // 22:30 is exactly one and a half quarters, and nearest rounds it up to two. At 7 %, 1.5 h at
  // 33.33 is 49.995, billed as 50.00.
  const std::vector<PricingCase> cases = {
      {"7:30 + 7:29 nearest bills 15 min",
       {e(7.5, 0), e(7 + 29.0 / 60, 1)},
       nearest19,
       100,
       q,
       2500,
       475,
       2975,
       {q},
       {2500}},
      {"7:30 + 7:29 up bills 15 min",
       {e(7.5, 0), e(7 + 29.0 / 60, 1)},
       up19,
       100,
       q,
       2500,
       475,
       2975,
       {q},
       {2500}},
      {"7:29 alone nearest bills nothing",
       {e(7 + 29.0 / 60, 0)},
       nearest19,
       100,
       0,
       0,
       0,
       0,
       {0},
       {0}},
      {"7:29 alone up bills a quarter",
       {e(7 + 29.0 / 60, 0)},
       up19,
       100,
       q,
       2500,
       475,
       2975,
       {q},
       {2500}},
      {"22:30 nearest rounds half up",
       {e(22.5, 0)},
       nearest19,
       100,
       2 * q,
       5000,
       950,
       5950,
       {2 * q},
       {5000}},
      {"15:01 up takes the next quarter",
       {e(15 + 1.0 / 60, 0)},
       up19,
       100,
       2 * q,
       5000,
       950,
       5950,
       {2 * q},
       {5000}},
      {"net 100.00 at 19 %",
       {e(60, 0)},
       nearest19,
       100,
       4 * q,
       10000,
       1900,
       11900,
       {4 * q},
       {10000}},
      {"net 42.50 at 19 % is tax 8.08",
       {e(30, 0)},
       nearest19,
       85,
       2 * q,
       4250,
       808,
       5058,
       {2 * q},
       {4250}},
      {"net 0.05 at 19 % is tax 0.01", {e(15, 0)}, nearest19, 0.2, q, 5, 1, 6, {q}, {5}},
      {"a half cent net rounds up", {e(15, 0)}, nearest19, 0.1, q, 3, 1, 4, {q}, {3}},
      {"7 %", {e(90, 0)}, {{"vatRate", 7}}, 33.33, 6 * q, 5000, 350, 5350, {6 * q}, {5000}},
      {"small business carries no tax",
       {e(60, 0)},
       {{"smallBusiness", true}, {"vatRate", 19}},
       100,
       4 * q,
       10000,
       0,
       10000,
       {4 * q},
       {10000}},
      {"50 and 40 min share six quarters 3 : 3",
       {e(50, 0, "design"), e(40, 1, "build")},
       nearest19,
       100,
       6 * q,
       15000,
       2850,
       17850,
       {3 * q, 3 * q},
       {7500, 7500}},
      {"positions by first appearance, the net by billable share",
       {e(20, 0, "build"), e(70, 1, "design"), e(10, 2, "build"), e(5, 3)},
       nearest19,
       99.99,
       7 * q,
       17498,
       3325,
       20823,
       {2 * q, 5 * q, 0},
       {4999, 12499, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case reloads the workspace and then sets its own rate on project p.
    load(workspace(c.entries, c.company));
    tracker_->change([&](model::State& s) { s.projects[0].hourlyRate = c.rate; });
    // previewInvoice prices the open entries without storing anything.
    const auto invoice = invoicing::previewInvoice(state(), request());
    EXPECT_EQ(invoice.billableMs, c.billableMs);
    EXPECT_EQ(invoice.netTotal, c.net);
    EXPECT_EQ(invoice.vatAmount, c.vat);
    EXPECT_EQ(invoice.grossTotal, c.gross);
    // Groups appear in order of first appearance. In the last case, build 30, design 70 and no
    // activity 5 minutes share 7 quarters as 2, 4.67 and 0.33. Floors 2, 4 and 0 leave one
    // quarter, which goes to design's .67. The net of 174.98 (17498 cents) then splits 2:5 into
    // 4999 and 12499.
    std::vector<model::Ms> groupBillable;
    std::vector<Cents> groupNet;
    for (const auto& g : invoice.activityGroups) {
      groupBillable.push_back(g.billableMs);
      groupNet.push_back(g.netAmount);
    }
    EXPECT_EQ(groupBillable, c.groupBillableMs);
    EXPECT_EQ(groupNet, c.groupNet);
  }
}

TEST_F(InvoicePricing, StoredRecordKeepsTheFieldsAndOrder) {
  // Entry a has an activity and b has an empty note. nb is non-billable, so it stays off the
  // invoice.
  load(workspace({entryJson("a", 30, 1, "design"), entryJson("b", 45, 0, nullptr, {{"note", ""}}),
                  entryJson("nb", 60, 2, nullptr, {{"billable", false}})},
                 {{"vatRate", 19}}));
  tracker_->change([](model::State& s) { s.projects[0].hourlyRate = 85; });
  const auto created = create();
  const auto record = state().invoices.at(0).json();
  std::vector<std::string> names;
  for (const auto& [name, value] : record.items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"id",
                                             "seq",
                                             "number",
                                             "projectId",
                                             "projectName",
                                             "issueDate",
                                             "serviceFrom",
                                             "serviceTo",
                                             "hourlyRate",
                                             "smallBusiness",
                                             "vatRate",
                                             "roundingMode",
                                             "totalDurationMs",
                                             "billableMs",
                                             "billableHours",
                                             "netTotal",
                                             "vatAmount",
                                             "grossTotal",
                                             "status",
                                             "canceledAt",
                                             "sentAt",
                                             "paymentTermDays",
                                             "invoiceInlineItemLimit",
                                             "company",
                                             "customer",
                                             "lineItems",
                                             "activityGroups",
                                             "entryIds",
                                             "createdAt"}));
  // 75 billable minutes are 1.25 h, which at 85 per hour is a net of 106.25 and a gross of 126.44.
  EXPECT_EQ(record["netTotal"], 106.25);
  EXPECT_EQ(record["vatAmount"], 20.19);  // 20.1875
  EXPECT_EQ(record["grossTotal"], 126.44);
  EXPECT_EQ(record["billableHours"], 1.25);
  EXPECT_EQ(record["status"], "issued");
  // b comes before a, following entryJson's third argument rather than the order the entries were
  // listed in.
  EXPECT_EQ(record["entryIds"], Json({"b", "a"}));
  EXPECT_EQ(record["serviceFrom"], kStart);
  // The service period spans only the billed entries, b at kStart and a one hour later.
  EXPECT_EQ(record["serviceTo"], kStart + 3600000);
  // The position without an activity is described as "Work time". Groups are keyed by activity id
  // when there is one, as "id:design" shows, and otherwise by name, as "name:no activity" shows.
  EXPECT_EQ(record["lineItems"][0]["description"], "Work time");
  EXPECT_EQ(record["lineItems"][0]["activityId"], nullptr);
  EXPECT_EQ(record["lineItems"][1]["activityName"], "Design");
  EXPECT_EQ(record["lineItems"][1]["hours"], 0.5);
  EXPECT_EQ(record["activityGroups"][0]["groupId"], "name:no activity");
  EXPECT_EQ(record["activityGroups"][1]["groupId"], "id:design");
  EXPECT_EQ(record["customer"]["name"], "Acme GmbH");
  EXPECT_EQ(record["company"]["name"], "Studio Nord");
  EXPECT_EQ(record["createdAt"], record["issueDate"]);
  // Reading the record back and serialising it must reproduce it exactly, key order included. The
  // created Invoice must serialise to the same record.
  EXPECT_EQ(invoicing::toJson(invoicing::invoiceFromJson(record)), record);
  EXPECT_EQ(invoicing::toJson(created), record);
}

TEST(InvoiceShareOut, LargestRemaindersAddUpAndNeverDivideByZero) {
  struct Case {
    std::int64_t units;
    std::vector<std::int64_t> weights, shares;
  };
  // 6 over 50:40 gives 3.33 and 2.67; the floors 3 and 2 leave one unit, which goes to the larger
  // fraction, giving 3:3. 100 over 1:2:3 gives 16.67, 33.33 and 50, so the spare unit lifts the
  // first share to 17. All-zero weights split the units equally, and 7 over 0:3 goes entirely to
  // the second part.
  for (const auto& c : std::vector<Case>{
           {6, {50, 40}, {3, 3}},
           {1, {1, 1, 1}, {1, 0, 0}},  // equal fractions: the earlier part
           {2, {1, 1, 1}, {1, 1, 0}},
           {10, {0, 0}, {5, 5}},  // 0 over 0 hours: equal parts
           {0, {0, 0}, {0, 0}},
           {7, {0, 3}, {0, 7}},
           {100, {1, 2, 3}, {17, 33, 50}},
       }) {
    EXPECT_EQ(invoicing::shareOut(c.units, c.weights), c.shares) << c.units;
  }
}

class InvoiceRefusals : public InvoicingTest {};

TEST_F(InvoiceRefusals, RefusedCreateChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(model::State&)> setUp;
    std::string project;
    std::string key;
  };
  // Project q has no customer. The last case locks a to another invoice and makes b non-billable,
  // so no open billable time remains.
  const std::vector<Case> cases = {
      {"unknown project", [](model::State&) {}, "nope", "errors.projectNotFound"},
      {"blank company name", [](model::State& s) { s.company.name = " "; }, "p",
       "errors.companyRequired"},
      {"blank address", [](model::State& s) { s.company.address = "\n"; }, "p",
       "errors.companyRequired"},
      {"zero-rate project", [](model::State& s) { s.projects[0].hourlyRate = 0; }, "p",
       "errors.rateMissing"},
      {"no customer", [](model::State&) {}, "q", "errors.invoiceCustomerMissing"},
      {"only locked and non-billable time",
       [](model::State& s) {
         s.entries[0].invoiced = true;
         s.entries[0].invoiceId = "old";
         s.entries[1].billable = false;
       },
       "p", "errors.noOpenEntries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both entries are 30 minutes in project p, and each case reloads them so setups never
    // accumulate.
    load(workspace({entryJson("a", 30, 0), entryJson("b", 30, 1)}));
    tracker_->change(c.setUp);
    expectRefused([&] { create(c.project); }, c.key);
  }
}

class InvoiceNumbering : public InvoicingTest {};

TEST_F(InvoiceNumbering, NextFreeNumberPerPrefix) {
  // Stored numbers are 0001 and 0002 without a prefix, plus A-0009.
  const Json stored = {{{"id", "i1"}, {"number", "0001"}},
                       {{"id", "i2"}, {"number", "0002"}},
                       {{"id", "i3"}, {"number", "A-0009"}}};
  struct Case {
    const char* prefix;
    std::int64_t next;
    std::int64_t seq;
    const char* number;
  };
  // As these cases trace, the issued seq is the larger of the setting and one past the highest
  // stored number with the same prefix. No prefix gives 3 after 0002, A- gives 10 after A-0009,
  // and B- has no stored numbers so it takes the setting. Numbers pad to four digits, and a longer
  // seq such as 12345 is written in full.
  for (const auto& c : std::vector<Case>{{"", 1, 3, "0003"},
                                         {"A-", 1, 10, "A-0010"},
                                         {"B-", 1, 1, "B-0001"},
                                         {"B-", 7, 7, "B-0007"},  // a gap the user chose
                                         {"2026-", 12345, 12345, "2026-12345"}}) {
    SCOPED_TRACE(c.prefix);
    load(workspace({entryJson("a", 30, 0)},
                   {{"invoiceNumberPrefix", c.prefix}, {"nextInvoiceNumber", c.next}}, stored));
    const auto invoice = create();
    EXPECT_EQ(invoice.seq, c.seq);
    EXPECT_EQ(invoice.number, c.number);
    // After creation, the setting points one past the issued seq.
    EXPECT_EQ(state().company.nextInvoiceNumber, c.seq + 1);
  }
}

TEST_F(InvoiceNumbering, NumberTakenAfterLoadIsNeverIssuedAgain) {
  load(workspace({entryJson("a", 30, 0)}, {{"nextInvoiceNumber", 2}},
                 {{{"id", "old"}, {"number", "0005"}, {"status", "canceled"}}}));
  // The canceled 0005 still holds its number, so with the setting at 2 the next number is 0006.
  EXPECT_EQ(invoicing::previewInvoice(state(), request()).number, "0006");
  // Lowered behind the store's back: the stored numbers still win.
  tracker_->change([](model::State& s) { s.company.nextInvoiceNumber = 1; });
  EXPECT_EQ(create().number, "0006");
}

TEST_F(InvoiceNumbering, PrefixChangeAndBack) {
  load(workspace({entryJson("a", 30, 0), entryJson("b", 30, 1)}, {{"invoiceNumberPrefix", "A-"}}));
  EXPECT_EQ(create().number, "A-0001");
  tracker_->change([](model::State& s) {
    s.company.invoiceNumberPrefix = "B-";
    s.company.nextInvoiceNumber = 1;
    // A copy of entry a with a new id and its invoice lock cleared gives the next create an open
    // entry to bill.
    s.entries.push_back(s.entries[0]);
    s.entries.back().id = "c";
    s.entries.back().invoiced = false;
    s.entries.back().invoiceId.reset();
  });
  EXPECT_EQ(create().number, "B-0001");
  tracker_->change([](model::State& s) {
    s.company.invoiceNumberPrefix = "A-";
    s.company.nextInvoiceNumber = 1;
    s.entries.push_back(s.entries[0]);
    s.entries.back().id = "d";
    s.entries.back().invoiced = false;
    s.entries.back().invoiceId.reset();
  });
  // Back on A- with the setting at 1, the stored A-0001 pushes the number to A-0002.
  EXPECT_EQ(create().number, "A-0002");
}

TEST_F(InvoiceNumbering, DiscardGivesTheNumberBack) {
  load(workspace({entryJson("a", 30, 0)}, {{"nextInvoiceNumber", 5}}));
  const auto first = create();
  ASSERT_EQ(first.seq, 5);
  ASSERT_EQ(state().company.nextInvoiceNumber, 6);
  // Discarding the latest invoice removes it entirely, releases its entries and lowers
  // nextInvoiceNumber back to its seq. Its number is then issued again under a new id.
  invoicing::discardInvoice(ctx(), first.id, true);
  EXPECT_EQ(state().company.nextInvoiceNumber, 5);
  EXPECT_TRUE(state().invoices.empty());
  EXPECT_FALSE(storedEntry(state(), "a").invoiced);
  const auto again = create();
  EXPECT_EQ(again.number, "0005");
  EXPECT_NE(again.id, first.id);

  // After the prefix changed, the setting is left alone.
  tracker_->change([](model::State& s) {
    s.company.invoiceNumberPrefix = "X-";
    s.company.nextInvoiceNumber = 6;
  });
  invoicing::discardInvoice(ctx(), again.id, true);
  EXPECT_EQ(state().company.nextInvoiceNumber, 6);
  EXPECT_EQ(state().company.invoiceNumberPrefix, "X-");
}

class InvoiceLifecycle : public InvoicingTest {
 protected:
  void SetUp() override {
    InvoicingTest::SetUp();
    // Entries a (30 min) and b (45 min) belong to p, and q1 (60 min) to q.
    load(workspace({entryJson("a", 30, 0), entryJson("b", 45, 1),
                    entryJson("q1", 60, 2, nullptr, {{"projectId", "q"}})}));
    // The listener is installed after load and the list is cleared, so only changes made by the
    // test body are recorded.
    changes_.clear();
    store::TrackerListeners listeners;
    listeners.changed = [this](const store::StateChange& c) { changes_.push_back(c.changes); };
    tracker_->setListeners(std::move(listeners));
  }
  std::vector<store::Changes> changes_;
};

TEST_F(InvoiceLifecycle, CreateLocksTheEntriesInTheSameChange) {
  const auto invoice = create();
  // A single change event carries the new invoice, the locks on a and b, and the company, whose
  // next number moved. q1 in the other project stays open.
  ASSERT_EQ(changes_.size(), 1u);
  const auto& changed = changes_[0];
  EXPECT_TRUE(changed.touches("company"));
  ASSERT_NE(changed.ids("invoices"), nullptr);
  EXPECT_EQ(*changed.ids("invoices"), store::Changes::IdSet({invoice.id}));
  ASSERT_NE(changed.ids("entries"), nullptr);
  EXPECT_EQ(*changed.ids("entries"), store::Changes::IdSet({"a", "b"}));
  const auto s = state();
  EXPECT_TRUE(storedEntry(s, "a").invoiced);
  EXPECT_EQ(storedEntry(s, "b").invoiceId, invoice.id);
  EXPECT_FALSE(storedEntry(s, "q1").invoiced);
  ASSERT_EQ(heard("invoice:created").size(), 1u);
  EXPECT_EQ(heard("invoice:created")[0]["invoice"]["number"], invoice.number);
  // The locked entries refuse a second invoice.
  expectRefused([&] { create(); }, "errors.noOpenEntries");
}

TEST_F(InvoiceLifecycle, SelectionLimitsTheInvoice) {
  auto selected = request();
  // The selection names q1 from another project, but only b ends up on p's invoice, and a stays
  // open.
  selected.entryIds.emplace(std::set<std::string, std::less<>>{"b", "q1"});
  const auto invoice = invoicing::createInvoice(ctx(), selected).value;
  EXPECT_EQ(invoice.entryIds, std::vector<std::string>{"b"});
  EXPECT_FALSE(storedEntry(state(), "a").invoiced);
}

TEST_F(InvoiceLifecycle, PreviewStoresNothing) {
  // The serialised state must be identical before and after the preview, and no change event may
  // fire.
  const auto before = model::serializeState(state());
  const auto preview = invoicing::previewInvoice(state(), request());
  // The preview's id is built from the project id and its status is draft. It shows the next
  // number, 0001, without taking it.
  EXPECT_EQ(invoicing::toJson(preview)["id"], "invoice-preview-p");
  EXPECT_EQ(invoicing::toJson(preview)["preview"], true);
  EXPECT_EQ(invoicing::toJson(preview)["status"], "draft");
  EXPECT_EQ(preview.number, "0001");
  EXPECT_EQ(model::serializeState(state()), before);
  EXPECT_TRUE(changes_.empty());
}

TEST_F(InvoiceLifecycle, CancelReleasesEntriesAndKeepsTheNumber) {
  expectRefused([&] { invoicing::deleteInvoice(ctx(), "invoice-unknown"); },
                "errors.invoiceNotFound");
  const auto first = create();
  // Advancing the clock makes canceledAt differ from the creation time.
  clock_ += 1000;
  invoicing::deleteInvoice(ctx(), first.id);
  auto s = state();
  ASSERT_EQ(s.invoices.size(), 1u);
  const auto canceled = s.invoices[0].json();
  EXPECT_EQ(canceled["status"], "canceled");
  EXPECT_EQ(canceled["canceledAt"], clock_);
  EXPECT_FALSE(storedEntry(s, "a").invoiced);
  EXPECT_EQ(storedEntry(s, "a").invoiceId, std::nullopt);
  ASSERT_EQ(heard("invoice:deleted").size(), 1u);
  EXPECT_EQ(heard("invoice:deleted")[0]["invoiceId"], first.id);
  EXPECT_FALSE(heard("invoice:deleted")[0].contains("discarded"));
  expectRefused([&] { invoicing::deleteInvoice(ctx(), first.id); },
                "errors.invoiceAlreadyCanceled");
  // Unlike a discard, a canceled invoice keeps 0001, so the next invoice gets 0002.
  EXPECT_EQ(create().number, "0002");
}

TEST_F(InvoiceLifecycle, MarkSentOnceAndForever) {
  expectRefused([&] { invoicing::markInvoiceSent(ctx(), "nope", std::nullopt); },
                "errors.invoiceNotFound");
  const auto invoice = create();
  invoicing::markInvoiceSent(ctx(), invoice.id, 1234);
  // The second call leaves sentAt at the first timestamp.
  invoicing::markInvoiceSent(ctx(), invoice.id, 5678);
  EXPECT_EQ(state().invoices[0].json()["sentAt"], 1234);
  EXPECT_EQ(invoicing::displayStatus(state(), 0), "sent");
}

TEST_F(InvoiceLifecycle, DiscardBlockers) {
  // Giving q a customer lets it be invoiced, so p's invoice is the older one and q's the newest.
  tracker_->change([](model::State& s) { s.projects[1].customerId = "c1"; });
  const auto older = create("p");
  clock_ += 1000;
  const auto newer = create("q");
  struct Case {
    const char* name;
    std::string id;
    std::function<void(model::State&)> setUp;
    std::optional<std::string> blocker;
  };
  // Returns a setUp that writes a dunning record under the key invoice-x. The change below copies
  // that record to the newer invoice's id.
  const auto dunning = [](Json record) {
    return [record](model::State& s) {
      s.plugins.settings["tikranext.dunning"]["records"]["invoice-x"] = record;
    };
  };
  // An older invoice is blocked as not the latest. A paid date blocks as paid, and a reminder
  // level or any history blocks as reminder. The newest invoice with no record has no blocker.
  const std::vector<Case> cases = {
      {"older", older.id, [](model::State&) {}, "notLatest"},
      {"newest", newer.id, [](model::State&) {}, std::nullopt},
      {"paid", newer.id, dunning({{"paidDate", "2026-07-01"}}), "paid"},
      {"reminded", newer.id, dunning({{"paidDate", nullptr}, {"level", 1}}), "reminder"},
      {"history", newer.id, dunning({{"history", {1}}}), "reminder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The state is captured before each case and restored after it, so dunning records do not leak
    // into the next case.
    const auto before = state();
    tracker_->change([&, newerId = newer.id](model::State& s) {
      c.setUp(s);
      if (s.plugins.settings.contains("tikranext.dunning")) {
        auto& records = s.plugins.settings["tikranext.dunning"]["records"];
        records[newerId] = records["invoice-x"];
      }
    });
    const auto index = *invoicing::findInvoice(state(), c.id);
    EXPECT_EQ(invoicing::discardBlocker(state(), index), c.blocker);
    if (c.blocker) {
      expectRefused([&] { invoicing::discardInvoice(ctx(), c.id, true); },
                    "errors.invoiceCannotDiscard");
    }
    tracker_->change([before](model::State& s) { s = before; });
  }
  // Even with no blocker, a discard called with false is refused.
  expectRefused([&] { invoicing::discardInvoice(ctx(), newer.id, false); },
                "errors.invoiceCannotDiscard");
  invoicing::markInvoiceSent(ctx(), newer.id, std::nullopt);
  // Marking the newest invoice sent gives it the sent blocker, while the older one stays blocked
  // as not the latest.
  EXPECT_EQ(invoicing::discardBlocker(state(), 1), "sent");
  EXPECT_EQ(invoicing::discardBlocker(state(), 0), "notLatest");
}

}  // namespace
}  // namespace tikra::testing
