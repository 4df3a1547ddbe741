import { flushSync, mount, unmount } from "svelte";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const invoicing = vi.hoisted(() => ({
  invoicingProjects: vi.fn(),
  invoicePanel: vi.fn(),
}));
const masterdata = vi.hoisted(() => ({ projectUpdate: vi.fn() }));
vi.mock("../src/bridge/invoicing_api", () => invoicing);
vi.mock("../src/bridge/masterdata_api", () => masterdata);
vi.mock("../src/bridge/client", () => ({ onEvent: () => () => {} }));

const { default: WorkspaceInvoicing } =
  await import("../src/invoicing/WorkspaceInvoicing.svelte");
const { startWithLocale, t } = await import("../src/i18n");

const HOUR = 3600000;
const billing = (over: Record<string, unknown>) => ({
  id: "p",
  name: "P",
  archived: false,
  hourlyRate: 0,
  customerName: null,
  customerAddressLine: null,
  openBillableMs: 0,
  invoiceCount: 0,
  ...over,
});

let component: ReturnType<typeof mount> | null = null;

async function settle() {
  for (let i = 0; i < 10; i++) await Promise.resolve();
  flushSync();
}

const text = (selector: string) =>
  [...document.querySelectorAll(selector)].map((e) => e.textContent?.trim());

beforeEach(async () => {
  await startWithLocale("en");
  invoicing.invoicingProjects.mockResolvedValue([
    billing({ id: "quiet", name: "Quiet" }),
    billing({ id: "old", name: "Old", archived: true }),
    billing({
      id: "busy",
      name: "Busy",
      openBillableMs: 2 * HOUR,
      customerName: "ACME GmbH",
      customerAddressLine: "Weg 2",
    }),
  ]);
  invoicing.invoicePanel.mockImplementation(async (projectId: string) => ({
    projectId,
    customerName: "ACME GmbH",
    hourlyRate: 0,
    blocker: "rate",
    canPreview: false,
    canCreate: false,
    invoices: [],
  }));
  masterdata.projectUpdate.mockResolvedValue({ project: {}, notice: null });
  component = mount(WorkspaceInvoicing, { target: document.body });
  await settle();
});

afterEach(() => {
  if (component) unmount(component);
  component = null;
  document.body.innerHTML = "";
});

describe("the invoicing view of a billing-only workspace", () => {
  it("lists the projects to bill and shows the first with its own blocker text", () => {
    expect(text("[data-billing-project] .name")).toEqual(["Busy", "Quiet"]);
    expect(invoicing.invoicePanel).toHaveBeenLastCalledWith("busy", undefined);
    expect(document.body.textContent).toContain(
      t("workspaceInvoicing.recipient", { customer: "ACME GmbH" }),
    );
    expect(text("[data-invoice-blocker]")).toEqual([
      t("workspaceInvoicing.blockers.rate"),
    ]);
    // The view mends the rate itself: no project editor is offered.
    expect(document.querySelector("[data-invoice-blocker-action]")).toBeNull();
  });

  it("saves a changed hourly rate, typed with a comma", async () => {
    const field = document.querySelector<HTMLInputElement>(
      "[data-billing-rate]",
    )!;
    const save = [...document.querySelectorAll("button")].find(
      (button) => button.textContent?.trim() === t("workspaceInvoicing.save"),
    )!;
    expect(save.disabled).toBe(true);
    field.value = "92,5";
    field.dispatchEvent(new Event("input"));
    flushSync();
    expect(save.disabled).toBe(false);
    save.click();
    await settle();
    expect(masterdata.projectUpdate).toHaveBeenCalledWith("busy", {
      hourlyRate: 92.5,
    });
  });
});
