// Error values between page and host are codes, never sentences. Each feature knows its own
// list of codes; anything else the host or the bridge answers (English bridge texts, codes of
// other features, odd shapes) becomes that feature's generic code.

// Codes the bridge itself rejects with, before or instead of a host answer.
export const BridgeCode = {
  // No host behind this page: it runs outside the desktop program.
  desktopOnly: "desktopOnly",
  // The connection to the host was lost while the call was open; its answer will never come.
  sessionLost: "sessionLost",
  // The host could not be reached or answered the request in an unexpected way.
  transportFailed: "transportFailed",
} as const;

function candidate(value: unknown): unknown {
  if (typeof value === "string") return value;
  if (typeof value !== "object" || value === null) return undefined;
  const record = value as { error?: unknown; code?: unknown };
  return record.error !== undefined ? record.error : record.code;
}

export function errorCode<Code extends string, Fallback extends string>(
  value: unknown,
  known: readonly Code[],
  fallback: Fallback,
): Code | Fallback {
  const code = candidate(value);
  return typeof code === "string" && (known as readonly string[]).includes(code)
    ? (code as Code)
    : fallback;
}
