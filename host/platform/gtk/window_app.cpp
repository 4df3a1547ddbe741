#include "host/platform/gtk/window_app.h"

#include <stdexcept>

namespace tikra::platform {

int runWindowApp(const app::AppContext&) { throw std::runtime_error("window mode is not built yet"); }

}  // namespace tikra::platform
