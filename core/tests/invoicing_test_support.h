// The fixture of the invoicing tests: the master-data fixture (a live tracker over a real store,
// recorded hook events, a settable clock) with the invoice events recorded too, and a workspace
// that can be billed: company "Studio Nord" with an address, customer c1, project p (rate 100,
// customer c1), project q without customer, shared activities "design" and "build".
#pragma once

#include <string>
#include <vector>

#include "core/invoicing/invoices.h"
#include "core/tests/helpers/masterdata_fixture.h"

namespace tikra::testing {

class InvoicingTest : public MasterDataTest {
 protected:
  static constexpr model::Ms kMinute = 60000;
  static constexpr model::Ms kStart = 1780300800000;  // 2026-06-01T08:00:00Z

  void SetUp() override {
    MasterDataTest::SetUp();
    for (const char* name : {"invoice:created", "invoice:deleted"}) {
      hooks_.on(name, [this, name](const model::Json& payload) {
        heard_.push_back({name, payload});
      });
    }
    clock_ = kStart + 30 * 86400000LL;
  }

  // An entry of project p, `minutes` long (fractions for seconds), the n-th hour after kStart.
  static model::Json entryJson(std::string id, double minutes, int n,
                               model::Json activityId = nullptr, model::Json more = {}) {
    model::Json entry = {{"id", id},
                         {"projectId", "p"},
                         {"activityId", activityId},
                         {"startTime", kStart + n * 3600000LL},
                         {"durationMs", static_cast<model::Ms>(minutes * kMinute)},
                         {"note", "work " + id}};
    if (more.is_object()) entry.update(more);
    return entry;
  }

  static model::Json workspace(model::Json entries, model::Json company = {},
                               model::Json invoices = model::Json::array()) {
    model::Json companyJson = {{"name", "Studio Nord"},
                               {"address", "Hafenstr. 1\n20457 Hamburg"},
                               {"iban", "DE02120300000000202051"}};
    if (company.is_object()) companyJson.update(company);
    return {{"activityScope", "global"},
            {"customers", {{{"id", "c1"}, {"name", "Acme GmbH"}, {"address", "Weg 2"}}}},
            {"projects",
             {{{"id", "p"}, {"name", "Website"}, {"hourlyRate", 100}, {"customerId", "c1"}},
              {{"id", "q"}, {"name", "Shop"}, {"hourlyRate", 80}}}},
            {"activities",
             {{{"id", "design"}, {"name", "Design"}}, {{"id", "build"}, {"name", "Build"}}}},
            {"entries", std::move(entries)},
            {"invoices", std::move(invoices)},
            {"company", std::move(companyJson)}};
  }

  invoicing::BuildRequest request(std::string projectId = "p") const {
    invoicing::BuildRequest built;
    built.projectId = std::move(projectId);
    built.now = clock_;
    built.language = "en";
    return built;
  }

  invoicing::Invoice create(std::string projectId = "p") {
    return invoicing::createInvoice(ctx(), request(std::move(projectId))).value;
  }

  std::vector<invoicing::Invoice> storedInvoices() const {
    std::vector<invoicing::Invoice> invoices;
    for (const auto& record : state().invoices) {
      invoices.push_back(invoicing::invoiceFromJson(record.json()));
    }
    return invoices;
  }

  const model::Entry& storedEntry(const model::State& s, const std::string& id) const {
    for (const auto& e : s.entries) {
      if (e.id == id) return e;
    }
    throw std::logic_error("no entry " + id);
  }
};

}  // namespace tikra::testing
