// A section's plain fields as data: a switch or a choice bound to one member of the section's
// values. Label and hint texts follow the field id (settings.<section>.<field>.label/.hint)
// unless a field names its own label.
export interface SettingOption<V extends string | number = string | number> {
  value: V;
  label: string;
  lang?: string;
}

interface FieldBase<T> {
  field: string;
  member: keyof T & string;
  labelKey?: string;
}

export interface CheckSetting<T> extends FieldBase<T> {
  kind: "check";
}

export interface SelectSetting<T> extends FieldBase<T> {
  kind: "select";
  options: readonly SettingOption[];
}

export type SettingField<T> = CheckSetting<T> | SelectSetting<T>;

export function fieldTexts<T>(
  section: string,
  field: SettingField<T>,
): { labelKey: string; hintKey: string } {
  const base = `settings.${section}.${field.field}`;
  return {
    labelKey: field.labelKey ?? `${base}.label`,
    hintKey: `${base}.hint`,
  };
}

// The switches of a section that all follow the naming rule: [field id, member].
export function switches<T>(
  pairs: readonly (readonly [string, keyof T & string])[],
): CheckSetting<T>[] {
  return pairs.map(([field, member]) => ({ kind: "check", field, member }));
}
