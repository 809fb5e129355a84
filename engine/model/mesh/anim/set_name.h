// The name a set built from a motion file takes: the path's file name without
// folder and extension.
#pragma once

#include <string>

std::string SetNameFromPath(const char* path);
