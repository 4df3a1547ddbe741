// Hands work to the GTK main loop from any thread. A posted task runs on a later main-loop
// iteration, never inside the caller, so nothing is re-entered. Once stopMainLoopTasks() has
// been called (at shutdown, after the loop ended), queued and later tasks are dropped unrun,
// because what they refer to is being torn down.
#pragma once

#include <functional>

namespace tikra::platform::gtk {

void postToMainLoop(std::function<void()> task);
void stopMainLoopTasks();

}  // namespace tikra::platform::gtk
