// Finishing and skipping the wizard. Onboarding is marked complete last, so a step that fails
// leaves the wizard to open again and nothing half-done is taken for done.
import { companySave, settingsSave } from "../bridge/masterdata_api";
import { t } from "../i18n";
import { showNotice } from "../notices/notices.svelte";
import { pluginsSetSwitches } from "./plugin_switches_api";
import {
  companyChanges,
  defaultPluginSwitches,
  finishingSwitches,
  type WelcomeDraft,
} from "./welcome_rules";

export async function finishWelcome(draft: WelcomeDraft): Promise<void> {
  await companySave(companyChanges(draft));
  await pluginsSetSwitches(finishingSwitches(draft));
  await settingsSave({ onboardingCompleted: true });
}

export async function skipWelcome(smallBusiness: boolean): Promise<void> {
  await pluginsSetSwitches(defaultPluginSwitches(smallBusiness));
  await settingsSave({ onboardingCompleted: true });
  showNotice(t("welcome.skipped"), { type: "info" });
}
