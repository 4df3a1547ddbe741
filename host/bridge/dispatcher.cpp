/*
 * Checks each request, looks up its command and queues a task on the serial queue, the worker pool
 * or the UI poster, as chosen by the command's Runs value. That task later runs the handler and
 * turns every outcome, a value or a thrown error, into one reply. It then closes the call's
 * channels and sends the reply through the session. A request without a usable id throws at once,
 * because no reply could be addressed to it. Every other failure is answered as a reply.
 */
#include "host/bridge/dispatcher.h"

#include <iostream>

namespace tikra::bridge {

namespace {

Json reply(const Json& id, bool ok, Json payload) {
  return {{"type", "reply"}, {"id", id}, {"ok", ok}, {ok ? "value" : "error", std::move(payload)}};
}

bool validId(const Json& id) {
  const auto value = detail::integralValue(id);
  // An id must be a whole number from 0 to 9007199254740991, the largest integer a JavaScript
  // number holds exactly, so the page can match the reply to its request; 2.5 or -1 is refused.
  return value && *value >= 0 && *value <= 9007199254740991.0L;
}

}  // namespace

Dispatcher::Dispatcher(UiPoster ui, unsigned poolThreads)
    : localize_([](const UserError& e) { return e.key(); }),
      ui_(std::move(ui)),
      pool_(poolThreads) {}

void Dispatcher::add(std::string name, Runs runs, Handler handler) {
  commands_[std::move(name)] = Command{runs, std::move(handler)};
}

void Dispatcher::dispatch(const std::shared_ptr<Session>& session, const Json& request) {
  if (!request.is_object()) throw BridgeError("a request must be a JSON object");
  const auto id = request.find("id");
  if (id == request.end() || !validId(*id)) throw BridgeError("a request needs a numeric `id`");

  const auto name = request.find("command");
  if (name == request.end() || !name->is_string()) {
    session->send(reply(*id, false, "a request needs a `command` string"));
    return;
  }
  const auto found = commands_.find(name->get<std::string>());
  if (found == commands_.end()) {
    session->send(reply(*id, false, "unknown command `" + name->get<std::string>() + "`"));
    return;
  }
  const auto argsIt = request.find("args");
  // Absent args become an empty object. Args that are present but not an object are refused inside
  // run, so that reply still goes through the queue like any other.
  const Json args = argsIt == request.end() ? Json::object() : *argsIt;
  const Command* command = &found->second;
  // The task copies the session pointer, id, name and args, so it stays valid after the request is
  // gone and keeps the session alive until the reply is sent.
  auto task = [this, command, session, id = *id, commandName = found->first, args] {
    run(command, session, id, commandName, args);
  };
  switch (command->runs) {
    case Runs::Serial:
      serial_.post(std::move(task));
      break;
    case Runs::Pool:
      pool_.post(std::move(task));
      break;
    case Runs::Ui:
      ui_(std::move(task));
      break;
  }
}

void Dispatcher::run(const Command* command, const std::shared_ptr<Session>& session,
                     const Json& id, const std::string& name, const Json& args) {
  Args decoded(name, args, session);
  Json answer;
  // The specific error types are caught before std::exception, which would otherwise take them all
  // and answer internalError.
  try {
    if (!args.is_object()) throw BridgeError("command " + name + ": arguments must be an object");
    answer = reply(id, true, command->handler(Call{decoded, *session}));
  } catch (const CommandError& e) {
    answer = reply(id, false, e.value());
  } catch (const BridgeError& e) {
    answer = reply(id, false, e.what());
  } catch (const UserError& e) {
    answer =
        reply(id, false, {{"error", e.key()}, {"params", e.params()}, {"message", localize_(e)}});
  } catch (const std::exception& e) {
    // Only the command name and the exception's kind of failure; arguments may hold secrets.
    std::cerr << "Command " << name << " failed unexpectedly: " << e.what() << '\n';
    answer = reply(id, false, {{"error", "internalError"}});
  }
  // Close the call's channels before replying: nothing may arrive after the call settles.
  for (const auto& channel : decoded.channels()) channel.close();
  session->send(answer);
}

}  // namespace tikra::bridge
