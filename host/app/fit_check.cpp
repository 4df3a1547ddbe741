/*
 * Converts the monitor's physical pixels to logical ones by its scale factor and compares the
 * result with the window's configured size.
 */
#include "host/app/fit_check.h"

namespace tikra::app {

bool shouldMaximize(const WindowDefinition& window, const MonitorGeometry& monitor) {
  constexpr int kMargin = 80;
  // A zero or negative scale counts as 1, which also avoids dividing by zero; 3520 × 2160 at scale
  // 2 gives 1760 × 1080.
  const double scale = monitor.scaleFactor > 0 ? monitor.scaleFactor : 1.0;
  const double logicalWidth = monitor.physicalWidth / scale;
  const double logicalHeight = monitor.physicalHeight / scale;
  return window.width + kMargin > logicalWidth || window.height + kMargin > logicalHeight;
}

}  // namespace tikra::app
