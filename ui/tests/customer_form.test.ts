// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { Customer } from "../src/bridge/masterdata_api";
import {
  customerChanges,
  customerToForm,
} from "../src/customers/customer_form";

const stored: Customer = {
  id: "customer-1",
  name: "Acme",
  address: "Main Street 1\n12345 Town",
  email: "office@acme.test",
  number: "K-7",
  createdAt: 1,
};

describe("customerChanges", () => {
  it.each([
    ["nothing edited", {}, {}],
    ["padding the trimmed fields", { name: "  Acme ", number: " K-7" }, {}],
    ["a new name", { name: "Acme Ltd" }, { name: "Acme Ltd" }],
    [
      "a trailing line in the address",
      { address: "Main Street 1\n12345 Town\n" },
      { address: "Main Street 1\n12345 Town\n" },
    ],
    ["an emptied email", { email: "" }, { email: "" }],
  ])("sends %s as the changes", (_, edits, expected) => {
    const form = { ...customerToForm(stored), ...edits };
    expect(customerChanges(stored, form)).toEqual(expected);
  });

  it("sends every field for a new customer", () => {
    const form = { ...customerToForm(null), name: "New", email: "a@b.test" };
    expect(customerChanges(null, form)).toEqual({
      name: "New",
      address: "",
      email: "a@b.test",
      number: "",
    });
  });
});
