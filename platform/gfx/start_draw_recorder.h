#pragma once
// Recording a program's start-draws list (start_draws.h) from its real links
// and draws. Recording is on from the start when TEVORA_RECORD_START_DRAWS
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
// Writes what was recorded to the file and ends the recording (the start is
// over); false when the file cannot be written. Does nothing (true) when not
// recording.
bool FinishStartDrawRecording();

}  // namespace gfx
