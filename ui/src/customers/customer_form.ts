// The customer form's fields and what saving them changes. The core trims name, email and
// number and keeps the address as typed, so only a difference that survives that counts.
import type { Customer, CustomerFields } from "../bridge/masterdata_api";

export type CustomerForm = Required<CustomerFields>;

const TRIMMED = ["name", "email", "number"] as const;

export function customerToForm(customer: Customer | null): CustomerForm {
  return {
    name: customer?.name ?? "",
    address: customer?.address ?? "",
    email: customer?.email ?? "",
    number: customer?.number ?? "",
  };
}

// The members to send for `customer` (all of them for a new one).
export function customerChanges(
  customer: Customer | null,
  form: CustomerForm,
): Partial<CustomerFields> {
  if (customer === null) return { ...form };
  const changes: Partial<CustomerFields> = {};
  for (const key of TRIMMED) {
    if (form[key].trim() !== customer[key]) changes[key] = form[key];
  }
  if (form.address !== customer.address) changes.address = form.address;
  return changes;
}
