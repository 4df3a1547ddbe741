// The figures the invoicing views show: the panel's blocker order and selection counts, the
// sender every document of an invoice names, and the lists of invoices and billing projects.
#include <gtest/gtest.h>

#include <functional>

#include "core/invoicing/bank_overlay.h"
#include "core/invoicing/invoice_lists.h"
#include "core/invoicing/invoice_panel.h"
#include "core/model/normalize.h"
#include "core/tests/invoicing_test_support.h"

namespace tikra::testing {
namespace {

using model::Json;

// Fixture whose panel() builds the invoice panel view from the current state. By default it uses
// project "p" with no explicit entry selection.
class InvoiceViews : public InvoicingTest {
 protected:
  Json panel(std::optional<std::string_view> projectId = "p",
             std::optional<std::set<std::string, std::less<>>> ids = std::nullopt) const {
    return invoicing::invoicePanel(state(), projectId, ids);
  }
};

// Each case starts from a fresh workspace with one 30-minute entry, changes the state, and reads
// the blocker the panel reports. canCreate must be true exactly when there is no blocker, while
// canPreview is checked separately.
TEST_F(InvoiceViews, TheFirstBlockerInItsOrder) {
  struct Case {
    const char* name;
    std::function<void(model::State&)> setUp;
    std::optional<std::string_view> project;
    Json blocker;
    bool canPreview;
  };
  const auto noCustomer = [](model::State& s) { s.projects[0].customerId.reset(); };
  const auto blankIban = [](model::State& s) { s.company.iban = " "; };
  const auto noEntries = [](model::State& s) { s.entries.clear(); };
  // Cases stack several missing settings to show the order in which they are reported: company
  // first, then bank, then customer (customerSetup when no customers exist at all), then rate,
  // then entries.
  const std::vector<Case> cases = {
      {"ready", [](model::State&) {}, "p", nullptr, true},
      {"no project", [](model::State&) {}, std::nullopt, "selectProject", false},
      {"unknown project", [](model::State&) {}, "gone", "selectProject", false},
      {"company before everything",
       [&](model::State& s) {
         s.company.address = "";
         blankIban(s);
         noCustomer(s);
         noEntries(s);
       },
       "p", "company", false},
      {"bank before customer",
       [&](model::State& s) {
         // With both the bank details and the customer missing, the bank is reported.
         blankIban(s);
         noCustomer(s);
       },
       "p", "bank", false},
      {"a blank IBAN still previews", blankIban, "p", "bank", true},
      {"customer, customers exist",
       [&](model::State& s) {
         // The zero rate shows that a missing customer is reported ahead of a missing rate.
         noCustomer(s);
         s.projects[0].hourlyRate = 0;
       },
       "p", "customer", false},
      {"customer setup, no customers at all",
       [&](model::State& s) {
         noCustomer(s);
         s.customers.clear();
       },
       "p", "customerSetup", false},
      {"rate before entries",
       [&](model::State& s) {
         // A zero rate is reported ahead of an empty entry list.
         s.projects[0].hourlyRate = 0;
         noEntries(s);
       },
       "p", "rate", false},
      {"entries", noEntries, "p", "entries", false},
  };
  for (const auto& c : cases) {
    // load replaces the whole state on every pass, so one case's setUp never carries into the
    // next.
    load(workspace({entryJson("a", 30, 0)}));
    tracker_->change([&](model::State& s) { c.setUp(s); });
    const auto view = panel(c.project);
    EXPECT_EQ(view["blocker"], c.blocker) << c.name;
    EXPECT_EQ(view["canCreate"], c.blocker.is_null()) << c.name;
    EXPECT_EQ(view["canPreview"], c.canPreview) << c.name;
  }
}

TEST_F(InvoiceViews, ASelectionCountsWhatItBillsAndWhatItLeavesOut) {
  // Entry c is non-billable, and d is billable but left out of the selection below.
  load(workspace({entryJson("a", 30, 0), entryJson("b", 45, 1),
                  entryJson("c", 60, 2, nullptr, {{"billable", false}}), entryJson("d", 15, 3)}));
  // Selecting a, b and c counts a and b as open billable time, 30 + 45 = 75 minutes, and c as 60
  // non-billable minutes. Without a selection, all three billable entries a, b and d count.
  const auto view = panel("p", std::set<std::string, std::less<>>{"a", "b", "c"});
  EXPECT_EQ(view["openBillableCount"], 2);
  EXPECT_EQ(view["openNonBillableCount"], 1);
  EXPECT_EQ(view["openBillableMs"], 75 * kMinute);
  EXPECT_EQ(view["nonBillableOpenMs"], 60 * kMinute);
  EXPECT_EQ(panel()["openBillableCount"], 3);
}

TEST(DocumentCompany, LaysTheCurrentBankDetailsOverTheInvoicesCopy) {
  const Json snapshot = {{"name", "Studio Nord"},
                         {"bank", "Old Bank"},
                         {"iban", "DE00 OLD"},
                         {"bic", "OLDBIC"},
                         {"currency", "USD"}};
  struct Case {
    const char* name;
    Json current;
    Json snapshot;
    Json expected;
  };
  // Non-blank bank, IBAN and BIC from the current settings replace the copy's; blank ones leave
  // the copy's values. The copy's currency wins when present, and the current one is used only
  // when the copy has none.
  const std::vector<Case> cases = {
      {"corrected details win",
       {{"bank", "New Bank"}, {"iban", "DE89370400440532013000"}, {"bic", "NEWBIC"}},
       snapshot,
       {{"name", "Studio Nord"},
        {"bank", "New Bank"},
        {"iban", "DE89370400440532013000"},
        {"bic", "NEWBIC"},
        {"currency", "USD"}}},
      {"blank current details keep the copy's",
       {{"bank", " "}, {"iban", ""}, {"currency", "EUR"}},
       snapshot,
       snapshot},
      {"only the IBAN corrected",
       {{"iban", "DE02120300000000202051"}},
       snapshot,
       {{"name", "Studio Nord"},
        {"bank", "Old Bank"},
        {"iban", "DE02120300000000202051"},
        {"bic", "OLDBIC"},
        {"currency", "USD"}}},
      {"a copy without currency takes the current one",
       {{"currency", "USD"}},
       {{"name", "Studio Nord"}},
       {{"name", "Studio Nord"}, {"currency", "USD"}}},
      {"no copy at all", {{"iban", "DE1"}}, nullptr, {{"iban", "DE1"}, {"currency", "EUR"}}},
  };
  for (const auto& c : cases) {
    // In the last case, EUR appears in neither input, so it comes from normalizeCompany filling
    // the current company.
    const auto current = model::normalizeCompany(&c.current);
    EXPECT_EQ(invoicing::documentCompany(c.snapshot, current), c.expected) << c.name;
  }
}

TEST_F(InvoiceViews, TheListsShowEveryInvoiceAndEveryProject) {
  // Project q holds only a non-billable entry and is archived below, while the single invoice is
  // created for p.
  load(workspace({entryJson("a", 30, 0), entryJson("b", 45, 1),
                  entryJson("q1", 60, 2, nullptr, {{"projectId", "q"}, {"billable", false}})}));
  tracker_->change([](model::State& s) { s.projects[1].archived = true; });
  const auto invoice = create();
  const auto rows = invoicing::invoiceOverview(state());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["number"], invoice.number);
  EXPECT_EQ(rows[0]["projectName"], "Website");
  EXPECT_EQ(rows[0]["customerName"], "Acme GmbH");
  EXPECT_EQ(rows[0]["status"], "issued");
  EXPECT_EQ(rows[0]["discardBlocker"], nullptr);
  EXPECT_EQ(rows[0]["canMarkSent"], true);
  // The overview row and the panel's first invoice entry must be identical.
  EXPECT_EQ(rows[0], panel()["invoices"][0]);

  const auto projects = invoicing::billingProjects(state());
  ASSERT_EQ(projects.size(), 2u);
  EXPECT_EQ(projects[0]["invoiceCount"], 1);
  // After creation, p's entries are on the invoice, so p has no open billable time left.
  EXPECT_EQ(projects[0]["openBillableMs"], 0);
  // Only the first line of the customer's two-line address is shown.
  EXPECT_EQ(projects[0]["customerAddressLine"], "Weg 2");
  EXPECT_EQ(projects[1]["archived"], true);
  // Project q has no customer in this workspace, so its customer name is null.
  EXPECT_EQ(projects[1]["customerName"], nullptr);
  EXPECT_EQ(projects[1]["openBillableMs"], 0) << "non-billable time is not open billable time";
}

}  // namespace
}  // namespace tikra::testing
