#include "host/serve/serve_app.h"

#include <stdexcept>

namespace tikra::serve {

int runServeApp(const app::AppContext&) { throw std::runtime_error("serve mode is not built yet"); }

}  // namespace tikra::serve
