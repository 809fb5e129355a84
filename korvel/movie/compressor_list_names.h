#pragma once
// The texts of the movie dialog's encoder lists: a display name with the
// suffix of its settings kind, the name back from a picked text, and the
// entry a stored name selects.
#include <cstdint>
#include <string>
#include <vector>

namespace korvel::movie {

// The first entry of both lists (UTF-8): no encoder.
inline constexpr const char* kUncompressedEntry = "＜無圧縮＞";

// name + "(DShow)" for kind 1, + "(VFW)" for kinds 2 and 3, name alone else.
std::string CompressorEntryText(const std::string& name, int32_t kind);
// The name a picked entry stands for: the text before "(DShow)" or "(VFW)";
// "" for kUncompressedEntry.
std::string CompressorNameFromEntry(const std::string& entry);
// The first entry that begins with stored, without regard to (ASCII) case;
// 0 when none does or stored is empty.
size_t FindCompressorEntry(const std::vector<std::string>& entries, const std::string& stored);

}  // namespace korvel::movie
