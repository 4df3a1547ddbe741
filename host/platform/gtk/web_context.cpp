#include "host/platform/gtk/web_context.h"

namespace tikra::platform::gtk {

GObjectPtr<WebKitWebContext> createWebContext(const app::Folders& folders) {
  GObjectPtr<WebKitWebsiteDataManager> storage(webkit_website_data_manager_new(
      "base-data-directory", folders.webViewData.c_str(), "base-cache-directory",
      folders.webViewCache.c_str(), nullptr));
  GObjectPtr<WebKitWebContext> context(
      webkit_web_context_new_with_website_data_manager(storage.get()));
  // Opt-in with this API version. The page renders text from outside (notes, calendars,
  // e-invoices), so its process gets no more of the system than it needs.
  webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
  return context;
}

}  // namespace tikra::platform::gtk
