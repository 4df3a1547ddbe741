// Pins the start page's inline scripts in its Content-Security-Policy: the placeholder
// 'inline-script-hashes' in the policy meta becomes one 'sha256-…' source per inline script.
// The hashes are taken from the HTML exactly as it is written out, so they must be computed
// after every other transform; a page without the placeholder fails the build rather than
// shipping a policy that blocks its own watchdog.
import { createHash } from "node:crypto";
import type { Plugin, Rollup } from "vite";

const PLACEHOLDER = "'inline-script-hashes'";
const SCRIPT = /<script\b([^>]*)>([\s\S]*?)<\/script\s*>/gi;
const HAS_SRC = /\bsrc\s*=/i;

export function inlineScripts(html: string): string[] {
  const found: string[] = [];
  for (const [, attributes, body] of html.matchAll(SCRIPT)) {
    if (!HAS_SRC.test(attributes)) found.push(body);
  }
  return found;
}

export function pinInlineScripts(html: string): string {
  if (!html.includes(PLACEHOLDER)) {
    throw new Error(
      `start page: the policy placeholder ${PLACEHOLDER} is missing`,
    );
  }
  const sources = inlineScripts(html).map(
    (body) =>
      `'sha256-${createHash("sha256").update(body, "utf8").digest("base64")}'`,
  );
  return html.replace(PLACEHOLDER, sources.join(" "));
}

function isHtmlAsset(
  file: Rollup.OutputBundle[string],
): file is Rollup.OutputAsset {
  return file.type === "asset" && file.fileName.endsWith(".html");
}

export function inlineScriptHashes(): Plugin[] {
  return [
    {
      name: "tikra:inline-script-hashes:serve",
      apply: "serve",
      transformIndexHtml: { order: "post", handler: pinInlineScripts },
    },
    {
      name: "tikra:inline-script-hashes:build",
      apply: "build",
      enforce: "post",
      generateBundle: {
        order: "post",
        handler(_options, bundle) {
          for (const file of Object.values(bundle)) {
            if (isHtmlAsset(file))
              file.source = pinInlineScripts(String(file.source));
          }
        },
      },
    },
  ];
}
