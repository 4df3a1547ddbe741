// The page's side of the bridge: `invoke(command, args)` → promise of the host's answer,
// progress channels, and pushed events. A call rejects with the error value exactly as the
// host sent it (a code string, an object, or an English bridge text); features map it with
// `errorCode`. Calls may overlap; each reply is matched to its call by id.
import { Channel, channelsIn } from "./channel";
import { BridgeCode } from "./errors";
import type {
  Args,
  ChannelMessage,
  ReplyMessage,
  StreamMessage,
} from "./messages";
import {
  detectTransport,
  type Transport,
  type TransportSink,
} from "./transport";

export { Channel } from "./channel";

export interface BridgeEvent {
  name: string;
  payload: unknown;
}

export type EventHandler = (event: BridgeEvent) => void;
export type ConnectionHandler = (connected: boolean) => void;

interface OpenCall {
  resolve(value: unknown): void;
  reject(error: unknown): void;
  channels: Channel[];
  session: string | null;
}

// A failing handler must not stop the stream for everyone else; it is reported like any other
// uncaught error instead.
function isolate(action: () => void) {
  try {
    action();
  } catch (error) {
    queueMicrotask(() => {
      throw error;
    });
  }
}

export class Bridge {
  readonly #transport: Transport | null;
  readonly #calls = new Map<number, OpenCall>();
  readonly #channels = new Map<number, { channel: Channel; call: number }>();
  readonly #handlers = new Set<EventHandler>();
  readonly #connectionHandlers = new Set<ConnectionHandler>();
  readonly #endedSessions = new Set<string>();
  #nextId = 1;
  #connected = true;

  constructor(transport: Transport | null) {
    this.#transport = transport;
    transport?.start(this.#sink);
  }

  get available(): boolean {
    return this.#transport?.available() ?? false;
  }

  // False while the page has lost its host (see TransportSink.connectionChanged).
  get connected(): boolean {
    return this.#connected;
  }

  invoke<T = unknown>(command: string, args: Args = {}): Promise<T> {
    const transport = this.#transport;
    if (!transport) return Promise.reject(BridgeCode.desktopOnly);
    const id = this.#nextId++;
    const channels = channelsIn(args);
    const answer = new Promise<T>((resolve, reject) => {
      this.#calls.set(id, {
        resolve: resolve as (value: unknown) => void,
        reject,
        channels,
        session: null,
      });
    });
    for (const channel of channels)
      this.#channels.set(channel.id, { channel, call: id });
    transport.send({ id, command, args }).then(
      (session) => this.#accepted(id, session),
      (error: unknown) => this.#settle(id, false, error),
    );
    return answer;
  }

  onEvent(handler: EventHandler): () => void {
    this.#handlers.add(handler);
    return () => this.#handlers.delete(handler);
  }

  onConnection(handler: ConnectionHandler): () => void {
    this.#connectionHandlers.add(handler);
    return () => this.#connectionHandlers.delete(handler);
  }

  readonly #sink: TransportSink = {
    receive: (message: StreamMessage) => {
      if (message.type === "reply") this.#reply(message);
      else if (message.type === "channel") this.#channelMessage(message);
      else if (message.type === "event")
        this.#event(message.name, message.payload);
    },
    sessionEnded: (session: string) => {
      this.#endedSessions.add(session);
      for (const [id, call] of this.#calls) {
        if (call.session === session)
          this.#settle(id, false, BridgeCode.sessionLost);
      }
    },
    connectionChanged: (connected: boolean) => {
      this.#connected = connected;
      for (const handler of [...this.#connectionHandlers])
        isolate(() => handler(connected));
    },
  };

  #accepted(id: number, session: string) {
    const call = this.#calls.get(id);
    if (!call) return;
    if (this.#endedSessions.has(session))
      this.#settle(id, false, BridgeCode.sessionLost);
    else call.session = session;
  }

  #reply(message: ReplyMessage) {
    if (message.ok) this.#settle(message.id, true, message.value);
    else this.#settle(message.id, false, message.error);
  }

  #settle(id: number, ok: boolean, value: unknown) {
    const call = this.#calls.get(id);
    if (!call) return;
    this.#calls.delete(id);
    for (const channel of call.channels) {
      if (this.#channels.get(channel.id)?.call === id)
        this.#channels.delete(channel.id);
    }
    if (ok) call.resolve(value);
    else call.reject(value);
  }

  #channelMessage(message: ChannelMessage) {
    const channel = this.#channels.get(message.channel)?.channel;
    if (channel?.onmessage) isolate(() => channel.onmessage?.(message.message));
  }

  #event(name: string, payload: unknown) {
    for (const handler of [...this.#handlers])
      isolate(() => handler({ name, payload }));
  }
}

let shared: Bridge | null = null;

// The page's one bridge, connected on first use.
function bridge(): Bridge {
  shared ??= new Bridge(detectTransport());
  return shared;
}

export function invoke<T = unknown>(command: string, args?: Args): Promise<T> {
  return bridge().invoke<T>(command, args);
}

export function onEvent(handler: EventHandler): () => void {
  return bridge().onEvent(handler);
}

export function isDesktop(): boolean {
  return bridge().available;
}

export function isConnected(): boolean {
  return bridge().connected;
}

export function onConnection(handler: ConnectionHandler): () => void {
  return bridge().onConnection(handler);
}
