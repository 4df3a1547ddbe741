// Where commands run: a serial queue (one thread, strict arrival order) for commands that touch
// files, and a worker pool for network and process work. Both finish the tasks already queued
// before their destructor returns, so no accepted call is dropped at shutdown.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tikra::bridge {

using Task = std::function<void()>;

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(Task task);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Task> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// One thread: tasks run one at a time in the order they were posted.
class SerialQueue : public WorkerPool {
 public:
  SerialQueue() : WorkerPool(1) {}
};

}  // namespace tikra::bridge
