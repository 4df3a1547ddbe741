// The lock screen's and the security settings' commands (host/commands/security_commands.h).
// A password goes to the host once per action; what comes back is a yes/no or a notice, never
// a key or a hash.
import { invoke } from "./client";

export interface SecurityStatus {
  appPassword: boolean;
  encryption: boolean;
  locked: boolean;
}

export interface SecurityAnswer {
  notice: { key: string };
}

export function securityStatus(): Promise<SecurityStatus> {
  return invoke<SecurityStatus>("security_status");
}

export async function securityUnlock(password: string): Promise<boolean> {
  const answer = await invoke<{ unlocked: boolean }>("security_unlock", {
    password,
  });
  return answer.unlocked;
}

export function securityLock(): Promise<null> {
  return invoke<null>("security_lock");
}

export function securitySetPassword(
  current: string,
  password: string,
): Promise<SecurityAnswer> {
  return invoke<SecurityAnswer>("security_set_password", { current, password });
}

export function securityRemovePassword(
  current: string,
): Promise<SecurityAnswer> {
  return invoke<SecurityAnswer>("security_remove_password", { current });
}

export function securitySetEncryption(
  on: boolean,
  current: string,
): Promise<SecurityAnswer> {
  return invoke<SecurityAnswer>("security_set_encryption", { on, current });
}
