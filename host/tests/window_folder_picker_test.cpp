#include <glib.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "host/platform/gtk/folder_picker.h"

namespace tikra::platform::gtk {
namespace {

// Shutting down while a worker waits for the user must release the worker; otherwise the
// dispatcher's pool never joins and the process hangs after the window closed.
TEST(WindowFolderPicker, ShutdownReleasesWaitingAndLaterPickers) {
  FolderPicker picker(nullptr);
  auto waiting = std::async(std::launch::async, [&] { return picker.pick("Choose"); });
  // The picker has registered its request once the dialog task reached the main loop.
  while (!g_main_context_pending(nullptr)) std::this_thread::yield();
  picker.shutdown();
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(waiting.get(), std::nullopt);

  // The dialog task still runs afterwards and must find nothing left to show.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  auto later = std::async(std::launch::async, [&] { return picker.pick("Choose"); });
  ASSERT_EQ(later.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(later.get(), std::nullopt);
}

}  // namespace
}  // namespace tikra::platform::gtk
