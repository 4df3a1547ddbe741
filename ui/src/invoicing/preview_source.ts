// What a preview pane shows: a stored invoice, or the draft of the invoice a project's open time
// would give (nothing stored, no number used).
export type PreviewSource =
  | { kind: "stored"; invoiceId: string; number: string }
  | { kind: "draft"; projectId: string; entryIds?: string[] };

export function sameSource(
  a: PreviewSource | null,
  b: PreviewSource | null,
): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}
