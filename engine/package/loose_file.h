#pragma once
// Loose data files: the fallback of the data-file loader, below the application
// folder. A data path (CP932, either separator, any case) is confined to that
// folder: absolute paths outside it, drive letters and ".." are refused.
#include <filesystem>
#include <optional>

// The existing file a data path names below the application folder, if any.
std::optional<std::filesystem::path> ResolveLooseDataPath(const char* path);

// True when a loose file matches; "*" and "?" in the last component match any
// file of the folder (letter case ignored).
bool LooseDataFileExists(const char* path);
