// The main window from its definition: title, default size, minimum size (geometry hints),
// centred. fitToMonitor() then maximises it when the configured size plus the margin does not
// fit the monitor it is on (app::shouldMaximize); with no monitor known it keeps its size.
#pragma once

#include <gtk/gtk.h>

#include "host/app/config.h"

namespace tikra::platform::gtk {

GtkWindow* createMainWindow(const app::WindowDefinition& definition);
void fitToMonitor(GtkWindow* window, const app::WindowDefinition& definition);

}  // namespace tikra::platform::gtk
