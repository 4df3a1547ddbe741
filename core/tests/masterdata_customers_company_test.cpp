/*
 * Tests the customer, company and settings operations on documents loaded into the master-data
 * fixture. Each operation is checked through the state read back afterwards, the notice key it
 * returns and the events heard on the hook bus. Each test calls load first, so it starts from a
 * known document; customerWithProjects and withInvoices supply those documents. Refusals are
 * checked with expectRefused, which takes the expected error key and, where given, its parameters.
 */
#include <gtest/gtest.h>

#include "core/masterdata/company_settings.h"
#include "core/masterdata/customers.h"
#include "core/masterdata/queries.h"
#include "core/tests/helpers/masterdata_fixture.h"

namespace tikra::masterdata {
namespace {

using model::Json;

class CustomersCompanyTest : public testing::MasterDataTest {};

// Two customers: c1 has every text member set and c2 has only a name. c1 owns p1 and p2 and c2
// owns p3, so deleting c1 shows which projects lose their customer.
Json customerWithProjects() {
  return {{"customers",
           {{{"id", "c1"}, {"name", "ACME"}, {"email", "a@acme.test"}, {"number", "K-1"}},
            {{"id", "c2"}, {"name", "Other"}}}},
          {"projects",
           {{{"id", "p1"}, {"name", "One"}, {"customerId", "c1"}},
            {{"id", "p2"}, {"name", "Two"}, {"customerId", "c1"}},
            {{"id", "p3"}, {"name", "Three"}, {"customerId", "c2"}}}}};
}

TEST_F(CustomersCompanyTest, AddCustomerTrimsAllButTheAddress) {
  load(customerWithProjects());
  // A name of only spaces counts as blank after trimming, so it is refused before anything is
  // added.
  expectRefused([&] { addCustomer(ctx(), {{"name", "  "}}); }, "errors.customerNameRequired");
  const auto outcome = addCustomer(ctx(), {{"name", " Beta GmbH "},
                                           {"address", "  Street 1\nTown  "},
                                           {"email", " x@beta.test "},
                                           {"number", " 42 "}});
  EXPECT_EQ(outcome.notice.key, "app.notices.customerCreated");
  const auto after = state();
  const auto& added = after.customers.back();
  EXPECT_EQ(added.name, "Beta GmbH");
  // The address keeps its leading and trailing spaces and its line break, unlike the other
  // members, which are trimmed.
  EXPECT_EQ(added.address, "  Street 1\nTown  ");
  EXPECT_EQ(added.email, "x@beta.test");
  EXPECT_EQ(added.number, "42");
  EXPECT_EQ(added.createdAt, kNow);
  // rfind at position 0 checks only that the generated id starts with customer-.
  EXPECT_EQ(added.id.rfind("customer-", 0), 0u);
  const auto events = heard("customer:changed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["action"], "created");
  EXPECT_EQ(events[0]["customerId"], added.id);
}

TEST_F(CustomersCompanyTest, UpdateCustomerAppliesOnlyStrings) {
  load(customerWithProjects());
  expectRefused([&] { updateCustomer(ctx(), "zz", {{"name", "X"}}); }, "errors.customerNotFound");
  expectRefused(
      [&] {
        updateCustomer(ctx(), "c1", {{"name", ""}});
      },
      "errors.customerNameRequired");
  // A number and a null are not strings, so name and email keep their loaded values. The string
  // number is trimmed and applied.
  updateCustomer(ctx(), "c1", {{"name", 5}, {"email", nullptr}, {"number", " K-2 "}});
  const auto after = state();
  const auto& customer = after.customers[0];
  EXPECT_EQ(customer.name, "ACME");
  EXPECT_EQ(customer.email, "a@acme.test");
  EXPECT_EQ(customer.number, "K-2");
  EXPECT_EQ(heard("customer:changed").at(0)["action"], "updated");
}

TEST_F(CustomersCompanyTest, DeletingACustomerKeepsItsProjectsWithoutCustomer) {
  load(customerWithProjects());
  const auto outcome = deleteCustomer(ctx(), "c1");
  EXPECT_EQ(outcome.value.name, "ACME");
  EXPECT_EQ(outcome.notice.key, "app.notices.customerDeleted");
  const auto now = state();
  ASSERT_EQ(now.customers.size(), 1u);
  ASSERT_EQ(now.projects.size(), 3u);
  // Projects of the deleted customer stay in place with customerId cleared; they are not removed.
  EXPECT_FALSE(now.projects[0].customerId);
  EXPECT_FALSE(now.projects[1].customerId);
  EXPECT_EQ(now.projects[2].customerId, "c2");
  EXPECT_EQ(heard("customer:changed").at(0)["action"], "deleted");
  // A second delete of the same id is refused because the customer is already gone.
  expectRefused([&] { deleteCustomer(ctx(), "c1"); }, "errors.customerNotFound");
}

// i1 uses the company prefix RE- with number 7 and is canceled. i2 uses another prefix, AB-, with
// number 100.
Json withInvoices() {
  return {{"company", {{"invoiceNumberPrefix", "RE-"}, {"nextInvoiceNumber", 3}}},
          {"invoices",
           {{{"id", "i1"}, {"number", "RE-0007"}, {"status", "canceled"}},
            {{"id", "i2"}, {"number", "AB-0100"}}}}};
}

TEST_F(CustomersCompanyTest, SaveCompanyRefusesANumberThatIsAlreadyUsed) {
  load(withInvoices());
  // The state reports 8 instead of the stored 3, which is one past RE-0007. That invoice counts
  // even though it is canceled.
  ASSERT_EQ(state().company.nextInvoiceNumber, 8);
  struct Case {
    Json changes;
    int min;  // 0: accepted
  };
  // The minimum is one past the highest number already used with the prefix in effect. That gives
  // 8 for RE- from RE-0007 and 101 for AB- from AB-0100. NEW- has no invoices, so 1 is accepted. A
  // prefix sent in the same change decides which invoices count.
  const std::vector<Case> cases = {
      {{{"nextInvoiceNumber", 5}}, 8},
      {{{"nextInvoiceNumber", 7}, {"name", "Mine"}}, 8},
      {{{"invoiceNumberPrefix", "AB-"}, {"nextInvoiceNumber", 50}}, 101},
      {{{"nextInvoiceNumber", 8}}, 0},
      {{{"invoiceNumberPrefix", "NEW-"}, {"nextInvoiceNumber", 1}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changes.dump());
    // Each case reloads, since an accepted save would change the company for the cases after it.
    load(withInvoices());
    if (c.min) {
      expectRefused([&] { saveCompany(ctx(), c.changes); }, "errors.invoiceNumberTooLow",
                    {{"min", c.min}});
    } else {
      EXPECT_EQ(saveCompany(ctx(), c.changes).notice.key, "app.notices.companySaved");
    }
  }
}

TEST_F(CustomersCompanyTest, SaveCompanyMergesAndNormalises) {
  load(withInvoices());
  const auto saved = saveCompany(ctx(), {{"name", "  Studio  "},
                                         {"vatRate", "7"},
                                         {"currency", "USD"},
                                         {"invoiceInlineItemLimit", 12},
                                         {"nextInvoiceNumber", 12}})
                         .value;
  const auto company = state().company;
  EXPECT_EQ(company.name, "Studio");
  EXPECT_EQ(company.vatRate, 7) << "a numeric text reads as its number";
  EXPECT_EQ(company.invoiceInlineItemLimit, 12);
  EXPECT_EQ(company.currency, model::Currency::Usd);
  EXPECT_EQ(company.invoiceNumberPrefix, "RE-") << "members not sent stay";
  EXPECT_EQ(company.nextInvoiceNumber, 12);
  // The returned company matches the stored one member for member, compared through their JSON
  // forms.
  EXPECT_EQ(model::toJson(saved), model::toJson(company));
  const auto events = heard("settings:changed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["company"]["name"], "Studio");
  // A company save announces only the company in its settings:changed event, not the settings.
  EXPECT_FALSE(events[0].contains("settings"));
}

TEST_F(CustomersCompanyTest, SaveSettingsMergesAndNormalises) {
  // Only idleNudgeMinutes is stored beforehand, so its survival below shows that the save merges
  // instead of replacing.
  load({{"settings", {{"idleNudgeMinutes", 30}}}});
  // backupReminderDays arrives as the text "30" and must be stored as the number 30.
  const auto outcome =
      saveSettings(ctx(), {{"backupReminderDays", "30"}, {"headerClockStyle", "digital"}});
  EXPECT_EQ(outcome.notice.key, "app.notices.settingsSaved");
  const auto settings = state().settings;
  EXPECT_EQ(settings.backupReminderDays, 30);
  EXPECT_EQ(settings.headerClockStyle, model::HeaderClockStyle::Digital);
  EXPECT_EQ(settings.idleNudgeMinutes, 30);
  EXPECT_EQ(heard("settings:changed").at(0)["settings"]["backupReminderDays"], 30);
}

}  // namespace
}  // namespace tikra::masterdata
