#pragma once
// Building part files and packages for the parts-database tests: part headers
// made with the record's own accessors, written into a source folder that the
// system's packer turns into an archive, mounted for the test.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/character/part_files.h"
#include "engine/character/part_record.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace parttest {

namespace fs = std::filesystem;

// A part header with a display name, a file base name and some attributes.
inline std::unique_ptr<PartRecord> Header(const std::string& baseName, const std::map<int, int>& attributes = {},
                                          int32_t vertexDataSize = 0) {
  auto r = std::make_unique<PartRecord>();
  SetPartName(r.get(), ("part " + baseName).c_str());
  r->SetTextAt(part::kBaseName, part::kBaseNameBytes, baseName.c_str());
  for (const auto& [index, value] : attributes) SetPartAttribute(r.get(), index, value);
  r->SetInt32At(part::kDataSize, vertexDataSize);
  return r;
}

inline std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Writes a part file at folder/relative: the header exactly as given (its
// stated data size may disagree with the payload, as in a damaged file), then
// the payload.
inline void WritePart(const fs::path& folder, const std::string& relative, const PartRecord& header,
                      const std::string& payload = "model") {
  std::string bytes(reinterpret_cast<const char*>(header.Data()), part::kRecordBytes);
  testsupport::WriteFileBytes(folder / relative, bytes + payload);
}

// A temporary application folder with package sources that are packed and
// mounted on demand.
class PackageSet {
 public:
  PackageSet() : m_app(m_dir.Path() / "app") { fs::create_directories(m_dir.Path() / "app"); }

  fs::path Source(const std::string& name) const { return m_dir.Path() / "src" / name; }
  fs::path App() const { return m_dir.Path() / "app"; }

  // Packs Source(name); mode 3 with a 32-digit user id makes a user package.
  // A larger time value mounts earlier among packages of the same kind.
  bool Pack(const std::string& name, uint32_t timeValue, uint8_t mode = 2, const std::string& userId = "") {
    fs::create_directories(Source(name));
    const fs::path out = m_dir.Path() / "pacdat" / (name + ".pac");
    fs::create_directories(out.parent_path());
    const std::string key = mode == 3 ? userId : pkgconst::PackageKeyPrefix(52);
    if (!testsupport::PackFolder(Source(name), out, mode, key, timeValue)) return false;
    m_archives.push_back(out);
    return true;
  }

  HRESULT Mount() {
    m_mount = std::make_unique<testsupport::ScopedMount>(m_archives);
    return m_mount->Result();
  }

 private:
  testsupport::TempDir m_dir;
  testsupport::ScopedAppFolder m_app;
  std::vector<fs::path> m_archives;
  std::unique_ptr<testsupport::ScopedMount> m_mount;
};

}  // namespace parttest
