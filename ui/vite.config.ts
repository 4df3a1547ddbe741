import { defineConfig } from "vitest/config";
import { svelte } from "@sveltejs/vite-plugin-svelte";
import { inlineScriptHashes } from "./build/inline_script_hashes";

export default defineConfig({
  plugins: [svelte(), inlineScriptHashes()],
  build: { outDir: "dist", emptyOutDir: true, assetsInlineLimit: 0 },
  test: { environment: "jsdom", include: ["tests/**/*.test.ts"] },
});
