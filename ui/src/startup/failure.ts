// Which start-up screen a failed storage_initialize leads to. The host answers with error
// values (never sentences); anything it did not mean as a start-up failure (a lost bridge, an
// English bridge text) still ends on the generic screen, so start-up never dead-ends.

export type StartupFailure =
  | { kind: "locked" }
  | { kind: "damaged"; key: string; message: string }
  | { kind: "incompatible"; code: string; message: string }
  | { kind: "unavailable"; message: string };

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function describe(value: unknown): string {
  if (typeof value === "string") return value;
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

export function startupFailure(error: unknown): StartupFailure {
  const record =
    typeof error === "object" && error !== null
      ? (error as Record<string, unknown>)
      : {};
  switch (record.error) {
    case "storage-corrupt":
      return {
        kind: "damaged",
        key: text(record.key),
        message: text(record.message),
      };
    case "storage-incompatible":
      return {
        kind: "incompatible",
        code: text(record.code) || "TN-DATA-01",
        message: text(record.message),
      };
    case "storage-encrypted":
      // The app password (or the data key) is still to be given: the lock screen.
      return { kind: "locked" };
    case "storage-unavailable":
      return { kind: "unavailable", message: text(record.message) };
    default:
      return { kind: "unavailable", message: describe(error) };
  }
}
