// What the welcome wizard decides: whether it opens, which plugin switches a new workspace gets,
// and what its answers change in the company.
import type { StateSummary } from "../bridge/api";
import type { Company } from "../bridge/masterdata_api";
import type { PluginSwitches } from "./plugin_switches_api";

// A plugin the wizard offers, with the switch it starts with.
export interface OfferedPlugin {
  id: string;
  name: string;
  description: string;
  enabled: boolean;
}

export interface WelcomeDraft {
  name: string;
  address: string;
  email: string;
  smallBusiness: boolean;
  vatRate: number;
  currency: "EUR" | "USD";
  paymentTermDays: number;
  invoiceNumberPrefix: string;
  plugins: PluginSwitches;
}

// Only a workspace nobody has used yet: onboarding not done, no records, no company name or
// address.
export function needsWelcome(
  summary: StateSummary | null,
  company: Company | null,
): boolean {
  if (!summary || !company || summary.onboardingCompleted) return false;
  const counts = summary.counts;
  const empty =
    counts.projects + counts.entries + counts.customers + counts.invoices === 0;
  return empty && company.name.trim() === "" && company.address.trim() === "";
}

// The switches a new workspace starts with, whether the wizard was finished or skipped.
export function defaultPluginSwitches(smallBusiness: boolean): PluginSwitches {
  return {
    "tikranext.consistency-check": true,
    "tikranext.smallBusiness": smallBusiness,
    "tikranext.expenses": false,
    "tikranext.e-invoice": false,
    "tikranext.dunning": false,
  };
}

export function draftFrom(
  company: Company,
  offered: readonly OfferedPlugin[],
): WelcomeDraft {
  return {
    name: company.name,
    address: company.address,
    email: company.email,
    smallBusiness: company.smallBusiness,
    vatRate: company.vatRate,
    currency: company.currency,
    paymentTermDays: company.paymentTermDays,
    invoiceNumberPrefix: company.invoiceNumberPrefix,
    plugins: Object.fromEntries(
      offered.map((plugin) => [plugin.id, plugin.enabled]),
    ),
  };
}

export function vatRateValid(rate: number): boolean {
  return Number.isFinite(rate) && rate >= 0 && rate <= 100;
}

export function paymentTermValid(days: number): boolean {
  return Number.isInteger(days) && days >= 0;
}

// A small business shows no VAT, so its rate is stored as 0.
export function companyChanges(draft: WelcomeDraft): Partial<Company> {
  return {
    name: draft.name,
    address: draft.address,
    email: draft.email,
    smallBusiness: draft.smallBusiness,
    vatRate: draft.smallBusiness ? 0 : draft.vatRate,
    currency: draft.currency,
    paymentTermDays: draft.paymentTermDays,
    invoiceNumberPrefix: draft.invoiceNumberPrefix,
  };
}

// The defaults, then what the user chose for the plugins on offer.
export function finishingSwitches(draft: WelcomeDraft): PluginSwitches {
  return { ...defaultPluginSwitches(draft.smallBusiness), ...draft.plugins };
}
