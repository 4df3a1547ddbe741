// Whether selected entries can be handed to invoicing, and why not. An invoice bills one
// project, so a selection is offered for invoicing only when every selected entry belongs to the
// same project and at least one of them is billable; otherwise the answer names the reason, so
// the view can say why instead of handing over entries that no invoice could take.

export interface HandOverRow {
  projectId: string;
  billable: boolean;
}

export type HandOver =
  | { ok: true; projectId: string }
  | { ok: false; reason: "empty" | "severalProjects" | "nothingBillable" };

export function invoiceHandOver(rows: readonly HandOverRow[]): HandOver {
  if (rows.length === 0) return { ok: false, reason: "empty" };
  const projectId = rows[0].projectId;
  if (rows.some((row) => row.projectId !== projectId))
    return { ok: false, reason: "severalProjects" };
  if (!rows.some((row) => row.billable))
    return { ok: false, reason: "nothingBillable" };
  return { ok: true, projectId };
}
