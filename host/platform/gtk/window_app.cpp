#include "host/platform/gtk/window_app.h"

#include <gtk/gtk.h>

#include <optional>
#include <stdexcept>

#include "host/platform/gtk/app_origin.h"
#include "host/platform/gtk/app_scheme.h"
#include "host/platform/gtk/gtk_window_ops.h"
#include "host/platform/gtk/main_loop.h"
#include "host/platform/gtk/main_window.h"
#include "host/platform/gtk/page_bridge.h"
#include "host/platform/gtk/page_recovery.h"
#include "host/platform/gtk/self_check.h"
#include "host/platform/gtk/web_context.h"
#include "host/platform/gtk/web_view.h"

namespace tikra::platform {

namespace {

using namespace tikra::platform::gtk;

// Closing the window (its close button, or the page asking) ends the main loop; the widgets stay
// alive until everything that refers to them has been stopped.
void endRun() {
  gtk_main_quit();
}

gboolean endOnClose(GtkWidget*, GdkEvent*, gpointer) {
  endRun();
  return TRUE;
}

// Runs the window until it closes and returns the exit code. The widgets are owned by the
// caller and outlive everything created here.
int runUntilClosed(const app::AppContext& context, GtkWindow* window, WebKitWebView* view,
                   GtkWindowOps& ops) {
  const auto& definition = context.config.windows.front();
  // A self-check that the window's closing cut short has failed.
  int exitCode = context.options.selfCheckDir ? 1 : 0;
  bridge::Dispatcher dispatcher(postToMainLoop);
  context.registerCommands(dispatcher, "window");
  PageBridge pageBridge(view, dispatcher, context.events, &ops);
  PageRecovery recovery(view);
  std::optional<SelfCheck> selfCheck;

  g_signal_connect(window, "delete-event", G_CALLBACK(endOnClose), nullptr);
  fitToMonitor(window, definition);
  gtk_widget_show_all(GTK_WIDGET(window));
  webkit_web_view_load_uri(view, appUrl(definition.url).c_str());
  if (context.options.selfCheckDir) {
    const CrashDrill drill{.crashes = context.options.selfCheckCrashes,
                           .answered = [&recovery] { return recovery.answered(); }};
    selfCheck.emplace(view, *context.options.selfCheckDir, drill, [&exitCode](int code) {
      exitCode = code;
      endRun();
    });
  }
  gtk_main();

  // Stop everything that could still reach the page or the widgets, then let the dispatcher
  // finish the calls it accepted (their answers go nowhere).
  stopMainLoopTasks();
  selfCheck.reset();
  pageBridge.close();
  ops.shutdown();
  return exitCode;
}

}  // namespace

int runWindowApp(const app::AppContext& context) {
  if (context.config.windows.empty()) throw std::runtime_error("Fensterkonfiguration fehlt");
  // GTK would take the program name from argv, which it is not given; window managers group and
  // label windows by it.
  g_set_prgname("tikranext");
  g_set_application_name(context.config.name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("no display can be opened");

  const auto webContext = createWebContext(context.folders);
  registerAppScheme(webContext.get(), context.bootPreferences);
  GtkWindow* window = createMainWindow(context.config.windows.front());
  WebKitWebView* view = createWebView(webContext.get());
  g_object_ref_sink(view);
  g_object_ref(window);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  int exitCode = 0;
  {
    GtkWindowOps ops(window, endRun);
    exitCode = runUntilClosed(context, window, view, ops);
    gtk_widget_destroy(GTK_WIDGET(window));
  }
  g_object_unref(view);
  g_object_unref(window);
  return exitCode;
}

}  // namespace tikra::platform
