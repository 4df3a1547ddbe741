// `confirmAction` asks the user through the app's one confirmation dialog (ConfirmHost, mounted
// once at the root) and resolves with their answer. `chooseAction` asks the same way with a
// second, alternative answer beside the confirming one. A second question while one is open
// replaces it; the first resolves as cancelled.

export interface ConfirmRequest {
  title: string;
  message: string;
  confirmLabel: string;
  cancelLabel?: string;
  // Only through chooseAction: a button between cancel and confirm.
  alternativeLabel?: string;
  tone?: "danger" | "default";
}

export type ConfirmChoice = "confirm" | "alternative" | "cancel";

interface Pending {
  request: ConfirmRequest;
  answer: (choice: ConfirmChoice) => void;
}

let pending = $state<Pending | null>(null);

export function pendingConfirm(): ConfirmRequest | null {
  return pending?.request ?? null;
}

export function chooseAction(request: ConfirmRequest): Promise<ConfirmChoice> {
  pending?.answer("cancel");
  return new Promise((resolve) => {
    pending = { request, answer: resolve };
  });
}

export async function confirmAction(request: ConfirmRequest): Promise<boolean> {
  const { alternativeLabel: _, ...plain } = request;
  return (await chooseAction(plain)) === "confirm";
}

export function answerConfirm(answer: boolean | ConfirmChoice) {
  const current = pending;
  pending = null;
  const choice =
    answer === true ? "confirm" : answer === false ? "cancel" : answer;
  current?.answer(choice);
}
