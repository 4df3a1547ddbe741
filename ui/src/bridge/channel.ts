// A progress channel: created by the page, passed as a call argument, and fed by the host with
// any number of messages while that call is open. On the wire it is `{"__tikraChannel": id}`.
// It only hears messages while a call that carries it is open; after the call settles nothing
// more arrives.

let nextId = 1;

export class Channel<T = unknown> {
  readonly id = nextId++;
  onmessage: ((message: T) => void) | null = null;

  constructor(onmessage?: (message: T) => void) {
    this.onmessage = onmessage ?? null;
  }

  toJSON(): { __tikraChannel: number } {
    return { __tikraChannel: this.id };
  }
}

// The channels anywhere inside a call's arguments.
export function channelsIn(
  value: unknown,
  found: Channel[] = [],
  seen = new Set<object>(),
) {
  if (typeof value !== "object" || value === null || seen.has(value))
    return found;
  seen.add(value);
  if (value instanceof Channel) {
    found.push(value);
  } else {
    for (const member of Object.values(value)) channelsIn(member, found, seen);
  }
  return found;
}
