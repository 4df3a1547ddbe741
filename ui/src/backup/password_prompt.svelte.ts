// The password question of an encrypted restore. `askBackupPassword(check)` opens the one
// password dialog (BackupPasswordHost, mounted once at the root) and resolves with the password
// that `check` accepted, or null when the user cancelled. A password `check` refuses keeps the
// dialog open with the mismatch text; a second submission while one is checked is ignored; an
// error thrown by `check` closes the dialog and rejects.

export type PasswordCheck = (password: string) => Promise<boolean>;

interface Pending {
  check: PasswordCheck;
  resolve: (password: string | null) => void;
  reject: (error: unknown) => void;
}

let pending = $state<Pending | null>(null);
let checking = $state(false);
let mismatch = $state(false);

export function backupPasswordPrompt() {
  return { open: pending !== null, checking, mismatch };
}

export function askBackupPassword(
  check: PasswordCheck,
): Promise<string | null> {
  pending?.resolve(null);
  checking = false;
  mismatch = false;
  return new Promise((resolve, reject) => {
    pending = { check, resolve, reject };
  });
}

function finish(): Pending | null {
  const current = pending;
  pending = null;
  checking = false;
  mismatch = false;
  return current;
}

export async function submitBackupPassword(password: string) {
  const current = pending;
  if (!current || checking) return;
  checking = true;
  mismatch = false;
  let accepted: boolean;
  try {
    accepted = await current.check(password);
  } catch (error) {
    if (pending === current) finish();
    current.reject(error);
    return;
  }
  if (pending !== current) return;
  if (accepted) {
    finish();
    current.resolve(password);
  } else {
    checking = false;
    mismatch = true;
  }
}

export function cancelBackupPassword() {
  finish()?.resolve(null);
}
