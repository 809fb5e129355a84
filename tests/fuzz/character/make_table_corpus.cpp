// Writes the engine-written seeds of the data table fuzz corpus: the root
// entry and the head of the three default character slots (the fuzz target lays an input over each record).
//
//   character_table_corpus <corpus folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/character/character_record.h"
#include "engine/character/data_tables.h"
#include "engine/character/parts_database.h"

namespace fs = std::filesystem;

namespace {

bool Save(const fs::path& file, const std::vector<uint8_t>& bytes, size_t n) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(std::min(n, bytes.size())));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: character_table_corpus <corpus folder>\n");
    return 2;
  }
  const fs::path dir = argv[1];
  fs::create_directories(dir);
  SetPartsDatabaseRoot(1, "");
  ResetDataTable(2);
  const bool ok = Save(dir / "engine_root.tvt", DataTableFileImage(0), pdb::kRootEntryBytes) &&
                  Save(dir / "engine_slots_head.tvt", DataTableFileImage(2), 8192);
  return ok ? 0 : 1;
}
