// A chunk of its own, loaded the first time the language is chosen.
export { default } from "../../../../locales/it.json";
