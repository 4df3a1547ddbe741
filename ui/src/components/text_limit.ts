// The texts the page limits, and how much of its limit a text uses. Counted as the core counts
// them: String length (UTF-16 units) of the text as it will be stored, trimmed. The core refuses
// a longer text with the same limits, so a field shows its limit instead of cutting the text.
export const TEXT_LIMITS = {
  timerNote: 250,
  entryNote: 500,
  blockedAreaLabel: 80,
} as const;

export interface TextUse {
  count: number;
  max: number;
  // Characters beyond the limit; 0 while the text fits.
  excess: number;
}

export function textUse(text: string, max: number): TextUse {
  const count = text.trim().length;
  return { count, max, excess: Math.max(0, count - max) };
}
