import { defineConfig } from "vitest/config";
import { svelte } from "@sveltejs/vite-plugin-svelte";
import { inlineScriptHashes } from "./build/inline_script_hashes";

export default defineConfig({
  plugins: [svelte(), inlineScriptHashes()],
  build: { outDir: "dist", emptyOutDir: true, assetsInlineLimit: 0 },
  // Component tests mount Svelte's browser build, not its server one.
  resolve: process.env.VITEST ? { conditions: ["browser"] } : undefined,
  // The page's globals by default; files of pure logic say `@vitest-environment node`, which starts
  // much faster than a DOM.
  test: { environment: "jsdom", include: ["tests/**/*.test.ts"] },
});
