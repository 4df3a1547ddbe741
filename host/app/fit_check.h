// Whether the main window opens maximised: when its configured size plus an 80-pixel margin
// exceeds the monitor's logical size in either direction. The comparison is strict, so a
// logical 1760 × 1080 screen keeps a normal 1680 × 1000 window.
#pragma once

#include "host/app/config.h"

namespace tikra::app {

struct MonitorGeometry {
  int physicalWidth = 0;
  int physicalHeight = 0;
  double scaleFactor = 1.0;
};

bool shouldMaximize(const WindowDefinition& window, const MonitorGeometry& monitor);

}  // namespace tikra::app
