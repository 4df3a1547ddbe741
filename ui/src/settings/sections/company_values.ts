// The Company, Tax and Invoice sections edit members of the one company record. Each keeps its
// members as form values (numbers as the text typed, with a comma or a point as decimal mark),
// checks the numbers against their rules, and sends only the changed members, as numbers, to
// `saveCompany`, which checks everything again.
import type { Company } from "../../bridge/masterdata_api";
import { decimalText, parseDecimal } from "../../projects/decimal_input";

export type FormValues = Record<string, string | boolean>;

export interface NumberRule {
  min: number;
  max?: number;
  integer?: boolean;
}

export type NumberRules = Readonly<Record<string, NumberRule>>;

export const COMPANY_MEMBERS = [
  "name",
  "email",
  "address",
  "phone",
  "logo",
] as const;
export const TAX_MEMBERS = ["vatId", "smallBusiness", "vatRate"] as const;
export const INVOICE_MEMBERS = [
  "bank",
  "iban",
  "bic",
  "invoiceNumberPrefix",
  "nextInvoiceNumber",
  "paymentTermDays",
  "currency",
  "roundingMode",
  "invoiceInlineItemLimit",
] as const;

export const TAX_RULES: NumberRules = { vatRate: { min: 0, max: 100 } };

// `nextMin`: the lowest next number the prefix typed allows.
export function invoiceRules(nextMin: number): NumberRules {
  return {
    nextInvoiceNumber: { min: Math.max(1, nextMin), integer: true },
    paymentTermDays: { min: 0, max: 36500, integer: true },
    invoiceInlineItemLimit: { min: 1, max: 20, integer: true },
  };
}

export function formValues(
  company: Company,
  members: readonly (keyof Company)[],
  decimalMark: string,
): FormValues {
  const values: FormValues = {};
  for (const member of members) {
    const value = company[member];
    values[member] =
      typeof value === "number" ? decimalText(value, decimalMark) : value;
  }
  return values;
}

// The number a field holds when it keeps its rule, else null.
export function ruledNumber(text: string, rule: NumberRule): number | null {
  const value = parseDecimal(text);
  if (typeof value !== "number") return null;
  if (rule.integer && !Number.isInteger(value)) return null;
  if (value < rule.min || (rule.max !== undefined && value > rule.max))
    return null;
  return value;
}

// The members whose text breaks its rule.
export function numberProblems(
  values: FormValues,
  rules: NumberRules,
): Set<string> {
  const broken = new Set<string>();
  for (const [member, rule] of Object.entries(rules)) {
    const text = values[member];
    if (typeof text === "string" && ruledNumber(text, rule) === null)
      broken.add(member);
  }
  return broken;
}

export function companyChanges(
  changes: FormValues,
  rules: NumberRules,
): Partial<Company> {
  const result: Record<string, unknown> = {};
  for (const [member, value] of Object.entries(changes)) {
    const rule = rules[member];
    result[member] =
      rule && typeof value === "string" ? ruledNumber(value, rule) : value;
  }
  return result as Partial<Company>;
}
