#pragma once
// The program's folder, the application-data folders and folder trees. Paths are
// CP932 bytes; relative paths are taken below the program's folder.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/limits.h"

// Folder kinds for GetSpecialFolderPath.
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;

// Writes the program's folder, ending in a separator, into out (when out is not
// null and it fits in outSize); returns its length, 0 when it does not fit.
int GetModuleFolder(char* out, size_t outSize = kMaxPathBytes);
std::string GetModuleFolder();

// The per-user or shared application-data folder followed by "/Tevora", as the
// value "AddPackageFlag" ("USER" or "ALL") under HKEY_LOCAL_MACHINE\SOFTWARE\Tevora
// selects (the per-user key is asked only when the machine key has no such
// value); the shared folder when neither says otherwise.
std::string GetUserDataFolder();

// Writes the folder of the given kind into out; 1 on success, 0 for an unknown
// kind or a folder that does not fit in outSize.
int GetSpecialFolderPath(void* ownerWindow, char* out, int csidl, size_t outSize = kMaxPathBytes);

// Creates every missing folder of the path; 0 on success, 1 when a part of the
// path is a file or a folder cannot be created.
int CreateFolderPath(const char* path);

// Adds the path of every folder below folder to list, depth first (each folder
// before its own subfolders; entries in name order).
void CollectSubfolders(const char* folder, std::vector<std::string>& list);
