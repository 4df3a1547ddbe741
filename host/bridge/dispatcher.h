// The command dispatcher: one table from command name to handler and where it runs.
//
// A request is {id, command, args}. The reply goes back through the caller's session as
// {type: "reply", id, ok: true, value} or {type: "reply", id, ok: false, error}, where `error` is
// - the command's own error value (CommandError: a code string or {error, ...}),
// - {error: key, params, message} for a refused core operation (UserError),
// - an English text for bridge-level failures (unknown command, bad arguments),
// - {error: "internalError"} for anything unexpected; the host never crashes on a handler.
// Runs::Serial commands execute one at a time in arrival order on one queue, Runs::Pool
// commands concurrently on workers, Runs::Ui commands on the platform's main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/util/user_error.h"
#include "host/bridge/args.h"
#include "host/bridge/errors.h"
#include "host/bridge/executors.h"
#include "host/bridge/session.h"

namespace tikra::bridge {

enum class Runs { Serial, Pool, Ui };

struct Call {
  const Args& args;
  Session& session;
};

using Handler = std::function<Json(const Call&)>;
using UiPoster = std::function<void(Task)>;
using Localizer = std::function<std::string(const UserError&)>;

class Dispatcher {
 public:
  // `ui` runs a task on the platform's main thread; serve mode passes its own loop.
  explicit Dispatcher(UiPoster ui, unsigned poolThreads = 4);

  void add(std::string name, Runs runs, Handler handler);
  bool has(const std::string& name) const { return commands_.contains(name); }
  void setLocalizer(Localizer localizer) { localize_ = std::move(localizer); }

  // Queues one request; the reply is sent to `session` when the command settles.
  // Throws BridgeError, without running anything, when the request has no usable id.
  void dispatch(const std::shared_ptr<Session>& session, const Json& request);

 private:
  struct Command {
    Runs runs;
    Handler handler;
  };

  void run(const Command* command, const std::shared_ptr<Session>& session, const Json& id,
           const std::string& name, const Json& args);

  std::unordered_map<std::string, Command> commands_;
  Localizer localize_;
  UiPoster ui_;
  // Declared last: destroyed first, so queued tasks finish while the table still exists.
  WorkerPool pool_;
  SerialQueue serial_;
};

}  // namespace tikra::bridge
