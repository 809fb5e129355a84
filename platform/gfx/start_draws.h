#pragma once
// The programs a program links, the draws it makes and the clears the driver
// draws itself while it starts, in the order it first meets them, and the
// file that keeps them beside the program.
//
// A software rasteriser compiles a program's GLSL at its link and its machine
// code for every vertex layout, target, texture and pipeline state the program
// is drawn with, at the first such draw. A start that finds this list can have
// workers make the same links and draws ahead on contexts of their own (see
// draw_warm_up.h): the driver's shader cache then holds what the real ones
// need, and they no longer wait for the compiler. The driver may draw a clear
// with programs of its own, compiled for the targets' formats as a draw's
// are, so the clears are kept too.
//
// The file is text: a first line "tevora-start-draws 1", then entries:
//   shader <0 pixel | 1 vertex> <bytes>\n<that many bytes of GLSL>\n
//   link <vertex shader> <pixel shader>
//   draw <vertex shader> <pixel shader> <GL mode> <GL index type or 0> <DrawState fields...>
//   clear <GL buffer bits> <DrawState fields...>
// where shaders are numbered in the order of their "shader" entries. A reader
// takes it as outside input: every count and number is checked.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/draw_state.h"

namespace gfx {

// A program's list is kept beside it, named after it with this suffix.
inline constexpr const char* kStartDrawsSuffix = ".start-draws";

// Limits of a start-draws file.
inline constexpr uint64_t kMaxStartDrawsFileBytes = 16u << 20;
inline constexpr uint32_t kMaxStartDrawsShaders = 1024;
inline constexpr uint32_t kMaxStartDrawsShaderBytes = 1u << 20;
inline constexpr uint32_t kMaxStartDrawsEntries = 4096;

struct StartDraws {
  struct Shader {
    bool vertex = false;
    std::string source;  // the whole text handed to the driver
    bool operator==(const Shader&) const = default;
  };
  struct Entry {
    bool draw = false;  // false: the program's link only, or a clear
    // Clears (draw false): the GL_COLOR_, GL_DEPTH_ and GL_STENCIL_BUFFER_BIT
    // of what a clear of the targets in state cleared (of part of them where
    // state.scissorTest is 1); 0 for others. A clear names no shaders.
    uint32_t clearBuffers = 0;
    uint32_t vertexShader = 0, pixelShader = 0;  // indices into shaders
    uint32_t mode = 0, indexType = 0;            // draws: GL primitive mode, index type (0 = not indexed)
    DrawState state;                             // draws
    bool IsClear() const { return !draw && clearBuffers != 0; }
    bool operator==(const Entry&) const = default;
  };
  std::vector<Shader> shaders;
  std::vector<Entry> entries;

  // The shader's index, added when it is new.
  uint32_t AddShader(bool vertex, const std::string& source);
  // Adds the entry unless an equal one is there already; false when not added.
  bool AddEntry(const Entry& entry);
};

// The file's text for draws.
std::string StartDrawsText(const StartDraws& draws);
// Reads a file's text; false (and *error says why) for anything malformed.
bool ParseStartDraws(const std::string& text, StartDraws* out, std::string* error);
// Reads the file at path; false when it is missing, too large or malformed.
bool ReadStartDrawsFile(const std::filesystem::path& path, StartDraws* out, std::string* error);
// Writes the file through a temporary one beside it; false on failure.
bool WriteStartDrawsFile(const std::filesystem::path& path, const StartDraws& draws);

}  // namespace gfx
