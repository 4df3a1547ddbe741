// The live-help entries of the program and its plugins. Registration never throws: an invalid
// entry, or one whose id is already taken, is left out and described in the diagnostics, so
// one faulty plugin cannot take the help of the others down with it.
import {
  entryProblem,
  type HelpEntry,
  type HelpEntryInput,
  type HelpSource,
} from "./help_entry";

export class HelpRegistry {
  #entries = new Map<string, HelpEntry>();
  #diagnostics: string[] = [];

  // Registers every valid entry whose id is still free; returns the ones registered.
  register(
    inputs: readonly HelpEntryInput[],
    source: HelpSource = "core",
  ): HelpEntry[] {
    const added: HelpEntry[] = [];
    for (const input of inputs) {
      const problem = entryProblem(input);
      if (problem !== null) {
        this.#diagnostics.push(problem);
      } else if (this.#entries.has(input.id)) {
        this.#diagnostics.push(`Duplicate help id "${input.id}" ignored`);
      } else {
        const entry: HelpEntry = {
          ...input,
          placement: input.placement ?? "top",
          source,
        };
        this.#entries.set(entry.id, entry);
        added.push(entry);
      }
    }
    return added;
  }

  // A plugin's entries live under its id, so two plugins never claim the same control.
  registerPlugin(
    pluginId: string,
    inputs: readonly HelpEntryInput[],
  ): HelpEntry[] {
    const prefix = `${pluginId}.`;
    return this.register(
      inputs.map((input) =>
        typeof input?.id === "string" && !input.id.startsWith(prefix)
          ? { ...input, id: prefix + input.id }
          : input,
      ),
      "plugin",
    );
  }

  get(id: string): HelpEntry | undefined {
    return this.#entries.get(id);
  }

  entries(): HelpEntry[] {
    return [...this.#entries.values()];
  }

  diagnostics(): readonly string[] {
    return [...this.#diagnostics];
  }
}

// The one registry the live help reads.
export const helpRegistry = new HelpRegistry();
