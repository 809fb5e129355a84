#include "platform/gfx/released_storage.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <cstring>

namespace gfx {
namespace {

// The most scenes Mesa's software rasteriser keeps.
constexpr int kSoftwareRasteriserScenes = 64;

bool IsSoftwareRasteriser() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return renderer && std::strstr(renderer, "llvmpipe");
}

}  // namespace

void ReturnReleasedStorage() {
  if (IsSoftwareRasteriser()) {
    // Each flush ends a scene; as many as the rasteriser keeps make it use
    // every one again, and each drops what it held.
    GLuint texture = 0, fbo = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, GL_RGBA8, 1, 1);
    glCreateFramebuffers(1, &fbo);
    glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, texture, 0);
    glNamedFramebufferDrawBuffer(fbo, GL_COLOR_ATTACHMENT0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (int i = 0; i < kSoftwareRasteriserScenes; ++i) {
      const GLfloat rgba[4] = {0.0f, 0.0f, 0.0f, float(i)};
      glClearNamedFramebufferfv(fbo, GL_COLOR, 0, rgba);
      glFlush();
    }
    glFinish();
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
  }
  // The freed storage sits amid the heap, which keeps it resident otherwise.
  malloc_trim(0);
}

}  // namespace gfx
