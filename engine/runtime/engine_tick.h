// The engine tick and view rendering: what the editors' idle-time frame pump
// calls (the measured frame interval and rate are in engine/util/frame_measures.h).
#pragma once

#include <cstdint>

namespace gfx {
class Surface;
}

// Waits for the next frame period, polls mouse then keyboard and, when render is
// nonzero, renders every active slot into its window.
void RunEngineTick(int render);
// Renders and presents every drawable slot; a failed Present runs the loss protocol.
void RenderAllViews();
// Renders and presents one slot now.
void RenderView(int slot);
// Renders the slot once (its active byte is not consulted) without presenting
// and writes its back buffer to path in format (d3dx::ImageFileFormat; BMP is
// what gets written); 1 when rendered and written, 0 otherwise.
int SaveViewToFile(const char* path, int slot, uint32_t format);
// The back buffer of the slot whose render callback is running; null otherwise.
gfx::Surface* GetCurrentViewBackBuffer();
