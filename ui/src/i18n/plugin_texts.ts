// Texts that plugins bring for a language: their dictionary, reached as "plugins.<key>.<rest>",
// and their live-help texts, merged into the language's `helpTips`.
import type { Language } from "./languages";
import { findNode, type TextTable } from "./lookup";

export interface PluginTexts {
  key: string;
  texts: TextTable;
  helpTips?: TextTable;
}

interface LanguageOverlay {
  plugins: TextTable;
  helpTips: TextTable;
}

const overlays = new Map<Language, LanguageOverlay>();

function isTable(value: unknown): value is TextTable {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

function mergeInto(target: TextTable, source: TextTable) {
  for (const [name, value] of Object.entries(source)) {
    const existing = target[name];
    if (isTable(value) && isTable(existing)) mergeInto(existing, value);
    else target[name] = isTable(value) ? structuredClone(value) : value;
  }
}

export function addPluginTexts(language: Language, entry: PluginTexts) {
  let overlay = overlays.get(language);
  if (!overlay) {
    overlay = { plugins: {}, helpTips: {} };
    overlays.set(language, overlay);
  }
  overlay.plugins[entry.key] = structuredClone(entry.texts);
  if (entry.helpTips) mergeInto(overlay.helpTips, entry.helpTips);
}

const PLUGINS = "plugins.";
const HELP_TIPS = "helpTips.";

// A key the base table lacks: plugin keys without their prefix in the plugin dictionaries,
// live-help keys in the merged help tips.
export function findPluginNode(language: Language, key: string): unknown {
  const overlay = overlays.get(language);
  if (!overlay) return undefined;
  if (key.startsWith(PLUGINS))
    return findNode(overlay.plugins, key.slice(PLUGINS.length));
  if (key.startsWith(HELP_TIPS))
    return findNode(overlay.helpTips, key.slice(HELP_TIPS.length));
  return undefined;
}
