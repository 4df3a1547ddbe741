// The project list of the invoicing view of a billing-only workspace: the projects that are not
// archived, or still have open billable time or invoices, most open time first, then by name;
// and whether a typed hourly rate is a change worth saving.
import type { BillingProject } from "../bridge/invoicing_api";
import { parseDecimal } from "../projects/decimal_input";

export function billingList(
  projects: readonly BillingProject[],
  language: string,
): BillingProject[] {
  const byName = new Intl.Collator(language);
  return projects
    .filter(
      (project) =>
        !project.archived ||
        project.openBillableMs > 0 ||
        project.invoiceCount > 0,
    )
    .sort(
      (a, b) =>
        b.openBillableMs - a.openBillableMs || byName.compare(a.name, b.name),
    );
}

// The rate to save, or null when the text is no rate or the stored one.
export function changedRate(text: string, stored: number): number | null {
  const rate = parseDecimal(text);
  return typeof rate === "number" && rate !== stored ? rate : null;
}
