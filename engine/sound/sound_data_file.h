#pragma once
// How the sound sources find their files: through the data-file loader
// (packages first, then loose files below the application folder), and only
// when that fails directly on disk.
#include <filesystem>
#include <vector>

// The whole data file through the loader; false when no package or data folder has it.
bool LoadSoundDataFile(const char* path, std::vector<uint8_t>* out);
// The disk path for a name the loader did not find: an absolute path as given,
// a relative one below the application folder. Names are CP932.
std::filesystem::path SoundDiskPath(const char* path);
