// Engine calls the scene logic makes that the engine does not offer yet: the
// debug text lines and the weather particles of the engine's scene layer.
// Each is a function pointer that does nothing while it is null; start-up (or
// a test) fills them in.
//
// TODO(engine/scene): call the engine's own SetDebugTextLine,
// HideDebugTextLine and weather emitter update directly once its scene layer
// has them, and drop this table.
#pragma once

#include <cstdint>

namespace korvel {

struct EngineSceneCalls {
  // Sets and shows debug text line n at (x, y), width by height, in a colour.
  void (*setDebugTextLine)(int line, int x, int y, int width, int height, const char* text,
                           uint32_t colour) = nullptr;
  void (*hideDebugTextLine)(int line) = nullptr;
  // Advances and emits the weather particles by one preview frame.
  void (*updateWeather)() = nullptr;
};

// Installs the calls (a copy is kept); EngineSceneCalls{} clears them.
void SetEngineSceneCalls(const EngineSceneCalls& calls);
const EngineSceneCalls& GetEngineSceneCalls();

}  // namespace korvel
