#include "host/app/window_module.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace tikra::app {

int runWindowModule(const std::filesystem::path& folder, const AppContext& context) {
  // Only ever the module beside the program: a bare name would be looked for on the library path.
  if (folder.empty()) throw std::runtime_error("the program's own folder is unknown");
  const auto path = folder / kWindowModuleName;
  // Never unloaded: the window's libraries keep threads and handlers until the process ends.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    throw std::runtime_error(std::string("the window part could not be loaded: ") + dlerror());
  }
  auto* entry = reinterpret_cast<WindowEntry*>(dlsym(module, "tikraRunWindowApp"));
  if (entry == nullptr) {
    throw std::runtime_error(std::string("the window part is incomplete: ") + dlerror());
  }
  return entry(context);
}

}  // namespace tikra::app
