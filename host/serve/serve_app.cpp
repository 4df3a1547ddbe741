#include "host/serve/serve_app.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <stdexcept>

#include "host/bridge/executors.h"
#include "host/serve/serve_server.h"

namespace tikra::serve {

namespace {

int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
  const char byte = 1;
  // Nothing useful can be done about a full pipe: one byte is already waiting then.
  [[maybe_unused]] const auto written = write(stopPipe[1], &byte, 1);
}

// SIGINT and SIGTERM wake the main thread through a pipe. Blocking them and waiting with
// sigwait would need every thread to block them, and threads started before serve mode (the
// stale-update cleanup) do not; a handler works whichever thread the signal lands on.
void installStopHandlers() {
  if (pipe2(stopPipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot create the stop pipe");
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void waitForStopSignal() {
  char byte = 0;
  while (read(stopPipe[0], &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace

int runServeApp(const app::AppContext& context) {
  installStopHandlers();
  // There is no GUI main loop here; commands meant for it run one at a time on their own queue.
  bridge::SerialQueue* uiQueue = nullptr;
  bridge::Dispatcher dispatcher([&uiQueue](bridge::Task task) { uiQueue->post(std::move(task)); });
  // Declared after the dispatcher, so its tasks are drained while the handlers they run exist.
  bridge::SerialQueue ui;
  uiQueue = &ui;
  context.registerCommands(dispatcher, "serve");
  // Declared last, so it stops first: nothing is dispatched once the queues start draining.
  ServeServer server(dispatcher, resources::embeddedResources(), context.bootPreferences,
                     *context.events);
  server.start();
  std::cout << "TikraNext serves on " << server.address() << std::endl;
  waitForStopSignal();
  return 0;
}

}  // namespace tikra::serve
