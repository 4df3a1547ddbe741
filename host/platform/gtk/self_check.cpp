#include "host/platform/gtk/self_check.h"

#include <cairo.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "host/platform/gtk/web_process_kill.h"

namespace tikra::platform::gtk {

struct SelfCheck::State {
  WebKitWebView* view;
  std::filesystem::path folder;
  CrashDrill drill;
  Finish finish;
  gint64 startedAt = g_get_monotonic_time();  // of the current stage
  int awaitedAnswers = 0;                     // the window's answers the stage waits for
  std::set<std::string> notices{};            // seen while the current stage came up
  nlohmann::json stages = nlohmann::json::array();
  std::string failure{};
  bool passed = false;
  bool stopped = false;
};

namespace {

using State = SelfCheck::State;
using Json = nlohmann::json;

constexpr guint kPollMs = 200;
constexpr gint64 kGiveUpUs = 30 * G_USEC_PER_SEC;

// `settling` is true while the splash is still there (the start page removes it once it has
// faded out) or a finite animation runs, so the snapshot shows the view people will see rather
// than a frame of the transition.
// The version element carries the version the host answered as its attribute value; the text
// around it is a label for people, so the text counts only when the attribute is empty.
constexpr const char* kReportScript = R"(JSON.stringify((() => {
  const version = document.querySelector('[data-app-version]');
  const title = document.getElementById('startup-title');
  const notice = document.querySelector('[data-notice-type] .message');
  return {
    href: location.href,
    secureContext: window.isSecureContext,
    ready: document.documentElement.classList.contains('app-ready'),
    appVersion: version
      ? version.getAttribute('data-app-version') || version.textContent.trim()
      : null,
    title: title ? title.textContent.trim() : null,
    notice: notice ? notice.textContent.trim() : null,
    text: document.body ? document.body.innerText.slice(0, 2000) : '',
    settling: document.getElementById('boot-splash') !== null ||
      document.getAnimations().some((a) => a.playState === 'running' &&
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
  const bool shown = (report.contains("appVersion") && report["appVersion"].is_string()) ||
                     (report.contains("title") && report["title"].is_string());
  return report.value("ready", false) && shown && !report.value("settling", true);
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
  if (state->drill.crashes > 0) {
    report["stages"] = state->stages;
    report["crashesAnswered"] = state->drill.answered ? state->drill.answered() : 0;
  }
  if (!state->failure.empty()) report["failure"] = state->failure;
  const bool drilled = static_cast<int>(state->stages.size()) == state->drill.crashes + 1;
  state->passed = report.value("ready", false) && state->failure.empty() &&
                  (state->drill.crashes == 0 || drilled);
  if (!writeReport(*state, report)) {
    std::cerr << "tikranext: self-check report could not be written to " << state->folder << '\n';
    state->passed = false;
  }
  webkit_web_view_get_snapshot(state->view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, onSnapshot, hold(state));
}

void poll(const Ref& state);

// Records the page that stands as a stage; answers whether the drill goes on, having caused
// the next crash.
bool nextStage(State& state, Json report) {
  report.erase("settling");
  report["notices"] = state.notices;
  state.stages.push_back(std::move(report));
  if (static_cast<int>(state.stages.size()) > state.drill.crashes) return false;
  state.awaitedAnswers = state.drill.answered() + 1;
  if (killWebProcesses() == 0) {
    state.failure = "no web process to end";
    return false;
  }
  state.notices.clear();
  state.startedAt = g_get_monotonic_time();
  return true;
}

void onPolled(GObject* view, GAsyncResult* result, gpointer data) {
  const Ref state = take(data);
  if (state->stopped) return;
  const Json report = reportOf(view, result);
  if (report.contains("notice") && report["notice"].is_string()) {
    state->notices.insert(report["notice"].get<std::string>());
  }
  const bool answered =
      state->drill.crashes == 0 || state->drill.answered() >= state->awaitedAnswers;
  bool done = false;
  if (answered && settled(report)) {
    done = state->drill.crashes == 0 || !nextStage(*state, report);
  }
  if (done || g_get_monotonic_time() - state->startedAt >= kGiveUpUs) {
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

SelfCheck::SelfCheck(WebKitWebView* view, std::filesystem::path folder, CrashDrill drill,
                     Finish finish)
    : state_(std::make_shared<State>(State{.view = view,
                                           .folder = std::move(folder),
                                           .drill = std::move(drill),
                                           .finish = std::move(finish)})) {
  poll(state_);
}

SelfCheck::~SelfCheck() {
  state_->stopped = true;
}

}  // namespace tikra::platform::gtk
