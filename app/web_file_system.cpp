#include "app/web_file_system.h"

#include <emscripten.h>

namespace app {

WebFileSystem& WebFileSystem::Instance() {
  static WebFileSystem fs;
  return fs;
}

engine::FsStatus WebFileSystem::SyncDirectory(const std::string& dir) {
  engine::FsStatus status = real_.SyncDirectory(dir);
  if (!status.ok()) return status;
  // The page's persist() queues the copy into IndexedDB (web/index.html).
  // clang-format off
  EM_ASM({ if (Module.clawwardPersist) Module.clawwardPersist(); });
  // clang-format on
  return status;
}

}  // namespace app
