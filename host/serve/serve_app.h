// Serve mode: the same UI and bridge on 127.0.0.1 at a random port, for any browser. Prints the
// address with its random token and serves until interrupted (SIGINT/SIGTERM).
#pragma once

#include "host/app/context.h"

namespace tikra::serve {

int runServeApp(const app::AppContext& context);

}  // namespace tikra::serve
