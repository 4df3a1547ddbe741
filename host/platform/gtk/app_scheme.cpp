/*
 * Answers requests of the app scheme from the embedded resource table. onRequest unpacks the
 * boot-preferences source stored with the scheme. serve checks that the address is on the app's
 * origin, looks its path up and personalises the start page. respond then wraps the body in a
 * memory stream with status and headers. Addresses off the origin finish with a permission error,
 * missing resources with an empty 404, and any exception with a generic failure logged to stderr.
 */
#include "host/platform/gtk/app_scheme.h"

#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "host/platform/gtk/app_origin.h"
#include "host/platform/gtk/gobject_ptr.h"
#include "host/resources/resource_table.h"

namespace tikra::platform::gtk {

namespace {

void fail(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// The decoded path of an address on the app's origin, or nullopt for any other address.
std::optional<std::string> appPathOf(const char* uri) {
  if (!isAppUri(uri)) return std::nullopt;
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return std::nullopt;
  std::string path = g_uri_get_path(parsed);
  g_uri_unref(parsed);
  return path;
}

// WebKit wants the bare media type; the charset travels in the Content-Type header.
std::string mediaTypeOf(const std::string& contentType) {
  // For "text/html; charset=utf-8" this gives "text/html"; with no ';' find returns npos and the
  // whole string is kept.
  return contentType.substr(0, contentType.find(';'));
}

void respond(WebKitURISchemeRequest* request, std::string body, const std::string& contentType,
             int status) {
  // g_bytes_new copies the data, so `body` may go when this returns; the stream holds its own
  // reference to the bytes, which lets the local one be dropped.
  auto* bytes = g_bytes_new(body.data(), body.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
  webkit_uri_scheme_response_set_content_type(response.get(), mediaTypeOf(contentType).c_str());
  // Only a status other than 200 is set explicitly, and it carries no reason phrase.
  if (status != 200) webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The header carries the full type with its charset, replacing any earlier Content-Type value.
  soup_message_headers_replace(headers, "Content-Type", contentType.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve(WebKitURISchemeRequest* request, const BootPreferencesSource& bootPreferences) {
  const auto path = appPathOf(webkit_uri_scheme_request_get_uri(request));
  if (!path) {
    fail(request, G_IO_ERROR_PERMISSION_DENIED, "not the app's origin");
    return;
  }
  // served->path, not the requested path, decides personalisation below, so a route answered with
  // the start page is personalised too.
  auto served = resources::embeddedResources().serve(*path);
  if (!served) {
    respond(request, {}, "text/plain; charset=utf-8", 404);
    return;
  }
  if (served->path == "/index.html") {
    // The source is called once per request, so each load of the start page gets the preferences
    // as they are at that moment.
    served->body = resources::personalizeStartPage(served->body, bootPreferences());
  }
  respond(request, std::move(served->body), served->contentType, 200);
}

void onRequest(WebKitURISchemeRequest* request, gpointer data) {
  try {
    // `data` is the heap BootPreferencesSource handed over in registerAppScheme.
    serve(request, *static_cast<BootPreferencesSource*>(data));
  } catch (const std::exception& e) {
    std::cerr << "tikranext: serving " << webkit_uri_scheme_request_get_path(request)
              << " failed: " << e.what() << '\n';
    fail(request, G_IO_ERROR_FAILED, "resource unavailable");
  }
}

}  // namespace

void registerAppScheme(WebKitWebContext* context, BootPreferencesSource bootPreferences) {
  // The context keeps the heap copy of the source as the handler's data and deletes it through the
  // destroy callback when it drops the handler.
  webkit_web_context_register_uri_scheme(
      context, kAppScheme, onRequest, new BootPreferencesSource(std::move(bootPreferences)),
      [](gpointer data) { delete static_cast<BootPreferencesSource*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace tikra::platform::gtk
