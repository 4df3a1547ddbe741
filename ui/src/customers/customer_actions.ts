// What the customers section asks of the host. Every change runs through runOperation, so its
// notice or refusal reaches the user; each function answers whether the change happened.
import {
  customerAdd,
  customerDelete,
  customerUpdate,
  type Customer,
  type CustomerFields,
} from "../bridge/masterdata_api";
import { confirmAction } from "../components/confirm.svelte";
import { t } from "../i18n";
import { runOperation } from "../notices/notices.svelte";

async function changed(call: () => Promise<unknown>): Promise<boolean> {
  return (await runOperation(call)) !== undefined;
}

export function addCustomer(fields: CustomerFields): Promise<boolean> {
  return changed(() => customerAdd(fields));
}

export function updateCustomer(
  id: string,
  changes: Partial<CustomerFields>,
): Promise<boolean> {
  return changed(() => customerUpdate(id, changes));
}

// Projects of the customer stay, without a customer; invoices keep their own copy.
export async function deleteCustomer(customer: Customer): Promise<boolean> {
  const confirmed = await confirmAction({
    title: t("customers.deleteTitle"),
    message: t("customers.deleteMessage", { name: customer.name }),
    confirmLabel: t("customers.deleteConfirm"),
    tone: "danger",
  });
  return confirmed && changed(() => customerDelete(customer.id));
}
