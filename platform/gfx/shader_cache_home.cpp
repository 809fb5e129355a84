/*
 * Redirects Mesa's shader cache through the environment; a variable set to an empty string counts
 * here as not set.
 */
#include "platform/gfx/shader_cache_home.h"

#include <cstdlib>

#include "platform/os/paths.h"

namespace gfx {

void KeepShaderCacheInTevoraHome() {
  const char* home = std::getenv("TEVORA_HOME");
  const char* named = std::getenv("MESA_SHADER_CACHE_DIR");
  if (!home || !*home || (named && *named)) return;
  setenv("MESA_SHADER_CACHE_DIR", (os::UserCacheFolder() / "mesa_shader_cache").c_str(), 1);
}

}  // namespace gfx
