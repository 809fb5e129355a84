#pragma once
// Starts the engine for a frame benchmark as the editors start it: the back
// buffer and render size of the window, the sample packages mounted beside
// the data folder, the device and the data tables. Says why and answers false
// when the engine does not start.
#include <cstdio>
#include <filesystem>

#include "bench/frame/no_window.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device.h"
#include "engine/package/package_list.h"
#include "engine/runtime/engine_startup.h"

namespace bench {

inline bool StartSampleEngine(NoWindow& window, int width, int height, const std::filesystem::path& data) {
  SetBackBufferSize(width, height);
  SetRenderSize(width, height);
  const std::filesystem::path packages = data.parent_path() / "pacdat";
  MountPackageFiles({(packages / "sample_content.pac").string(), (packages / "characters.pac").string()});
  if (InitDirect3D(&window, nullptr, 0) != 1 || LoadEngineDataTables() != 0) {
    std::printf("the engine does not start (data under %s?)\n", data.string().c_str());
    return false;
  }
  return true;
}

}  // namespace bench
