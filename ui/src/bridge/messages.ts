// The wire messages between page and host (docs/bridge.md). Both run modes carry exactly these;
// only the transport underneath differs.

export type Args = Record<string, unknown>;

export interface BridgeRequest {
  id: number;
  command: string;
  args: Args;
}

export interface ReplyMessage {
  type: "reply";
  id: number;
  ok: boolean;
  value?: unknown;
  error?: unknown;
}

export interface ChannelMessage {
  type: "channel";
  channel: number;
  message: unknown;
}

export interface EventMessage {
  type: "event";
  name: string;
  payload: unknown;
}

export interface HelloMessage {
  type: "hello";
  session: string;
}

export type StreamMessage =
  ReplyMessage | ChannelMessage | EventMessage | HelloMessage;
