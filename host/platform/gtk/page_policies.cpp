/*
 * Locks a web view to the app. Navigations are allowed only to the app's origin, and new windows
 * and permission requests are refused. The developer-tools build switch chooses between two
 * setups: enabling the inspector and stdout console output, or hiding context-menu items that
 * would reload, navigate, open windows or inspect the page.
 */
#include "host/platform/gtk/page_policies.h"

#include "host/platform/gtk/app_origin.h"

namespace tikra::platform::gtk {

namespace {

gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      // The navigation is judged by its request's address alone; anything off the app's origin is
      // ignored without a message.
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (isAppUri(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      // Returning TRUE marks the decision as handled; other decision types return FALSE and get
      // WebKit's default handling.
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      return FALSE;
  }
}

GtkWidget* refuseNewWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  // Returning null from "create" gives WebKit no new view, so no window opens.
  return nullptr;
}

gboolean denyPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  // Every permission request is denied, whatever its kind.
  webkit_permission_request_deny(request);
  return TRUE;
}

#ifndef TIKRA_DEVELOPER_TOOLS
bool leavesOrInspectsPage(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      return true;
    default:
      return false;
  }
}

gboolean trimContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  // The list is copied because removing items changes the menu's own list while it is being
  // walked.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item; item = item->next) {
    auto* menuItem = static_cast<WebKitContextMenuItem*>(item->data);
    if (leavesOrInspectsPage(webkit_context_menu_item_get_stock_action(menuItem))) {
      webkit_context_menu_remove(menu, menuItem);
    }
  }
  g_list_free(items);
  // FALSE lets WebKit still show the trimmed menu.
  return FALSE;
}
#endif

}  // namespace

void applyPagePolicies(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(refuseNewWindow), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(denyPermission), nullptr);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
#ifdef TIKRA_DEVELOPER_TOOLS
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
#else
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  g_signal_connect(view, "context-menu", G_CALLBACK(trimContextMenu), nullptr);
#endif
}

}  // namespace tikra::platform::gtk
