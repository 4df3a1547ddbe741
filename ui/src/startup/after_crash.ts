// The window reloads the page after the process that renders it crashed, and marks the address
// with `after-crash`: `reloaded` — the app starts as usual and tells the user what happened;
// `repeated` — the second crash within a minute: the page shows the error screen instead of
// starting the app into the same fault again.

export type AfterCrash = "reloaded" | "repeated" | null;

const PARAMETER = "after-crash";

export function afterCrash(search: string): AfterCrash {
  const value = new URLSearchParams(search).get(PARAMETER);
  return value === "reloaded" || value === "repeated" ? value : null;
}

// The address without the mark, so a later reload of the page is an ordinary start.
export function withoutAfterCrash(href: string): string {
  const url = new URL(href);
  url.searchParams.delete(PARAMETER);
  return url.href;
}
