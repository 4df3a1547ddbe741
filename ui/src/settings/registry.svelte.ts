// The sections of the settings dialog. Each area of the program registers its section once (id,
// texts, fields, component, feature area); the dialog lists them in the fixed order below, with
// plugin sections between Activities and Plugins in the order they were registered, and hides
// those whose feature area the active workspace type does not allow.
import type { Component } from "svelte";
import { viewAvailable, type ViewId } from "../shell/views.svelte";

export interface SettingsField {
  id: string;
  labelKey: string;
  hintKey?: string;
  // The one view the field changes: the field shows only while that view exists.
  view?: ViewId;
}

export function fieldShown(field: SettingsField): boolean {
  return field.view === undefined || viewAvailable(field.view);
}

export interface SettingsSection {
  id: string;
  labelKey: string;
  // A text of comma-separated search words.
  keywordsKey?: string;
  fields: readonly SettingsField[];
  component: Component;
  // Absent: the section belongs to no feature area and is always shown.
  feature?: string;
  plugin?: boolean;
}

const PLUGIN_SLOT = "*plugins*";

const ORDER = [
  "general",
  "timeTracking",
  "company",
  "tax",
  "invoice",
  "customers",
  "activities",
  PLUGIN_SLOT,
  "plugins",
  "security",
  "backup",
];

// The sections the program itself provides, in their order.
export const CORE_SECTION_IDS = ORDER.filter((id) => id !== PLUGIN_SLOT);

function rank(section: SettingsSection): number {
  const index = ORDER.indexOf(section.plugin ? PLUGIN_SLOT : section.id);
  return index < 0 ? ORDER.indexOf(PLUGIN_SLOT) : index;
}

// A feature area the workspace does not mention counts as allowed.
export function featureAllowed(
  feature: string | undefined,
  features: Record<string, boolean>,
): boolean {
  return feature === undefined || features[feature] !== false;
}

export class SectionRegistry {
  #sections = $state<SettingsSection[]>([]);

  // A second registration under the same id is ignored: the first owner keeps its section.
  register(section: SettingsSection): boolean {
    if (this.#sections.some((known) => known.id === section.id)) {
      console.warn(`Settings section "${section.id}" is already registered.`);
      return false;
    }
    this.#sections.push(section);
    return true;
  }

  // Array.prototype.sort is stable, so sections of equal rank keep their registration order.
  ordered(): SettingsSection[] {
    return [...this.#sections].sort((a, b) => rank(a) - rank(b));
  }

  // Fields a section renders from data are matched to their registered entry by id; a field
  // the section did not register is shown.
  fieldShown(sectionId: string, fieldId: string): boolean {
    const field = this.#sections
      .find((section) => section.id === sectionId)
      ?.fields.find((known) => known.id === fieldId);
    return field === undefined || fieldShown(field);
  }

  visible(features: Record<string, boolean>): SettingsSection[] {
    return this.ordered().filter((section) =>
      featureAllowed(section.feature, features),
    );
  }
}

export const settingsSections = new SectionRegistry();

export function registerSettingsSection(section: SettingsSection): boolean {
  return settingsSections.register(section);
}

// The element id of a field's control, so the dialog can focus a field it was asked to show.
export function fieldElementId(sectionId: string, fieldId: string): string {
  return `settings-${sectionId}-${fieldId}`;
}

export function helpId(sectionId: string, fieldId: string): string {
  return `settings.${sectionId}.${fieldId}`;
}
