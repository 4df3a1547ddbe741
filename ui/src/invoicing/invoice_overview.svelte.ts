// Whether the invoice overview is open and the invoice it was opened for (selected, scrolled
// into view and flashed); opened from the header or from a row of the panel's invoices.
export const overviewOpening = $state({
  open: false,
  target: null as string | null,
  // Counts requests, so asking again for the same invoice flashes it again.
  request: 0,
});

export function openInvoiceOverview(invoiceId: string | null = null) {
  overviewOpening.target = invoiceId;
  overviewOpening.request += 1;
  overviewOpening.open = true;
}
