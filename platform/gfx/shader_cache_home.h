#pragma once
// Where the GL driver keeps the shaders it compiles.
//
// Mesa writes its shader cache below the home (~/.cache/mesa_shader_cache,
// or $XDG_CACHE_HOME's) unless MESA_SHADER_CACHE_DIR names a folder, so a
// program run with TEVORA_HOME would still write into the home.
namespace gfx {

// With TEVORA_HOME set and no MESA_SHADER_CACHE_DIR, points the driver's
// shader cache at TEVORA_HOME's cache folder (os::UserCacheFolder() /
// "mesa_shader_cache"); the driver makes the folder itself. A folder the
// user named stays. Call first thing in main, before any other thread runs
// and before the first GL display is opened: it sets the process's
// environment, which the driver reads once and the programs' children inherit.
void KeepShaderCacheInTevoraHome();

}  // namespace gfx
