// The fourteen catalogue kinds: file-name prefix and record size of each.
#pragma once

#include <cstddef>

struct CatalogKindInfo {
  const char* prefix;       // "dtl_", ...
  std::size_t recordBytes;  // bytes after the header in the file (the face payload follows)
  int numberEnd;            // numbers loaded by number: 0..numberEnd-1
};

// The kind's description; kinds outside 0..13 get a null prefix and size 0.
const CatalogKindInfo& GetCatalogKindInfo(int kind);
