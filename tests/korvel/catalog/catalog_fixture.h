#pragma once
// Fixtures of the catalogue tests: catalogue records of every kind, their
// file images, and package archives built from them and mounted for one test.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "korvel/catalog/catalog_file.h"
#include "korvel/catalog/catalog_records.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace catalogtest {

inline constexpr char kOwnerA[] = "0123456789abcdef0123456789abcdef";
inline constexpr char kOwnerB[] = "fedcba9876543210fedcba9876543210";

inline void SetText(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

inline DanceItemRecord Dance(int number, int category, const std::string& motion = "data/mot/dance_001.anm") {
  DanceItemRecord r{};
  r.head.length = 480;
  r.head.number = number;
  r.head.movementScale = 1.0f;
  r.category = category;
  SetText(r.motionPath, sizeof r.motionPath, motion);
  SetText(r.thumbnail, sizeof r.thumbnail, "data/ui/dance.bmp");
  SetText(r.name, sizeof r.name, "dance " + std::to_string(number));
  return r;
}

template <class Record>
std::string Image(const Record& r, const std::vector<uint8_t>& payload = {}) {
  const std::vector<uint8_t> bytes = CatalogFileImage(&r, sizeof r, payload);
  return std::string(bytes.begin(), bytes.end());
}

// Files of one package archive, by entry path below "data/" (e.g.
// "database/dtl_0000.dat"), packed into <folder>/<name>.pac.
class PackageBuilder {
 public:
  explicit PackageBuilder(const std::filesystem::path& folder) : m_folder(folder) {}
  void Add(const std::string& path, const std::string& bytes) { m_files[path] = bytes; }
  // Packs the files; mode 3 with owner makes a user package. Later time values
  // mount first.
  std::filesystem::path Pack(const std::string& name, uint32_t timeValue, const std::string& owner = "") {
    const std::filesystem::path source = m_folder / (name + "_src");
    for (const auto& [path, bytes] : m_files) testsupport::WriteFileBytes(source / path, bytes);
    const std::filesystem::path out = m_folder / (name + ".pac");
    const bool ok = owner.empty() ? testsupport::PackFolder(source, out, 2, pkgconst::PackageKeyPrefix(52), timeValue)
                                  : testsupport::PackFolder(source, out, 3, owner, timeValue);
    m_files.clear();
    return ok ? out : std::filesystem::path();
  }

 private:
  std::filesystem::path m_folder;
  std::map<std::string, std::string> m_files;
};

}  // namespace catalogtest
