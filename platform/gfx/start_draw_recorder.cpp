/*
 * Gathers a running program's links, draws and clears into one StartDraws list and writes it out
 * when the start is over. The link, draw and clear calls look at an atomic flag, take the
 * recorder's lock, look again, read what they need back from the current GL context and add an
 * entry, which the list drops when it holds an equal one. FinishStartDrawRecording lowers the
 * flag, writes the file and empties the list.
 */
#include "platform/gfx/start_draw_recorder.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/gfx/start_draws.h"

namespace gfx {
namespace {

struct Recorder {
  std::mutex lock;
  std::filesystem::path file;
  StartDraws draws;
};

// Built on first use, so the initialiser of g_fromEnvironment can reach it while the process's
// statics are still being set up.
Recorder& TheRecorder() {
  static Recorder recorder;
  return recorder;
}

// Read at every draw: one load when nothing records.
std::atomic<bool> g_recording{false};

// A recording the environment asks for begins with the process.
[[maybe_unused]] const bool g_fromEnvironment = [] {
  const char* file = std::getenv("TEVORA_RECORD_START_DRAWS");
  if (!file || !*file) return false;
  RecordStartDrawsTo(file);
  return true;
}();

std::string ShaderSource(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
  // GL's length counts the ending null, so 1 means an empty text; a text of 5 characters gives
  // length 6 and written 5.
  if (length <= 1) return {};
  std::string source(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  glGetShaderSource(shader, length, &written, source.data());
  source.resize(static_cast<size_t>(written));
  return source;
}

// The program's stages as shader indices of the list; false when it has not
// exactly one vertex and one pixel stage.
bool ProgramShaders(StartDraws& draws, GLuint program, uint32_t* vertex, uint32_t* pixel) {
  // Room for more than two, so that a surplus stage is seen and refused below.
  GLuint shaders[4] = {};
  GLsizei count = 0;
  glGetAttachedShaders(program, 4, &count, shaders);
  bool haveVertex = false, havePixel = false;
  for (GLsizei i = 0; i < count; ++i) {
    GLint type = 0;
    glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
    const std::string source = ShaderSource(shaders[i]);
    if (type == GL_VERTEX_SHADER && !haveVertex) {
      *vertex = draws.AddShader(true, source);
      haveVertex = true;
    } else if (type == GL_FRAGMENT_SHADER && !havePixel) {
      *pixel = draws.AddShader(false, source);
      havePixel = true;
    } else {
      return false;
    }
  }
  return haveVertex && havePixel;
}

}  // namespace

void RecordStartDrawsTo(const std::filesystem::path& file) {
  Recorder& r = TheRecorder();
  std::lock_guard<std::mutex> guard(r.lock);
  r.file = file;
  r.draws = StartDraws{};
  g_recording = true;
}

bool RecordingStartDraws() { return g_recording.load(std::memory_order_relaxed); }

void RecordStartLink(GLuint program) {
  if (!RecordingStartDraws()) return;
  Recorder& r = TheRecorder();
  std::lock_guard<std::mutex> guard(r.lock);
  // The recording may have ended while this call waited for the lock.
  if (!g_recording) return;
  StartDraws::Entry e;
  if (!ProgramShaders(r.draws, program, &e.vertexShader, &e.pixelShader)) return;
  r.draws.AddEntry(e);
}

void RecordStartDraw(GLenum mode, GLenum indexType) {
  if (!RecordingStartDraws()) return;
  Recorder& r = TheRecorder();
  std::lock_guard<std::mutex> guard(r.lock);
  if (!g_recording) return;
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  StartDraws::Entry e;
  e.draw = true;
  if (!program || !ProgramShaders(r.draws, static_cast<GLuint>(program), &e.vertexShader, &e.pixelShader)) return;
  e.mode = mode;
  e.indexType = indexType;
  e.state = ReadDrawState();
  r.draws.AddEntry(e);
}

void RecordStartClear(GLbitfield buffers, bool part) {
  // With no buffers the entry would not count as a clear and would be written as a link.
  if (!RecordingStartDraws() || !buffers) return;
  Recorder& r = TheRecorder();
  std::lock_guard<std::mutex> guard(r.lock);
  if (!g_recording) return;
  // The driver's clear sets its own program, vertices and pipeline; what it
  // compiles for depends on the targets alone.
  const DrawState now = ReadDrawState();
  // Fields not copied keep their defaults, so clears of like targets compare equal and are kept
  // once.
  StartDraws::Entry e;
  e.clearBuffers = buffers;
  e.state.colors = now.colors;
  e.state.depth = now.depth;
  e.state.drawBuffers = now.drawBuffers;
  e.state.multisample = now.multisample;
  e.state.framebufferSrgb = now.framebufferSrgb;
  e.state.scissorTest = part ? 1 : 0;
  r.draws.AddEntry(e);
}

bool FinishStartDrawRecording() {
  if (!RecordingStartDraws()) return true;
  Recorder& r = TheRecorder();
  std::lock_guard<std::mutex> guard(r.lock);
  if (!g_recording) return true;
  // A failed write ends the recording too; the list is dropped either way.
  g_recording = false;
  const bool written = WriteStartDrawsFile(r.file, r.draws);
  r.draws = StartDraws{};
  return written;
}

}  // namespace gfx
