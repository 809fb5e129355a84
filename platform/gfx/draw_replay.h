#pragma once
// Replaying a start-draws entry (start_draws.h) on the current context, which
// is a worker's (egl_context.h WorkerContext): the program linked from the
// same texts, then a draw of a few vertices with an equal DrawState on tiny
// stand-ins for its buffers, textures and targets; for a clear, the same
// clear of part of stand-ins for its targets. Nothing is drawn that
// anyone sees; what counts is what the driver compiles and keeps in its shader
// cache on the way. An entry the driver refuses (a state it does not know, a
// stand-in larger than a few megabytes) is left out, never drawn.
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/gfx/start_draws.h"

namespace gfx {

class DrawReplayer {
 public:
  explicit DrawReplayer(const StartDraws& draws) : m_draws(draws) {}
  ~DrawReplayer();
  DrawReplayer(const DrawReplayer&) = delete;
  DrawReplayer& operator=(const DrawReplayer&) = delete;

  // Links the entry's program and, for a draw, draws it; a clear clears part
  // of its targets. False when the program does not link or the draw's (the
  // clear's) state cannot be set up.
  bool Replay(const StartDraws::Entry& entry);
  // Sets up the draw's program and state without drawing; false as Replay.
  bool Prepare(const StartDraws::Entry& entry);

 private:
  GLuint Program(uint32_t vertexShader, uint32_t pixelShader);
  GLuint Shader(uint32_t index);
  bool ReplayClear(const StartDraws::Entry& entry);
  bool SetUpVertices(const StartDraws::Entry& entry);
  bool SetUpTargets(const DrawState& s);
  bool SetUpTextures(const DrawState& s);
  bool SetUpUniformBlocks(const DrawState& s);
  void SetUpPipeline(const DrawState& s);
  // Objects made for the entry being set up; deleted before the next.
  void ReleaseEntryObjects();

  const StartDraws& m_draws;
  std::map<uint32_t, GLuint> m_shaders;
  std::map<std::pair<uint32_t, uint32_t>, GLuint> m_programs;  // 0 = does not link
  GLuint m_vao = 0, m_fbo = 0;
  std::vector<GLuint> m_buffers, m_textures, m_samplers, m_renderbuffers;
  uint32_t m_vertexCount = 0;
};

// How many vertices a replayed draw of mode takes (the fewest that make one primitive).
uint32_t ReplayVertexCount(GLenum mode);

}  // namespace gfx
