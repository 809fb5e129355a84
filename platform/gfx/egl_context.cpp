#include "platform/gfx/egl_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <malloc.h>

#include <cstdlib>
#include <future>
#include <mutex>

namespace gfx {
namespace {

struct ContextState {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = EGL_NO_CONFIG_KHR;
  EGLContext context = EGL_NO_CONTEXT;
  std::string description;  // the context's renderer and version strings
  std::string error;
  bool tried = false;
  // A creation running on its own thread; it alone touches the fields above
  // until EnsureContext has waited for it.
  std::future<bool> creating;
};

std::mutex& StateMutex() {
  static std::mutex mutex;
  return mutex;
}

ContextState& State() {
  static ContextState state;
  return state;
}

EGLDisplay OpenDisplay() {
  // Prefer the surfaceless platform: it needs no display server at all.
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY) return d;
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// A software rasteriser (Mesa's llvmpipe) allocates its vertex buffers for
// every draw, hundreds of KiB each, and frees them when the draw is done.
// glibc serves blocks that large straight from the kernel and gives them back
// on free, and gives back the top of the heap once 128 KiB of it is free: each
// draw then faults its buffers in again page by page, which took longer than
// the drawing itself. Blocks up to 32 MiB come from the heap instead, and the
// heap keeps up to 64 MiB free for the next draw.
void KeepDrawBuffersInHeap() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

const EGLint kContextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                    EGL_NONE};

bool Create(ContextState& s) {
  KeepDrawBuffersInHeap();
  s.display = OpenDisplay();
  EGLint major = 0, minor = 0;
  if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, &major, &minor)) {
    s.error = "no EGL display";
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    s.error = "EGL cannot bind OpenGL";
    return false;
  }
  EGLConfig config = EGL_NO_CONFIG_KHR;
  if (!epoxy_has_egl_extension(s.display, "EGL_KHR_no_config_context")) {
    const EGLint attrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(s.display, attrs, &config, 1, &count) || count < 1) {
      s.error = "no EGL config for OpenGL";
      return false;
    }
  }
  s.config = config;
  s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, kContextAttributes);
  if (s.context == EGL_NO_CONTEXT) {
    s.error = "OpenGL 4.5 core context not available";
    return false;
  }
  // The driver's strings, read once here, so that any thread can have them
  // without a context of its own; the context is let go again for the thread
  // that draws on it.
  EGLContext previous = eglGetCurrentContext();
  if (eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    s.description = std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
    eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, previous);
  }
  return true;
}

}  // namespace

bool EnsureContext() {
  std::lock_guard<std::mutex> guard(StateMutex());
  ContextState& s = State();
  if (s.creating.valid()) s.creating.get();
  if (!s.tried) {
    s.tried = true;
    if (!Create(s)) return false;
  }
  if (s.context == EGL_NO_CONTEXT) return false;
  if (eglGetCurrentContext() == s.context) return true;
  if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) {
    s.error = "eglMakeCurrent failed";
    return false;
  }
  s.error.clear();
  return true;
}

void StartContextCreation() {
  std::lock_guard<std::mutex> guard(StateMutex());
  ContextState& s = State();
  if (s.tried) return;
  s.tried = true;
  s.creating = std::async(std::launch::async, [&s] { return Create(s); });
}

WorkerContext CreateWorkerContext() {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = EGL_NO_CONFIG_KHR;
  {
    std::lock_guard<std::mutex> guard(StateMutex());
    ContextState& s = State();
    if (s.creating.valid()) s.creating.get();
    if (!s.tried) {
      s.tried = true;
      if (!Create(s)) return {};
    }
    if (s.context == EGL_NO_CONTEXT) return {};
    display = s.display;
    config = s.config;
  }
  // EGL is thread-safe: the new context is made outside the lock. The API
  // bound is the calling thread's own.
  if (!eglBindAPI(EGL_OPENGL_API)) return {};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kContextAttributes);
  return WorkerContext{context == EGL_NO_CONTEXT ? nullptr : context};
}

bool MakeWorkerContextCurrent(const WorkerContext& worker) {
  if (!worker.Valid()) return false;
  return eglMakeCurrent(State().display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(worker.context)) ==
         EGL_TRUE;
}

void DestroyWorkerContext(WorkerContext& worker) {
  if (!worker.Valid()) return;
  EGLDisplay display = State().display;
  if (eglGetCurrentContext() == worker.context)
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, static_cast<EGLContext>(worker.context));
  worker.context = nullptr;
}

const std::string& LastContextError() { return State().error; }

std::string ContextDescription() {
  std::lock_guard<std::mutex> guard(StateMutex());
  ContextState& s = State();
  // A creation on its own thread is not waited for: it alone touches the state.
  if (s.creating.valid()) return {};
  return s.description;
}

std::string WaitForContextDescription() {
  std::lock_guard<std::mutex> guard(StateMutex());
  ContextState& s = State();
  if (s.creating.valid()) s.creating.get();
  return s.description;
}

}  // namespace gfx
