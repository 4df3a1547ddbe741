#include <gtest/gtest.h>

#include "host/tests/recording_session.h"

namespace tikra::bridge {
namespace {

// A page's core session hangs on these hooks; each must run exactly once, however the page goes.
TEST(WorkspaceSessionTest, CloseHooksRunOnceWhenThePageGoes) {
  testing::Recorder recorder;
  int closedTwice = 0;
  auto session = recorder.session();
  session->onClose([&] { ++closedTwice; });
  session->onClose([&] { ++closedTwice; });
  EXPECT_EQ(closedTwice, 0);
  session->close();
  session->close();
  EXPECT_EQ(closedTwice, 2);
  EXPECT_TRUE(session->closed());

  int late = 0;
  session->onClose([&] { ++late; });
  EXPECT_EQ(late, 1);

  int destroyed = 0;
  auto dropped = recorder.session();
  dropped->onClose([&] { ++destroyed; });
  dropped.reset();
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace tikra::bridge
