// Globals shared between the start page, the host and the app.

interface TikraMessageHandler {
  postMessage(message: string): void;
}

interface Window {
  // Defined by the start page's watchdog.
  __tikraNextBootDone?: () => void;
  __tikraNextBootFailed?: (kind: "files" | "crash", detail?: unknown) => void;
  // Window mode: the host delivers its stream through __tikraReceive; until the app defines it,
  // the host's document-start script queues messages in __tikraInbox.
  __tikraReceive?: (message: unknown) => void;
  __tikraInbox?: unknown[];
  webkit?: { messageHandlers?: { tikra?: TikraMessageHandler } };
  // For diagnostics and the end-to-end tests.
  tikraBridge?: {
    invoke: typeof import("./bridge/client").invoke;
    onEvent: typeof import("./bridge/client").onEvent;
  };
}
