#pragma once
// GL programs for draws: generated fixed-function stages, the caller's
// programmable stages, and the linked pairs of both, made once and kept.
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/gfx/shader.h"

namespace gfx {

// What decides the generated fixed-function pixel stage.
struct FixedStageKey {
  uint32_t colorOp = 0, colorArg1 = 0, colorArg2 = 0;
  uint32_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
  uint32_t texCoordIndex = 0;
  bool hasTexture = false;
};
struct FixedPixelKey {
  FixedStageKey stages[2];
  uint32_t alphaFunc = 0;  // 0 = no alpha test
};

// Uniform locations of a linked program.
struct ProgramInfo {
  GLuint program = 0;
  GLint worldViewProj = -1, viewport = -1, textureFactor = -1, alphaRef = -1;
};

class ProgramCache {
 public:
  ProgramCache() = default;
  ~ProgramCache();
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;

  // The generated vertex stage for pre-transformed or transformed vertices,
  // passing texture coordinate sets 0 .. texSets-1 on.
  GLuint FixedVertexShader(bool pretransformed, uint32_t texSets);
  // The generated pixel stage for the stage states in key.
  GLuint FixedPixelShader(const FixedPixelKey& key);
  // The linked pair (made on first use); nullptr when linking failed.
  const ProgramInfo* Link(GLuint vertexShader, GLuint pixelShader);

  // Compiles one stage with the prelude; 0 (and the log) on failure.
  static GLuint Compile(GLenum stage, const std::string& source, std::string* log);

 private:
  GLuint m_fixedVertex[2][9] = {};
  std::map<std::string, GLuint> m_fixedPixel;
  std::map<std::pair<GLuint, GLuint>, ProgramInfo> m_programs;
};

// Links the two stages into a new program whose samplers gfx_S0 .. gfx_S15
// read texture units 0 .. 15; 0 when they do not link.
GLuint LinkStages(GLuint vertexShader, GLuint pixelShader);

// How many texture coordinate sets the generated pixel stage for key reads.
uint32_t FixedTexCoordSets(const FixedPixelKey& key);

// The generated GLSL body of a fixed-function pixel stage (exposed for tests of the generator).
std::string FixedPixelSource(const FixedPixelKey& key);
// A programmable pixel stage's body followed by the alpha test with func.
std::string AlphaTestedPixelSource(const std::string& body, uint32_t func);

}  // namespace gfx
