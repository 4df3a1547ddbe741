// Whether the project sidebar is folded away. On wide windows the choice is kept between
// starts; on narrow ones the sidebar is a drawer over the content that starts closed and is
// never stored, so a small window does not fold the list on a large one.
import { MediaQuery } from "svelte/reactivity";
import { readPreference, writePreference } from "../prefs/storage";

export const SIDEBAR_COLLAPSED_KEY = "tikranext.sidebar.collapsed";
export const NARROW_QUERY = "(max-width: 760px)";

class SidebarState {
  collapsed = $state(false);
  drawerOpen = $state(false);
  readonly #narrow = new MediaQuery(NARROW_QUERY, false);

  get narrow(): boolean {
    return this.#narrow.current;
  }

  get visible(): boolean {
    return this.narrow ? this.drawerOpen : !this.collapsed;
  }

  show(visible: boolean) {
    if (this.narrow) {
      this.drawerOpen = visible;
      return;
    }
    this.collapsed = !visible;
    void writePreference(SIDEBAR_COLLAPSED_KEY, visible ? "0" : "1").catch(
      (error: unknown) =>
        console.warn("Sidebar preference could not be stored:", error),
    );
  }

  toggle() {
    this.show(!this.visible);
  }

  async restore() {
    try {
      this.collapsed = (await readPreference(SIDEBAR_COLLAPSED_KEY)) === "1";
    } catch (error) {
      console.warn("Sidebar preference could not be read:", error);
    }
  }
}

export const sidebar = new SidebarState();
