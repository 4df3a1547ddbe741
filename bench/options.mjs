// Command-line options of the benchmark scripts: `--name value`.
export function option(name, fallback) {
  const at = process.argv.indexOf(name);
  if (at !== -1 && at + 1 < process.argv.length) return process.argv[at + 1];
  if (fallback === undefined) throw new Error(`missing ${name}`);
  return fallback;
}
