// The one symbol the program looks up after loading the window module.
#include "host/app/window_module.h"
#include "host/platform/gtk/window_app.h"

extern "C" int tikraRunWindowApp(const tikra::app::AppContext& context) {
  return tikra::platform::runWindowApp(context);
}
