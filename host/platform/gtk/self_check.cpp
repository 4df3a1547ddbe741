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
  bool passed = false;
  bool stopped = false;
};

namespace {

using State = SelfCheck::State;
using Json = nlohmann::json;

constexpr guint kPollMs = 200;
constexpr gint64 kGiveUpUs = 30 * G_USEC_PER_SEC;

// `settling` is true while a finite animation runs (the splash fading out), so the snapshot
// shows the view people will see rather than a frame of the transition.
// The version element carries the version the host answered as its attribute value; the text
// around it is a label for people, so the text counts only when the attribute is empty.
constexpr const char* kReportScript = R"(JSON.stringify((() => {
  const version = document.querySelector('[data-app-version]');
  return {
    href: location.href,
    secureContext: window.isSecureContext,
    ready: document.documentElement.classList.contains('app-ready'),
    appVersion: version
      ? version.getAttribute('data-app-version') || version.textContent.trim()
      : null,
    settling: document.getAnimations().some((a) => a.playState === 'running' &&
      Number.isFinite(a.effect?.getComputedTiming().endTime)),
  };
})()))";

// Async callbacks own one reference to the state, so a late callback never touches freed memory.
using Ref = std::shared_ptr<State>;
Ref* hold(const Ref& state) {
  return new Ref(state);
}
Ref take(gpointer data) {
  std::unique_ptr<Ref> held(static_cast<Ref*>(data));
  return *held;
}

// What the page reports, or {ready: false, error} when it cannot answer (not loaded yet).
Json reportOf(GObject* view, GAsyncResult* result) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  Json report;
  if (value) {
    char* text = jsc_value_to_string(value);
    report = Json::parse(text, nullptr, false);
    g_free(text);
    g_object_unref(value);
  }
  if (!report.is_object()) {
    report = Json{{"ready", false}, {"error", error ? error->message : "no report from the page"}};
  }
  if (error) g_error_free(error);
  return report;
}

bool settled(const Json& report) {
  return report.value("ready", false) && report.contains("appVersion") &&
         report["appVersion"].is_string() && !report.value("settling", true);
}

bool writeReport(const State& state, const Json& report) {
  std::error_code ignored;
  std::filesystem::create_directories(state.folder, ignored);
  std::ofstream out(state.folder / "report.json", std::ios::binary | std::ios::trunc);
  out << report.dump(2) << '\n';
  out.close();
  return out.good();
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
  state->stopped = true;
  state->finish(state->passed && saved ? 0 : 1);
}

void conclude(const Ref& state, Json report) {
  report.erase("settling");
  state->passed = report.value("ready", false);
  if (!writeReport(*state, report)) {
    std::cerr << "tikranext: self-check report could not be written to " << state->folder << '\n';
    state->passed = false;
  }
  webkit_web_view_get_snapshot(state->view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, onSnapshot, hold(state));
}

void poll(const Ref& state);

void onPolled(GObject* view, GAsyncResult* result, gpointer data) {
  const Ref state = take(data);
  if (state->stopped) return;
  const Json report = reportOf(view, result);
  if (settled(report) || g_get_monotonic_time() - state->startedAt >= kGiveUpUs) {
    conclude(state, report);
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
  webkit_web_view_evaluate_javascript(state->view, kReportScript, -1, nullptr, nullptr, nullptr,
                                      onPolled, hold(state));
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
