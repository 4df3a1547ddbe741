/*
 * Builds the main web view on the given context with a fresh user-content manager and applies the
 * page policies before handing the view back.
 */
#include "host/platform/gtk/web_view.h"

#include "host/platform/gtk/gobject_ptr.h"
#include "host/platform/gtk/page_policies.h"

namespace tikra::platform::gtk {

WebKitWebView* createWebView(WebKitWebContext* context) {
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content.get(), nullptr));
  applyPagePolicies(view);
  return view;
}

}  // namespace tikra::platform::gtk
