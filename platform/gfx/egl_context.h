#pragma once
// The process's own OpenGL 4.5 core context, made on EGL without any window
// (Mesa's surfaceless platform, or the default display where that is missing).
// Every gfx object renders on it; it is created on first use and made current
// on the calling thread.
#include <string>

namespace gfx {

// Makes sure the context exists and is current on this thread; false (with the
// reason in LastContextError()) when EGL or OpenGL 4.5 core is not available.
// Waits for a creation StartContextCreation began.
bool EnsureContext();

// Begins making the context on a thread of its own and returns at once, so
// that loading the GL driver (tens of milliseconds) overlaps the program's
// other start-up work. Only EGL is called there, never GL; the context becomes
// current on the thread that calls EnsureContext. Does nothing once creation
// has begun.
void StartContextCreation();

// Why the last EnsureContext failed; empty after a success.
const std::string& LastContextError();

// Renderer and version strings of the context (empty before it is made).
std::string ContextDescription();
// The same, once a creation StartContextCreation began has ended (it is not
// begun here); empty without a context.
std::string WaitForContextDescription();

// A context of a thread of its own, on the display of the process's context and
// made as it is made, sharing no objects with it: a worker that compiles ahead
// draws there. Waits for a creation StartContextCreation began; an invalid
// handle when the display is not available.
struct WorkerContext {
  void* context = nullptr;
  bool Valid() const { return context != nullptr; }
};
WorkerContext CreateWorkerContext();
// Makes the worker context current on the calling thread; false when it cannot.
bool MakeWorkerContextCurrent(const WorkerContext& worker);
// Releases the context from the calling thread and destroys it.
void DestroyWorkerContext(WorkerContext& worker);

}  // namespace gfx
