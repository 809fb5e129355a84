/*
 * Cuts the name at its last dot only, so "walk.v2.x" gives "walk.v2"; null gives an empty name.
 */
#include "engine/model/mesh/anim/set_name.h"

#include "engine/util/path_names.h"

std::string SetNameFromPath(const char* path) {
  if (!path) return std::string();
  std::string name = GetFileNameFromPath(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}
