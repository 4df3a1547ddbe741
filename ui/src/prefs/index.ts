// Preferences of the user interface kept outside the workspace: language and theme.
export {
  applyPreferences,
  currentPreferences,
  startPreferences,
  type Preferences,
} from "./preferences";
export { currentTheme, toggleTheme, type Point, type Theme } from "./theme";
