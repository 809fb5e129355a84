// The files of one kind in a folder of the user data folder (faces, custom
// cameras), found with the file system rather than the packages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The CP932 paths of the regular files in folderCp932 whose extension is
// extension (compared without regard to case, given with its dot), in name
// order, at most limit of them. Empty when the folder does not exist.
std::vector<std::string> ListUserFiles(const std::string& folderCp932, const char* extension, size_t limit);

// Removes the named files (plain file names with their extension, CP932) from
// folderCp932; a name that is not a plain file name is never touched. Fills
// the names whose file went and those whose removal failed, in the given
// order.
void DeleteUserFiles(const std::string& folderCp932, const std::vector<std::string>& namesCp932,
                     std::vector<std::string>* deleted, std::vector<std::string>* failed);
