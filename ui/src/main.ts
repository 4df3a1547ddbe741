import "./styles/tokens.css";
import "./styles/base.css";
import "./styles/forms.css";
import { mount } from "svelte";
import Startup from "./startup/Startup.svelte";
import { prefsGet, prefsSet } from "./bridge/api";
import { invoke, onEvent } from "./bridge/client";
import { setLanguageStorer, startWithLocale } from "./i18n";
import { LOCALE_KEY } from "./prefs/preferences";

window.tikraBridge = { invoke, onEvent };

// A language chosen later (settings, welcome wizard) is what the next start opens with.
setLanguageStorer((language) => prefsSet(LOCALE_KEY, language));

// The stored language, else the one the host gave the start page; the texts must be there
// before the first screen renders.
async function storedLanguage(): Promise<unknown> {
  try {
    return (
      (await prefsGet("tikranext-locale")) ?? document.documentElement.lang
    );
  } catch {
    return document.documentElement.lang;
  }
}

// A language whose table fails to load leaves the page in German rather than blank.
void storedLanguage()
  .then(startWithLocale)
  .catch(() => startWithLocale("de"))
  .finally(() => {
    // Start-up reports readiness itself, once the frame or an error screen stands.
    mount(Startup, { target: document.getElementById("app")! });
  });
