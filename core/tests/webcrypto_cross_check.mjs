// The core's encrypted formats against Node's Web Crypto: what one side seals, the other opens.
// Run by ctest as `node webcrypto_cross_check.mjs <crypto_probe>`.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { webcrypto } from "node:crypto";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

const { subtle } = webcrypto;
const getRandomValues = (bytes) => webcrypto.getRandomValues(bytes);
const probe = process.argv[2];
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const b64 = (bytes) => Buffer.from(bytes).toString("base64");
const unb64 = (text) => new Uint8Array(Buffer.from(text, "base64"));

function core(args, input = "") {
  return execFileSync(probe, args, { input, encoding: "utf8" }).trim();
}

async function deriveKey(password, salt, iterations) {
  const base = await subtle.importKey(
    "raw",
    encoder.encode(password),
    "PBKDF2",
    false,
    ["deriveKey"],
  );
  return subtle.deriveKey(
    { name: "PBKDF2", hash: "SHA-256", salt, iterations },
    base,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
}

async function seal(key, text) {
  const iv = getRandomValues(new Uint8Array(12));
  const ct = await subtle.encrypt(
    { name: "AES-GCM", iv },
    key,
    encoder.encode(text),
  );
  return { iv: b64(iv), ct: b64(new Uint8Array(ct)) };
}

async function open(key, sealed) {
  const plain = await subtle.decrypt(
    { name: "AES-GCM", iv: unb64(sealed.iv) },
    key,
    unb64(sealed.ct),
  );
  return decoder.decode(plain);
}

const password = "Grüße 🔐 sicher";
const value = {
  note: "Besprechung mit Jürgen ☕ über die Größe 🚀",
  hours: 1.5,
  tags: ["ä", "😀"],
};
const iterations = 2000;

test("a backup envelope sealed by Node opens in the core, and one sealed by the core in Node", async () => {
  const salt = getRandomValues(new Uint8Array(16));
  const sealed = await seal(
    await deriveKey(password, salt, iterations),
    JSON.stringify(value),
  );
  const fromNode = {
    enc: "aes-256-gcm",
    kdf: "pbkdf2-sha256",
    iterations,
    salt: b64(salt),
    ...sealed,
  };
  assert.deepEqual(
    JSON.parse(core(["open-backup", password], JSON.stringify(fromNode))),
    value,
  );
  assert.equal(
    core(["open-backup", "wrong password"], JSON.stringify(fromNode)),
    "null",
  );

  const fromCore = JSON.parse(
    core(["seal-backup", password, String(iterations)], JSON.stringify(value)),
  );
  assert.equal(fromCore.enc, "aes-256-gcm");
  assert.equal(fromCore.kdf, "pbkdf2-sha256");
  assert.equal(fromCore.iterations, iterations);
  assert.equal(unb64(fromCore.salt).length, 16);
  assert.equal(unb64(fromCore.iv).length, 12);
  const key = await deriveKey(
    password,
    unb64(fromCore.salt),
    fromCore.iterations,
  );
  assert.deepEqual(JSON.parse(await open(key, fromCore)), value);
});

test("a stored-value envelope crosses both ways under a key derived from the same salt", async () => {
  const salt = getRandomValues(new Uint8Array(16));
  const key = await deriveKey(password, salt, iterations);
  const text = JSON.stringify(value);
  const fromNode = { v: 1, enc: "aes-256-gcm", ...(await seal(key, text)) };
  assert.equal(
    core(
      ["open-value", password, b64(salt), String(iterations)],
      JSON.stringify(fromNode),
    ),
    text,
  );

  const fromCore = JSON.parse(
    core(["seal-value", password, b64(salt), String(iterations)], text),
  );
  assert.equal(fromCore.v, 1);
  assert.equal(fromCore.enc, "aes-256-gcm");
  assert.equal(await open(key, fromCore), text);
});

test("key parameters made by the core unlock only with their password; Node opens their check", async () => {
  const parameters = JSON.parse(
    core(["key-parameters", password, String(iterations)]),
  );
  assert.equal(parameters.v, 1);
  assert.equal(parameters.iterations, iterations);
  const key = await deriveKey(password, unb64(parameters.salt), iterations);
  assert.equal((await open(key, parameters.check)).length, 20);
  assert.equal(
    core(["unlock", password], JSON.stringify(parameters)),
    "unlocked",
  );
  assert.equal(
    core(["unlock", "Grüße 🔐 sichet"], JSON.stringify(parameters)),
    "refused",
  );
});

test("an app lock hash made by Node verifies in the core, and the core's hash equals Node's", async () => {
  const salt = getRandomValues(new Uint8Array(16));
  const base = await subtle.importKey(
    "raw",
    encoder.encode(password),
    "PBKDF2",
    false,
    ["deriveBits"],
  );
  const bits = await subtle.deriveBits(
    { name: "PBKDF2", hash: "SHA-256", salt, iterations: 210000 },
    base,
    256,
  );
  const record = {
    v: 1,
    iterations: 210000,
    salt: b64(salt),
    hash: b64(new Uint8Array(bits)),
  };
  assert.equal(core(["verify-lock", password], JSON.stringify(record)), "true");
  assert.equal(
    core(["verify-lock", "Grüße 🔐 sichen"], JSON.stringify(record)),
    "false",
  );

  const made = JSON.parse(core(["app-lock", password, String(iterations)]));
  const again = await subtle.deriveBits(
    { name: "PBKDF2", hash: "SHA-256", salt: unb64(made.salt), iterations },
    base,
    256,
  );
  assert.equal(made.hash, b64(new Uint8Array(again)));
});

const backedUpState = {
  version: 1,
  projects: [{ id: "p_site", name: "Baustelle Größe ☕", color: "#336699" }],
  entries: [
    {
      id: "e_1",
      projectId: "p_site",
      startTime: 1743400000000,
      durationMs: 3600000,
      note: "Besprechung mit Jürgen 🚀",
    },
  ],
  company: { name: "Büro Nord" },
};

async function encryptedBackupFromNode(backupPassword) {
  const salt = getRandomValues(new Uint8Array(16));
  const content = {
    storageKey: "tikranext-v1",
    preferences: { locale: "de", theme: "dark" },
    data: backedUpState,
    workspace: { id: "ws_default", name: "Büro", type: "self_managed" },
    files: [{ pluginId: "tikranext.notes", name: "heute.md", text: "# ☕" }],
  };
  const sealed = await seal(
    await deriveKey(backupPassword, salt, iterations),
    JSON.stringify(content),
  );
  return {
    application: "TikraNext",
    format: "tikranext-backup",
    formatVersion: 2,
    exportedAt: "2025-03-31T12:35:30.123Z",
    scope: { workspaces: "one", deviceSecrets: true, files: 1 },
    workspaceType: "self_managed",
    encryption: {
      enc: "aes-256-gcm",
      kdf: "pbkdf2-sha256",
      iterations,
      salt: b64(salt),
      ...sealed,
    },
  };
}

test("an encrypted backup written with Web Crypto restores in the core, only with its password", async () => {
  const text = JSON.stringify(await encryptedBackupFromNode(password), null, 2);
  const folder = mkdtempSync(join(tmpdir(), "tikra-cross-"));
  try {
    assert.equal(
      core(["restore-backup", "Grüße 🔐 sichet", folder], text),
      "refused",
    );
    const restored = JSON.parse(
      core(["restore-backup", password, folder], text),
    );
    assert.deepEqual(
      restored.projects.map((project) => project.name),
      ["Baustelle Größe ☕"],
    );
    assert.equal(restored.entries[0].note, "Besprechung mit Jürgen 🚀");
    assert.equal(restored.company.name, "Büro Nord");
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test("an encrypted backup written by the core opens with Web Crypto and shows only its head", async () => {
  const text = core(
    ["make-backup", password, String(iterations)],
    JSON.stringify(backedUpState),
  );
  const document = JSON.parse(text);
  assert.deepEqual(Object.keys(document), [
    "application",
    "format",
    "formatVersion",
    "exportedAt",
    "scope",
    "workspaceType",
    "encryption",
  ]);
  assert.equal(document.formatVersion, 2);
  assert.ok(!text.includes("Baustelle") && !text.includes("Büro"));
  const { encryption } = document;
  const key = await deriveKey(
    password,
    unb64(encryption.salt),
    encryption.iterations,
  );
  const content = JSON.parse(await open(key, encryption));
  assert.deepEqual(Object.keys(content), [
    "storageKey",
    "preferences",
    "workspace",
    "data",
    "files",
  ]);
  assert.equal(content.storageKey, "tikranext-v1");
  assert.deepEqual(content.preferences, { locale: "de", theme: "dark" });
  assert.equal(content.workspace.name, "Büro");
  assert.equal(content.data.projects[0].name, "Baustelle Größe ☕");
  assert.equal(content.data.entries[0].note, "Besprechung mit Jürgen 🚀");
  assert.equal(content.files[0].text, "# Notizen ☕");
});
