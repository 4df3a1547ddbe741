// The program's preferences (what a browser page would keep in localStorage), kept by the host
// and reached through the bridge.
import { invoke } from "../bridge/client";

export function readPreference(key: string): Promise<string | null> {
  return invoke<string | null>("prefs_get", { key });
}

export async function writePreference(
  key: string,
  value: string,
): Promise<void> {
  await invoke("prefs_set", { key, value });
}

// The value under `key`, else under `legacyKey` (where earlier versions kept it), when `valid`
// accepts it. A valid legacy value is copied to `key`; the copy is best effort.
export async function readWithLegacy(
  key: string,
  legacyKey: string,
  valid: (value: string) => boolean,
): Promise<string | null> {
  const value = await readPreference(key);
  if (value !== null) return valid(value) ? value : null;
  const legacy = await readPreference(legacyKey);
  if (legacy === null || !valid(legacy)) return null;
  await writePreference(key, legacy).catch((error: unknown) =>
    console.warn("Preference could not be copied:", error),
  );
  return legacy;
}
