// Identical reads issued in the same turn go to the host once. Several views that follow one
// change (the timer's and the manual entry's activity choice after a project switch) ask the
// same question at the same moment; the first call's promise is shared by every identical call
// until the turn ends. A call in a later turn always asks again, so no caller ever gets an answer
// to a question asked before its own. Callers must treat the shared answer as read-only.
export function sameTurn<A extends unknown[], T>(
  keyOf: (...args: A) => string,
  read: (...args: A) => Promise<T>,
): (...args: A) => Promise<T> {
  const asked = new Map<string, Promise<T>>();
  return (...args: A) => {
    const key = keyOf(...args);
    const open = asked.get(key);
    if (open) return open;
    const answer = read(...args);
    if (asked.size === 0) queueMicrotask(() => asked.clear());
    asked.set(key, answer);
    return answer;
  };
}
