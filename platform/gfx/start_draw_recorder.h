#pragma once
// Recording a program's start-draws list (start_draws.h) from its real links,
// draws and clears. Recording is on from the start when TEVORA_RECORD_START_DRAWS
// names the file to write (the build records the list it puts beside each
// editor that way), or from a call of RecordStartDrawsTo; otherwise every
// call here returns at once.
#include <epoxy/gl.h>

#include <filesystem>

namespace gfx {

// Starts recording into file (replacing a recording that has not finished).
void RecordStartDrawsTo(const std::filesystem::path& file);
// True while links and draws are being recorded.
bool RecordingStartDraws();
// The device linked program (its shaders' texts are read back from GL).
void RecordStartLink(GLuint program);
// The device is about to draw with the current context's state.
void RecordStartDraw(GLenum mode, GLenum indexType);
// The device is about to clear buffers (GL_*_BUFFER_BIT) of the current draw
// framebuffer's targets, or of part of them (the scissor leaves some out),
// one call each as it clears them. The driver may clear by drawing with
// programs of its own, compiled for the targets' formats as a draw's are.
void RecordStartClear(GLbitfield buffers, bool part);
// Writes what was recorded to the file and ends the recording (the start is
// over); false when the file cannot be written. Does nothing (true) when not
// recording.
bool FinishStartDrawRecording();

}  // namespace gfx
