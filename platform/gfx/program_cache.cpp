#include "platform/gfx/program_cache.h"

#include <algorithm>
#include <string>

#include "platform/gfx/program_interface.h"
#include "platform/gfx/start_draw_recorder.h"
#include "platform/gfx/types.h"

namespace gfx {

// [SECTION] Interface shared with programmable stages

int AttributeLocation(uint8_t usage, uint8_t index) {
  switch (usage) {
    case declusage::kPosition:
    case declusage::kPositionT: return index == 0 ? 0 : -1;
    case declusage::kBlendWeight: return index == 0 ? 1 : -1;
    case declusage::kBlendIndices: return index == 0 ? 2 : -1;
    case declusage::kNormal: return index == 0 ? 3 : -1;
    case declusage::kColor: return index < 2 ? 4 + index : -1;
    case declusage::kTexCoord: return index < 8 ? 6 + index : -1;
    case declusage::kTangent: return index == 0 ? 14 : -1;
    case declusage::kBinormal: return index == 0 ? 15 : -1;
    default: return -1;
  }
}

// Direct3D puts pixel centres on integer coordinates, GL half-way between them:
// shifting every vertex by half a pixel right and down makes the two agree.
// Direct3D also takes a pixel whose centre lies exactly on a left or top edge;
// Mesa's rasterizer, with the upper-left origin, takes the bottom one instead. The
// downward shift is therefore one sub-pixel step (1/256 pixel) short of a half, so
// that edges through pixel centres fall just above them, as Direct3D decides.
const char* const kVertexPrelude =
    "#version 450 core\n"
    "uniform vec4 gfx_Viewport;\n"
    "vec4 gfx_ToWindow(vec4 clip) {\n"
    "  clip.x += clip.w / gfx_Viewport.z;\n"
    "  clip.y -= clip.w * (1.0 - 2.0 / 256.0) / gfx_Viewport.w;\n"
    "  return clip;\n"
    "}\n";

const char* const kPixelPrelude =
    "#version 450 core\n"
    "layout(location = 0) out vec4 gfx_Color;\n";

// [SECTION] Generated fixed-function stages

namespace {

// Pre-transformed positions are pixels of the render target (x right, y down),
// depth and 1/w; they become clip coordinates of the current viewport.
const char* const kFixedVertexBody =
    "layout(location = 0) in vec4 a_position;\n"
    "layout(location = 4) in vec4 a_diffuse;\n"
    "layout(location = 5) in vec4 a_specular;\n"
    "layout(location = 0) out vec4 v_diffuse;\n"
    "layout(location = 1) out vec4 v_specular;\n"
    "uniform mat4 gfx_WorldViewProj;\n"
    "void main() {\n"
    "#ifdef PRETRANSFORMED\n"
    "  float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;\n"
    "  vec2 ndc = vec2((a_position.x - gfx_Viewport.x) / gfx_Viewport.z * 2.0 - 1.0,\n"
    "                  1.0 - (a_position.y - gfx_Viewport.y) / gfx_Viewport.w * 2.0);\n"
    "  vec4 clip = vec4(ndc * w, a_position.z * w, w);\n"
    "#else\n"
    "  vec4 clip = gfx_WorldViewProj * vec4(a_position.xyz, 1.0);\n"
    "#endif\n"
    "  gl_Position = gfx_ToWindow(clip);\n"
    "  v_diffuse = a_diffuse;\n"
    "  v_specular = a_specular;\n"
    "  PASS_TEXCOORDS\n"
    "}\n";

std::string ArgExpr(uint32_t arg, int stage, bool alpha) {
  std::string base;
  switch (arg & ta::kSelectMask) {
    case ta::kDiffuse: base = "v_diffuse"; break;
    case ta::kCurrent: base = "cur"; break;
    case ta::kTexture: base = "tex" + std::to_string(stage); break;
    case ta::kTFactor: base = "gfx_TFactor"; break;
    case ta::kSpecular: base = "v_specular"; break;
    default: base = "cur"; break;
  }
  if (arg & ta::kAlphaReplicate) base = "vec4(" + base + ".a)";
  if (arg & ta::kComplement) base = "(vec4(1.0) - " + base + ")";
  return alpha ? "(" + base + ").a" : "(" + base + ").rgb";
}

std::string OpExpr(uint32_t op, const std::string& a1, const std::string& a2, int stage, bool alpha) {
  const std::string one = alpha ? "1.0" : "vec3(1.0)";
  const std::string half = alpha ? "0.5" : "vec3(0.5)";
  const std::string tex = "tex" + std::to_string(stage);
  switch (op) {
    case top::kSelectArg1: return a1;
    case top::kSelectArg2: return a2;
    case top::kModulate: return a1 + " * " + a2;
    case top::kModulate2x: return "min(" + a1 + " * " + a2 + " * 2.0, " + one + ")";
    case top::kModulate4x: return "min(" + a1 + " * " + a2 + " * 4.0, " + one + ")";
    case top::kAdd: return "min(" + a1 + " + " + a2 + ", " + one + ")";
    case top::kAddSigned: return "clamp(" + a1 + " + " + a2 + " - " + half + ", 0.0, 1.0)";
    case top::kSubtract: return "max(" + a1 + " - " + a2 + ", 0.0)";
    case top::kBlendDiffuseAlpha: return "mix(" + a2 + ", " + a1 + ", v_diffuse.a)";
    case top::kBlendTextureAlpha: return "mix(" + a2 + ", " + a1 + ", " + tex + ".a)";
    case top::kBlendFactorAlpha: return "mix(" + a2 + ", " + a1 + ", gfx_TFactor.a)";
    case top::kBlendCurrentAlpha: return "mix(" + a2 + ", " + a1 + ", cur.a)";
    default: return a1;  // operations the suite never sets behave as "first argument"
  }
}

std::string AlphaTestExpr(uint32_t func) {
  switch (func) {
    case cmp::kNever: return "false";
    case cmp::kLess: return "a < ref";
    case cmp::kEqual: return "a == ref";
    case cmp::kLessEqual: return "a <= ref";
    case cmp::kGreater: return "a > ref";
    case cmp::kNotEqual: return "a != ref";
    case cmp::kGreaterEqual: return "a >= ref";
    default: return "true";
  }
}

// Drops the pixel whose alpha (a colour expression, 0..1) fails the test: the
// alpha is compared as the byte the target would store, as Direct3D compares it.
std::string AlphaTestStatement(const std::string& alpha, uint32_t func) {
  return "  { float a = floor(" + alpha + " * 255.0 + 0.5); float ref = gfx_AlphaRef;\n"
         "    if (!(" + AlphaTestExpr(func) + ")) discard; }\n";
}

std::string KeyString(const FixedPixelKey& key) {
  std::string s;
  for (const FixedStageKey& st : key.stages) {
    for (uint32_t v : {st.colorOp, st.colorArg1, st.colorArg2, st.alphaOp, st.alphaArg1, st.alphaArg2,
                       st.texCoordIndex, static_cast<uint32_t>(st.hasTexture)})
      s += std::to_string(v) + ",";
    s += ";";
  }
  return s + std::to_string(key.alphaFunc);
}

}  // namespace

std::string FixedPixelSource(const FixedPixelKey& key) {
  std::string decls =
      "layout(location = 0) in vec4 v_diffuse;\n"
      "layout(location = 1) in vec4 v_specular;\n"
      "uniform sampler2D gfx_S0;\n"
      "uniform sampler2D gfx_S1;\n"
      "uniform vec4 gfx_TFactor;\n"
      "uniform float gfx_AlphaRef;\n";
  bool declared[8] = {};
  std::string s =
      "void main() {\n"
      "  vec4 cur = v_diffuse;\n";
  // The stages run in order until the first whose colour operation is "disable".
  for (int i = 0; i < 2; ++i) {
    const FixedStageKey& st = key.stages[i];
    if (st.colorOp == top::kDisable || st.colorOp == 0) break;
    const std::string tex = "tex" + std::to_string(i);
    const uint32_t set = st.texCoordIndex & 7;
    if (st.hasTexture && !declared[set]) {
      declared[set] = true;
      decls += "layout(location = " + std::to_string(2 + set) + ") in vec4 v_tex" + std::to_string(set) + ";\n";
    }
    // Choice: a stage without a texture reads its texture argument as opaque white.
    if (st.hasTexture)
      s += "  vec4 " + tex + " = texture(gfx_S" + std::to_string(i) + ", v_tex" +
           std::to_string(st.texCoordIndex & 7) + ".xy);\n";
    else
      s += "  vec4 " + tex + " = vec4(1.0);\n";
    s += "  {\n    vec3 rgb = " +
         OpExpr(st.colorOp, ArgExpr(st.colorArg1, i, false), ArgExpr(st.colorArg2, i, false), i, false) + ";\n";
    if (st.alphaOp == top::kDisable || st.alphaOp == 0)
      s += "    float a = cur.a;\n";
    else
      s += "    float a = " +
           OpExpr(st.alphaOp, ArgExpr(st.alphaArg1, i, true), ArgExpr(st.alphaArg2, i, true), i, true) + ";\n";
    s += "    cur = vec4(rgb, a);\n  }\n";
  }
  if (key.alphaFunc != 0) s += AlphaTestStatement("cur.a", key.alphaFunc);
  s += "  gfx_Color = cur;\n}\n";
  return decls + s;
}

// [SECTION] Compilation and linking

Shader::~Shader() {
  if (m_shader) glDeleteShader(m_shader);
  for (auto& [func, s] : m_alphaTested)
    if (s) glDeleteShader(s);
}

GLuint Shader::AlphaTestedShader(uint32_t func) {
  auto it = m_alphaTested.find(func);
  if (it != m_alphaTested.end()) return it->second;
  GLuint s = ProgramCache::Compile(GL_FRAGMENT_SHADER, AlphaTestedPixelSource(m_body, func), nullptr);
  m_alphaTested.emplace(func, s);
  return s;
}

std::string AlphaTestedPixelSource(const std::string& body, uint32_t func) {
  // The stage's own main runs first under another name; the test then reads
  // the alpha it wrote, as the alpha test follows the pixel stage.
  return "#define main gfx_StageMain\n" + body +
         "\n#undef main\n"
         "uniform float gfx_AlphaRef;\n"
         "void main() {\n"
         "  gfx_StageMain();\n" +
         AlphaTestStatement("gfx_Color.a", func) + "}\n";
}

ProgramCache::~ProgramCache() {
  for (auto& [pair, info] : m_programs) glDeleteProgram(info.program);
  for (auto& perKind : m_fixedVertex)
    for (GLuint s : perKind)
      if (s) glDeleteShader(s);
  for (auto& [k, s] : m_fixedPixel) glDeleteShader(s);
}

GLuint ProgramCache::Compile(GLenum stage, const std::string& body, std::string* log) {
  const std::string source = std::string(stage == GL_VERTEX_SHADER ? kVertexPrelude : kPixelPrelude) + body;
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    if (log) {
      GLint length = 0;
      glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
      log->assign(static_cast<size_t>(length > 0 ? length : 1), '\0');
      glGetShaderInfoLog(shader, length, nullptr, log->data());
    }
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint ProgramCache::FixedVertexShader(bool pretransformed, uint32_t texSets) {
  if (texSets > 8) texSets = 8;
  GLuint& slot = m_fixedVertex[pretransformed ? 1 : 0][texSets];
  if (!slot) {
    // Only the coordinate sets the pixel stage reads are passed on: each costs
    // interpolation work on every pixel.
    std::string source = pretransformed ? "#define PRETRANSFORMED\n" : "";
    std::string pass;
    for (uint32_t i = 0; i < texSets; ++i) {
      const std::string n = std::to_string(i);
      source += "layout(location = " + std::to_string(6 + i) + ") in vec4 a_tex" + n + ";\n";
      source += "layout(location = " + std::to_string(2 + i) + ") out vec4 v_tex" + n + ";\n";
      pass += " v_tex" + n + " = a_tex" + n + ";";
    }
    source += "#define PASS_TEXCOORDS" + pass + "\n";
    slot = Compile(GL_VERTEX_SHADER, source + kFixedVertexBody, nullptr);
  }
  return slot;
}

uint32_t FixedTexCoordSets(const FixedPixelKey& key) {
  uint32_t sets = 0;
  for (const FixedStageKey& st : key.stages) {
    if (st.colorOp == top::kDisable || st.colorOp == 0) break;
    if (st.hasTexture) sets = std::max(sets, (st.texCoordIndex & 7) + 1);
  }
  return sets;
}

GLuint ProgramCache::FixedPixelShader(const FixedPixelKey& key) {
  const std::string k = KeyString(key);
  auto it = m_fixedPixel.find(k);
  if (it != m_fixedPixel.end()) return it->second;
  GLuint s = Compile(GL_FRAGMENT_SHADER, FixedPixelSource(key), nullptr);
  m_fixedPixel.emplace(k, s);
  return s;
}

GLuint LinkStages(GLuint vertexShader, GLuint pixelShader) {
  GLuint p = glCreateProgram();
  glAttachShader(p, vertexShader);
  glAttachShader(p, pixelShader);
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    return 0;
  }
  for (int i = 0; i < 16; ++i) {
    GLint loc = glGetUniformLocation(p, ("gfx_S" + std::to_string(i)).c_str());
    if (loc >= 0) glProgramUniform1i(p, loc, i);
  }
  return p;
}

const ProgramInfo* ProgramCache::Link(GLuint vs, GLuint ps) {
  if (!vs || !ps) return nullptr;
  auto key = std::make_pair(vs, ps);
  auto it = m_programs.find(key);
  if (it != m_programs.end()) return it->second.program ? &it->second : nullptr;
  ProgramInfo info;
  const GLuint p = LinkStages(vs, ps);
  if (!p) {
    m_programs.emplace(key, info);
    return nullptr;
  }
  info.program = p;
  info.worldViewProj = glGetUniformLocation(p, "gfx_WorldViewProj");
  info.viewport = glGetUniformLocation(p, "gfx_Viewport");
  info.textureFactor = glGetUniformLocation(p, "gfx_TFactor");
  info.alphaRef = glGetUniformLocation(p, "gfx_AlphaRef");
  RecordStartLink(p);
  return &m_programs.emplace(key, info).first->second;
}

}  // namespace gfx
