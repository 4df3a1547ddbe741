/*
 * Connects one web view's page to the dispatcher in both directions. Each committed load gets a
 * fresh session whose replies go through a new outbox, and a started load closes both, so host
 * messages between start and commit are dropped. Incoming script messages must pass an origin
 * check on the view's current address, a string check and JSON parsing before dispatch. Every
 * refusal is logged to stderr and otherwise ignored.
 */
#include "host/platform/gtk/page_bridge.h"

#include <iostream>

#include "host/platform/gtk/app_origin.h"

namespace tikra::platform::gtk {

namespace {

constexpr const char* kHandlerName = "tikra";

// Runs before any script of the page, in the top frame only.
constexpr const char* kInboxScript =
    "window.__tikraReceive = m => (window.__tikraInbox ||= []).push(m);";

// The script is unreferenced after adding because the content manager keeps its own reference.
void addInboxScript(WebKitUserContentManager* content) {
  WebKitUserScript* script =
      webkit_user_script_new(kInboxScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

PageBridge::PageBridge(WebKitWebView* view, bridge::Dispatcher& dispatcher,
                       bridge::EventHub* events, WindowOps* window)
    : view_(view),
      content_(webkit_web_view_get_user_content_manager(view)),
      dispatcher_(dispatcher),
      events_(events),
      window_(window) {
  addInboxScript(content_);
  g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  // Connected before the handler is registered, so no message can slip past.
  g_signal_connect(content_, (std::string("script-message-received::") + kHandlerName).c_str(),
                   G_CALLBACK(onMessage), this);
  webkit_user_content_manager_register_script_message_handler(content_, kHandlerName);
}

PageBridge::~PageBridge() {
  close();
  webkit_user_content_manager_unregister_script_message_handler(content_, kHandlerName);
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
}

void PageBridge::close() {
  // Both are closed, not just released, because other holders may keep the shared objects alive; a
  // closed outbox drops anything pushed afterwards.
  if (session_) session_->close();
  if (outbox_) outbox_->close();
  session_.reset();
  outbox_.reset();
}

void PageBridge::openSession() {
  close();
  outbox_ = std::make_shared<PageOutbox>(view_);
  session_ = std::make_shared<bridge::Session>(
      "main-" + std::to_string(++loads_),
      [outbox = outbox_](std::string message) { outbox->push(std::move(message)); }, window_);
  if (events_) events_->attach(session_);
}

void PageBridge::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* bridge = static_cast<PageBridge*>(self);
  // Only these two load events act; redirects and finishing leave the session as it is.
  if (event == WEBKIT_LOAD_STARTED) bridge->close();
  if (event == WEBKIT_LOAD_COMMITTED) bridge->openSession();
}

void PageBridge::onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                           gpointer self) {
  auto* bridge = static_cast<PageBridge*>(self);
  // The view's current address is checked, so messages sent while the view shows a page off the
  // app's origin never reach the dispatcher.
  if (!isAppUri(webkit_web_view_get_uri(bridge->view_))) {
    std::cerr << "tikranext: request from a page outside the app dropped\n";
    return;
  }
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) {
    std::cerr << "tikranext: bridge request dropped: not a JSON string\n";
    return;
  }
  char* text = jsc_value_to_string(value);
  bridge->receive(text);
  g_free(text);
}

void PageBridge::receive(const std::string& text) {
  if (!session_) {
    std::cerr << "tikranext: bridge request dropped: the page is being replaced\n";
    return;
  }
  // Parsing with exceptions off: malformed text gives a discarded value instead of throwing.
  const bridge::Json request = bridge::Json::parse(text, nullptr, false);
  if (request.is_discarded()) {
    std::cerr << "tikranext: bridge request dropped: malformed JSON\n";
    return;
  }
  try {
    dispatcher_.dispatch(session_, request);
  } catch (const bridge::BridgeError& e) {
    std::cerr << "tikranext: bridge request dropped: " << e.what() << '\n';
  }
}

}  // namespace tikra::platform::gtk
