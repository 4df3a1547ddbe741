// `confirmAction` asks the user through the app's one confirmation dialog (ConfirmHost, mounted
// once at the root) and resolves with their answer. A second question while one is open
// replaces it; the first resolves false, as if cancelled.

export interface ConfirmRequest {
  title: string;
  message: string;
  confirmLabel: string;
  cancelLabel?: string;
  tone?: "danger" | "default";
}

interface Pending {
  request: ConfirmRequest;
  answer: (confirmed: boolean) => void;
}

let pending = $state<Pending | null>(null);

export function pendingConfirm(): ConfirmRequest | null {
  return pending?.request ?? null;
}

export function confirmAction(request: ConfirmRequest): Promise<boolean> {
  pending?.answer(false);
  return new Promise((resolve) => {
    pending = { request, answer: resolve };
  });
}

export function answerConfirm(confirmed: boolean) {
  const current = pending;
  pending = null;
  current?.answer(confirmed);
}
