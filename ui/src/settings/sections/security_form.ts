// What the security section's password form allows while the user types. The host checks
// every rule again; this only keeps the button and the inline line honest.
// Lengths count as the host counts them: UTF-16 units (a string's `length`).

export const APP_PASSWORD_MIN = 4;
export const ENCRYPTION_PASSWORD_MIN = 8;

export interface SecurityFormInput {
  hasPassword: boolean;
  encryption: boolean;
  current: string;
  password: string;
  repeat: string;
}

export interface FormLine {
  key: string;
  params?: Record<string, number>;
}

export interface SecurityForm {
  minimum: number;
  // The line under the fields while typing: too short, or the entries differ.
  line: FormLine | null;
  canSetPassword: boolean;
  // Removing the password, switching encryption and locking need the current password.
  canUseCurrent: boolean;
}

export function passwordMinimum(encryption: boolean): number {
  return encryption ? ENCRYPTION_PASSWORD_MIN : APP_PASSWORD_MIN;
}

export function securityForm(input: SecurityFormInput): SecurityForm {
  const minimum = passwordMinimum(input.encryption);
  const longEnough = input.password.length >= minimum;
  const matches = input.password === input.repeat;
  let line: FormLine | null = null;
  if (input.password !== "" && !longEnough) {
    line = { key: "settings.security.minLength", params: { min: minimum } };
  } else if (input.repeat !== "" && !matches) {
    line = { key: "settings.security.mismatch" };
  }
  const currentGiven = !input.hasPassword || input.current !== "";
  return {
    minimum,
    line,
    canSetPassword: longEnough && matches && currentGiven,
    canUseCurrent: input.hasPassword && input.current !== "",
  };
}

// Switching encryption on: the current password serves as the encryption password, so it
// must be long enough before the confirmation is even asked.
export function encryptionRefusal(current: string): FormLine | null {
  return current.length < ENCRYPTION_PASSWORD_MIN
    ? {
        key: "settings.security.encryptTooShort",
        params: { min: ENCRYPTION_PASSWORD_MIN },
      }
    : null;
}

// The guide shown while encryption is off.
export function encryptionGuide(hasPassword: boolean): string {
  return hasPassword
    ? "settings.security.guideWithPassword"
    : "settings.security.guideWithoutPassword";
}
