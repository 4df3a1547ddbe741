#include "host/app/fit_check.h"

#include <gtest/gtest.h>

namespace tikra::app {
namespace {

TEST(FitCheck, MaximisesOnlyWhenTheWindowAndMarginDoNotFit) {
  const auto window = buildConfig().windows.front();
  struct Case {
    MonitorGeometry monitor;
    bool maximize;
  };
  const Case cases[] = {
      {{1760, 1080, 1.0}, false},  // exactly fits: the comparison is strict
      {{1759, 1080, 1.0}, true},  {{1760, 1079, 1.0}, true},
      {{2560, 1440, 1.5}, true},                               // about 1707 × 960 logical
      {{3840, 2160, 2.0}, false}, {{3840, 2160, 0.0}, false},  // an unknown scale counts as 1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shouldMaximize(window, c.monitor), c.maximize)
        << c.monitor.physicalWidth << "x" << c.monitor.physicalHeight << " @"
        << c.monitor.scaleFactor;
  }
}

}  // namespace
}  // namespace tikra::app
