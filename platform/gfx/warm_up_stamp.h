#pragma once
// The note a finished warm-up (draw_warm_up.h) leaves in the user's cache
// folder: which list it replayed, for which driver, into which shader cache.
// A later start that finds the same note has nothing to compile ahead: Mesa's
// cache already holds what the list makes, and the workers would only read it
// back, taking processors from the program's own start. A new list, another
// driver version or another cache folder makes another note, and the list is
// replayed again.
#include <filesystem>
#include <string>

namespace gfx {

// The note's text for a list file's bytes and the driver's description (its
// renderer and version strings); the shader cache folder Mesa uses goes in too.
std::string WarmUpStampText(const std::string& listBytes, const std::string& driver);
// Where the note for the list at listPath is kept.
std::filesystem::path WarmUpStampPath(const std::filesystem::path& listPath);
// True when the note at path says text and Mesa's cache folder exists.
bool WarmUpStampHolds(const std::filesystem::path& path, const std::string& text);
// Writes the note; false when it cannot.
bool WriteWarmUpStamp(const std::filesystem::path& path, const std::string& text);

}  // namespace gfx
