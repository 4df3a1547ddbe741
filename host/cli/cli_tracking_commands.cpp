// status, start, stop and add: the timer and single entries, through the core's operations.
#include <ostream>

#include "core/masterdata/projects.h"
#include "core/masterdata/queries.h"
#include "core/text/date_format.h"
#include "core/tracking/duration_text.h"
#include "core/tracking/entries.h"
#include "core/tracking/import_fields.h"
#include "core/tracking/local_time.h"
#include "core/tracking/timer.h"
#include "core/util/json_writer.h"
#include "host/cli/cli_commands.h"
#include "host/cli/cli_names.h"
#include "host/cli/cli_output.h"
#include "host/cli/cli_session.h"

namespace tikra::cli {
namespace {

// What a command acts on: the project found by name and, when one applies, its activity. The names
// are kept for the output line.
struct Target {
  std::string projectId;
  std::string projectName;
  std::optional<std::string> activityId;
  std::string activityName;
};

// The project the first argument names and the activity --activity names (else the one a new
// entry of the project takes).
Target targetOf(CliSession& session, const Invocation& call) {
  // Project and activity are resolved inside one read of the state. A name that matches nothing
  // throws out of the read.
  return session.tracker().read([&](const model::State& state) {
    const auto& project = projectNamed(state, call.arguments[0]);
    Target target{project.id, project.name, std::nullopt, {}};
    if (const auto activity = call.value("--activity")) {
      target.activityId = activityNamed(state, *activity, project.id, session.language()).id;
    } else {
      // followingActivity may give no activity. The target then has an empty activity name, and
      // the request carries no activityId.
      target.activityId = masterdata::followingActivity(state, project.id, session.language());
    }
    if (target.activityId) {
      target.activityName = masterdata::findActivity(state, *target.activityId)->name;
    }
    return target;
  });
}

std::string describe(const Target& target) {
  // For example "Website / Design", or just the project name when there is no activity name.
  return target.activityName.empty() ? target.projectName
                                     : target.projectName + " / " + target.activityName;
}

std::string clockText(model::Ms ms) {
  const int minute = tracking::localMinuteOfDay(ms);
  // Minutes are padded and hours are not: minute 545 of the day gives "9:05".
  const std::string pad = minute % 60 < 10 ? "0" : "";
  return std::to_string(minute / 60) + ':' + pad + std::to_string(minute % 60);
}

// "YYYY-MM-DD HH:MM[:SS]", the same with "T" (and "Z" or an offset), or "HH:MM" today.
model::Ms timeArgument(const std::string& text, model::Ms now, std::string_view option) {
  // A full date and time is tried first. Otherwise the text is read as a time on today's local
  // date, so "09:30" means half past nine today.
  if (const auto instant = tracking::import::instantText(text)) return *instant;
  const auto today = tracking::dateText(tracking::localDayOf(now));
  if (const auto clock = tracking::import::instantText(today + ' ' + text)) return *clock;
  // When both readings fail, the usage error names the option and repeats the text given.
  throw UsageError(std::string(option) + " takes YYYY-MM-DD HH:MM or HH:MM, not \"" + text + '"');
}

}  // namespace

int runStatus(const Invocation& call, Io& io) {
  CliSession session(dataFolder(call), call.workspace, io.askPassword);
  const auto now = session.context().now();
  // The line is built inside the read. The exit status is then derived from its text.
  const auto line = session.tracker().read([&](const model::State& state) -> std::string {
    if (!state.activeTimer) {
      return call.flag("--json") ? std::string(R"({"running":false})") : "No timer running";
    }
    const auto& timer = *state.activeTimer;
    const auto* project = masterdata::findProject(state, timer.projectId);
    // A timer whose project or activity is not found prints empty names instead of failing.
    const auto* activity =
        timer.activityId ? masterdata::findActivity(state, *timer.activityId) : nullptr;
    const std::string projectName = project ? project->name : std::string();
    const std::string activityName = activity ? activity->name : std::string();
    const auto elapsed = now - timer.startedAt;
    if (!call.flag("--json")) {
      std::string text = "Running: " + projectName;
      if (!activityName.empty()) text += " / " + activityName;
      if (!timer.note.empty()) text += " \"" + timer.note + '"';
      return text + " since " + localStamp(timer.startedAt) + " (" + clockDuration(elapsed) + ')';
    }
    std::string json = R"({"running":true,"project":)";
    appendJsonString(json, projectName);
    json += ",\"activity\":";
    appendJsonString(json, activityName);
    json += ",\"note\":";
    appendJsonString(json, timer.note);
    json += ",\"startedAt\":" + std::to_string(timer.startedAt);
    json += ",\"elapsedMs\":" + std::to_string(elapsed) + '}';
    return json;
  });
  io.out << line << '\n';
  // Exit status 1 when no timer runs, in both the plain and the JSON form, so a script can test
  // `status` directly.
  return line.starts_with("No timer") || line.starts_with(R"({"running":false)") ? 1 : 0;
}

int runStart(const Invocation& call, Io& io) {
  CliSession session(dataFolder(call), call.workspace, io.askPassword);
  auto& ctx = session.context();
  const auto target = targetOf(session, call);
  // The selection from before this command, kept so that a refused start can restore it.
  const auto previous = session.tracker().read(
      [](const model::State& state) { return state.selectedProjectId.value_or(""); });
  model::Json request = {{"note", call.arguments.size() > 1 ? call.arguments[1] : ""}};
  if (target.activityId) request["activityId"] = *target.activityId;
  model::Ms startedAt = 0;
  if (session.tracker().read(
          [](const model::State& state) { return state.activeTimer.has_value(); })) {
    // Refused as the window refuses it, before the selection could be.
    tracking::startTimer(ctx, request, session.language());
  }
  {
    // The timer starts on the selected project; a refused start leaves the selection as it was.
    store::Tracker::Batch batch(session.tracker());
    // Selection and start share one batch. On a refusal the previous selection is chosen again
    // inside the same batch before the error is rethrown. When nothing was selected before, or the
    // previous selection was this project, the new selection stays.
    masterdata::selectProject(ctx, target.projectId);
    try {
      startedAt = tracking::startTimer(ctx, request, session.language()).value.startedAt;
    } catch (const UserError&) {
      if (!previous.empty() && previous != target.projectId) {
        masterdata::selectProject(ctx, previous);
      }
      throw;
    }
  }
  // finish waits for the writes and turns a failed store into errors.commandNotSaved. So "Started"
  // is printed only after the change is stored.
  session.finish();
  io.out << "Started " << describe(target) << " at " << clockText(startedAt) << '\n';
  return 0;
}

int runStop(const Invocation& call, Io& io) {
  CliSession session(dataFolder(call), call.workspace, io.askPassword);
  // The stopped entry is kept so the output can name its project and duration after finish.
  const auto entry = tracking::stopTimer(session.context(), std::nullopt).value;
  session.finish();
  // The project name is read after finish; a project that is not found prints as empty.
  const auto name = session.tracker().read([&](const model::State& state) {
    const auto* project = masterdata::findProject(state, entry.projectId);
    return project ? project->name : std::string();
  });
  io.out << "Stopped " << name << " after " << clockDuration(entry.durationMs) << '\n';
  return 0;
}

int runAdd(const Invocation& call, Io& io) {
  const auto from = call.value("--from");
  const auto to = call.value("--to");
  const auto duration = call.value("--duration");
  // --from is required, together with exactly one of --to or --duration. Giving both, or neither,
  // is a usage error.
  if (!from || (to.has_value() == duration.has_value())) {
    throw UsageError("add needs --from and either --to or --duration");
  }
  CliSession session(dataFolder(call), call.workspace, io.askPassword);
  auto& ctx = session.context();
  const auto now = ctx.now();
  // Times are parsed only after the session opens, because HH:MM means today by the session's
  // clock.
  const auto start = timeArgument(*from, now, "--from");
  model::Ms length = 0;
  if (to) {
    // For example, --from 09:00 --to 10:30 gives 5400000 ms. A --to earlier than --from gives a
    // negative length, which is passed on unchanged.
    length = timeArgument(*to, now, "--to") - start;
  } else if (const auto parsed = tracking::parseDurationText(*duration)) {
    length = *parsed;
  } else {
    // An unreadable --duration is a UserError (exit 1), not a UsageError (exit 2).
    throw UserError("errors.invalidDuration");
  }
  // Times and duration are checked before any names are resolved.
  const auto target = targetOf(session, call);
  model::Json fields = {{"projectId", target.projectId},
                        {"startTime", start},
                        {"durationMs", length},
                        {"note", call.arguments.size() > 1 ? call.arguments[1] : ""}};
  if (target.activityId) fields["activityId"] = *target.activityId;
  // The output uses the start and duration of the entry that addEntry returned, not the values
  // passed in.
  const auto entry = tracking::addEntry(ctx, fields, session.language()).value;
  session.finish();
  io.out << "Added " << describe(target) << ' ' << localStamp(entry.startTime) << " ("
         << clockDuration(entry.durationMs) << ")\n";
  return 0;
}

}  // namespace tikra::cli
