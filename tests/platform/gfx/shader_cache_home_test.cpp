// Where the programs send the GL driver's shader cache: below TEVORA_HOME
// when one is set, where the user named otherwise.
#include "platform/gfx/shader_cache_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::ScopedEnv;

std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ShaderCacheHome, the_cache_goes_below_tevora_home_unless_the_user_named_a_folder) {
  {
    const ScopedEnv cache("MESA_SHADER_CACHE_DIR", std::nullopt);
    const testsupport::TempHome tevora;
    gfx::KeepShaderCacheInTevoraHome();
    EXPECT_EQ(Env("MESA_SHADER_CACHE_DIR"), (tevora.Path() / "cache" / "mesa_shader_cache").string());
  }
  {  // An empty name is no name: the driver would use the home.
    const ScopedEnv cache("MESA_SHADER_CACHE_DIR", "");
    const testsupport::TempHome tevora;
    gfx::KeepShaderCacheInTevoraHome();
    EXPECT_EQ(Env("MESA_SHADER_CACHE_DIR"), (tevora.Path() / "cache" / "mesa_shader_cache").string());
  }
  {  // A folder the user named stays.
    const ScopedEnv cache("MESA_SHADER_CACHE_DIR", "/somewhere/of/the/users");
    const testsupport::TempHome tevora;
    gfx::KeepShaderCacheInTevoraHome();
    EXPECT_EQ(Env("MESA_SHADER_CACHE_DIR"), "/somewhere/of/the/users");
  }
  {  // Without TEVORA_HOME the driver keeps its own ways.
    const ScopedEnv cache("MESA_SHADER_CACHE_DIR", std::nullopt);
    const ScopedEnv noTevora("TEVORA_HOME", std::nullopt);
    gfx::KeepShaderCacheInTevoraHome();
    EXPECT_EQ(Env("MESA_SHADER_CACHE_DIR"), std::nullopt);
  }
}

}  // namespace
