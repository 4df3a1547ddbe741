// Serve mode's printing: the browser opens the PDF in a tab of its own, whose PDF viewer prints.
const PDF_URL_LIFETIME_MS = 60000;

export function openPdfInBrowser(contentBase64: string) {
  const binary = atob(contentBase64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  const url = URL.createObjectURL(
    new Blob([bytes], { type: "application/pdf" }),
  );
  window.open(url, "_blank", "noopener");
  setTimeout(() => URL.revokeObjectURL(url), PDF_URL_LIFETIME_MS);
}
