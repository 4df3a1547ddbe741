// Commands on the invoices of the page's workspace (all on the serial queue). Changes answer
// {invoice, notice} with the notice the main view shows; refusals are the core's UserErrors
// ({error: "errors.*", params, message}). `entryIds` limits an invoice to a selection of the
// project's entries.
//   invoice_panel {projectId?, entryIds?} → the panel of the project
//     (core/invoicing/invoice_panel.h)
//   invoice_hand_over_rows {entryIds} → [{projectId, billable}] of the given entries
//   invoices_overview → [invoice row] of every invoice (core/invoicing/invoice_lists.h)
//   invoicing_projects → [billing project] of every project (the same header)
//   invoice_number_preview {prefix, next} → {min, number}: the lowest number the prefix allows
//     and the number the next invoice would get with these settings
//   invoice_preview {projectId, entryIds?} → {invoice}: the unsaved record ("draft", preview true)
//   invoice_create {projectId, entryIds?} → {invoice, notice}
//   invoice_mark_sent {id, at?} → {invoice, notice}     at: an instant in ms, default now
//   invoice_cancel {id} → {invoice, notice}
//   invoice_discard {id, confirmedUnused} → {invoice, notice}
//   invoices_list {projectId} → [invoice]: the stored records, newest issueDate first
// Hook events (invoice:created, invoice:deleted) go to `hooks`.
#pragma once

#include "core/plugins/hook_bus.h"
#include "host/bridge/dispatcher.h"
#include "host/commands/core_commands.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

void registerInvoicingCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                               plugins::HookBus& hooks, Clock now = systemClock);

}  // namespace tikra::commands
