// The few texts of the app frame, in the page's language (set by the host on <html>). They move
// into the shared locale tables when those arrive with the workspace views.

const texts = {
  en: {
    versionLabel: "Version",
    versionUnavailable: "The version could not be read.",
    workspace: "Workspace",
    defaultWorkspace: "Default workspace",
    projects: "Projects",
    entries: "Entries",
    customers: "Customers",
    invoices: "Invoices",
    summaryUnavailable: "The overview could not be loaded.",
  },
  de: {
    versionLabel: "Version",
    versionUnavailable: "Die Version konnte nicht gelesen werden.",
    workspace: "Arbeitsbereich",
    defaultWorkspace: "Standard-Arbeitsbereich",
    projects: "Projekte",
    entries: "Einträge",
    customers: "Kunden",
    invoices: "Rechnungen",
    summaryUnavailable: "Die Übersicht konnte nicht geladen werden.",
  },
};

export type ShellTexts = (typeof texts)["en"];

export function shellTexts(
  lang: string = document.documentElement.lang,
): ShellTexts {
  return lang === "en" ? texts.en : texts.de;
}
