// The draft of one of the company sections: its members as form values over the stored company
// record, the broken numbers, and saving the changed members through `saveCompany`.
import { untrack } from "svelte";
import { companySave, type Company } from "../../bridge/masterdata_api";
import { runOperation } from "../../notices/notices.svelte";
import { decimalMark } from "../../projects/decimal_input";
import { workspace } from "../../state/workspace.svelte";
import { Draft } from "../draft.svelte";
import { watchUnsaved } from "../unsaved_guard.svelte";
import {
  companyChanges,
  formValues,
  numberProblems,
  type FormValues,
  type NumberRules,
} from "./company_values";

export class CompanyForm {
  readonly draft: Draft<FormValues>;
  saving = $state(false);
  readonly #rules: () => NumberRules;

  // Cheap to work out, so read afresh (and tracked) wherever they are used.
  get problems(): Set<string> {
    return numberProblems(this.draft.edited, this.#rules());
  }

  get canSave(): boolean {
    return this.draft.dirty && this.problems.size === 0 && !this.saving;
  }

  // Call while a component initialises: it follows the stored record and guards unsaved edits.
  constructor(members: readonly (keyof Company)[], rules: () => NumberRules) {
    this.#rules = rules;
    const mark = decimalMark();
    const stored = () => formValues(workspace.company!, members, mark);
    this.draft = new Draft(untrack(stored));
    $effect(() => this.draft.rebase(stored()));
    watchUnsaved(() => this.draft.dirty);
  }

  async save() {
    if (!this.canSave) return;
    this.saving = true;
    try {
      const answer = await runOperation(
        companySave(
          companyChanges(this.draft.changes as FormValues, this.#rules()),
        ),
      );
      if (answer) workspace.company = answer.company;
    } finally {
      this.saving = false;
    }
  }
}
