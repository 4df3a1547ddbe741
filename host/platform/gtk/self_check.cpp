#include "host/platform/gtk/self_check.h"

#include <cairo.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

namespace tikra::platform::gtk {

struct SelfCheck::State {
  WebKitWebView* view;
  std::filesystem::path folder;
  Finish finish;
  gint64 startedAt = g_get_monotonic_time();
  bool ready = false;
  bool stopped = false;
};

namespace {

using State = SelfCheck::State;
using Json = nlohmann::json;

constexpr guint kPollMs = 200;
constexpr gint64 kGiveUpUs = 30 * G_USEC_PER_SEC;

constexpr const char* kReadyScript = "document.documentElement.classList.contains('app-ready')";
constexpr const char* kReportScript = R"(JSON.stringify({
  href: location.href,
  secureContext: window.isSecureContext,
  ready: document.documentElement.classList.contains('app-ready'),
  appVersion: document.querySelector('[data-app-version]')?.textContent?.trim() ?? null,
}))";

// Async callbacks own one reference to the state, so a late callback never touches freed memory.
using Ref = std::shared_ptr<State>;
Ref* hold(const Ref& state) {
  return new Ref(state);
}
Ref take(gpointer data) {
  std::unique_ptr<Ref> held(static_cast<Ref*>(data));
  return *held;
}

// The value of a finished evaluation, or null with the reason logged.
JSCValue* evaluated(GObject* view, GAsyncResult* result, std::string* problem) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (error) {
    *problem = error->message;
    g_error_free(error);
  }
  return value;
}

void evaluate(const Ref& state, const char* script, GAsyncReadyCallback done) {
  webkit_web_view_evaluate_javascript(state->view, script, -1, nullptr, nullptr, nullptr, done,
                                      hold(state));
}

void end(const Ref& state, int exitCode) {
  state->stopped = true;
  state->finish(exitCode);
}

void onSnapshot(GObject* view, GAsyncResult* result, gpointer data) {
  const Ref state = take(data);
  if (state->stopped) return;
  GError* error = nullptr;
  cairo_surface_t* image =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
  bool saved = false;
  if (image) {
    const auto path = state->folder / "screenshot.png";
    saved = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
  }
  if (error) {
    std::cerr << "tikranext: self-check snapshot failed: " << error->message << '\n';
    g_error_free(error);
  }
  end(state, state->ready && saved ? 0 : 1);
}

bool writeReport(const State& state, const Json& report) {
  std::error_code ignored;
  std::filesystem::create_directories(state.folder, ignored);
  std::ofstream out(state.folder / "report.json", std::ios::binary | std::ios::trunc);
  out << report.dump(2) << '\n';
  out.close();
  return out.good();
}

void onReport(GObject* view, GAsyncResult* result, gpointer data) {
  const Ref state = take(data);
  if (state->stopped) return;
  std::string problem;
  Json report;
  if (JSCValue* value = evaluated(view, result, &problem)) {
    char* text = jsc_value_to_string(value);
    report = Json::parse(text, nullptr, false);
    g_free(text);
    g_object_unref(value);
  }
  if (!report.is_object()) {
    report =
        Json{{"ready", false}, {"error", problem.empty() ? "no report from the page" : problem}};
  }
  report["ready"] = state->ready && report.value("ready", false);
  state->ready = report["ready"].get<bool>();
  if (!writeReport(*state, report)) {
    std::cerr << "tikranext: self-check report could not be written to " << state->folder << '\n';
    state->ready = false;
  }
  webkit_web_view_get_snapshot(state->view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, onSnapshot, hold(state));
}

void poll(const Ref& state);

void onReadiness(GObject* view, GAsyncResult* result, gpointer data) {
  const Ref state = take(data);
  if (state->stopped) return;
  std::string problem;
  if (JSCValue* value = evaluated(view, result, &problem)) {
    state->ready = jsc_value_to_boolean(value);
    g_object_unref(value);
  }
  const bool gaveUp = g_get_monotonic_time() - state->startedAt >= kGiveUpUs;
  if (state->ready || gaveUp) {
    evaluate(state, kReportScript, onReport);
    return;
  }
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kPollMs,
      [](gpointer held) -> gboolean {
        const Ref& next = *static_cast<Ref*>(held);
        if (!next->stopped) poll(next);
        return G_SOURCE_REMOVE;
      },
      hold(state), [](gpointer held) { delete static_cast<Ref*>(held); });
}

void poll(const Ref& state) {
  evaluate(state, kReadyScript, onReadiness);
}

}  // namespace

SelfCheck::SelfCheck(WebKitWebView* view, std::filesystem::path folder, Finish finish)
    : state_(std::make_shared<State>(
          State{.view = view, .folder = std::move(folder), .finish = std::move(finish)})) {
  poll(state_);
}

SelfCheck::~SelfCheck() {
  state_->stopped = true;
}

}  // namespace tikra::platform::gtk
