// A chunk of its own, loaded the first time the language is chosen.
import { joinGroups } from "../group_tables";

export default joinGroups(
  import.meta.glob("../../../../locales/it/*.json", {
    eager: true,
    import: "default",
  }),
);
