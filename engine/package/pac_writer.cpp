#include "engine/package/pac_writer.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/package/byte_order.h"
#include "engine/package/pac_archive.h"
#include "engine/package/pac_scramble.h"
#include "engine/package/package_constants.h"
#include "engine/package/time_counter.h"
#include "platform/os/cp932.h"
#include "platform/os/crt_rand.h"

namespace {

constexpr char kPacTag[8] = {'P', 'A', 'C', '_', 'D', 'A', 'T', '\0'};

// Remainders (the source path below the folder) that a user package files
// under its user folder.
constexpr const char* kUserFolders[] = {"/cos/", "/body/",   "/mouth/",    "/stage/", "/eye/", "/eff/",
                                        "/camera/", "/eyebrow/", "/database/", "/fx/",    "/ui/",  "/mot/"};

uint8_t RandomByte() { return static_cast<uint8_t>(os::Rand() % 255); }

bool IsUserId(const std::string& key) {
  return key.size() == 32 &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool EndsWithExe(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".exe";
}

std::string StripTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

std::string TempPathBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof(suffix), ".tmp-%d-%u", int(::getpid()), counter.fetch_add(1));
  return path + suffix;
}

}  // namespace

CPacWriter::~CPacWriter() { Abandon(); }

int CPacWriter::Create(const std::string& outputPath, const std::string& sourceFolder, int32_t headerValue,
                       uint8_t mode, const std::string& key) {
  Abandon();
  if (key.size() > 255) return kPacCreateBadKey;
  if (mode == 1 && key.size() > size_t(pkgconst::kPacPackageKeyLength)) return kPacCreateBadKey;
  if (mode == 3 && !IsUserId(key)) return kPacCreateBadKey;

  m_sourceFolder = StripTrailingSlashes(sourceFolder);
  m_key = key;
  m_userPrefix.clear();
  if (mode == 3) {
    m_userPrefix = "user" + key + "/";
    m_key = pkgconst::kPacUserFillerKey;
  }
  m_sources.assign(1, std::string());
  std::vector<std::string> files;
  CPacArchive::FindFilesRecursive(m_sourceFolder, &files);
  for (const std::string& f : files) {
    if (!EndsWithExe(f)) m_sources.push_back(f);
  }

  m_outputPath = outputPath;
  m_tempPath = TempPathBeside(outputPath);
  if (!m_file.Open(m_tempPath, CPacFile::kWrite, CPacFile::kCreateAlways)) {
    m_tempPath.clear();
    return kPacCreateCannotOpen;
  }
  const auto n = static_cast<int32_t>(m_sources.size());
  std::memset(m_header, 0, sizeof(m_header));
  std::memcpy(m_header, kPacTag, sizeof(kPacTag));
  pkgbytes::StoreI32(m_header + 8, headerValue);
  pkgbytes::StoreI32(m_header + 12, kPacVersion);
  pkgbytes::StoreI32(m_header + 16, n);
  pkgbytes::StoreU32(m_header + 20, GetTimeCounter());
  m_header[24] = mode;
  m_header[25] = static_cast<uint8_t>(m_key.size());
  m_table.assign(size_t(n) * kPacEntryBytes, 0);
  m_offset = kPacHeaderBytes + int64_t{n} * kPacEntryBytes;
  m_next = 0;
  if (!m_file.Seek(m_offset)) {
    Abandon();
    return kPacCreateCannotOpen;
  }
  return kPacCreateOk;
}

void CPacWriter::SetTimeValue(uint32_t timeValue) {
  if (timeValue != 0) pkgbytes::StoreU32(m_header + 20, timeValue);
}

std::string CPacWriter::EntryNameFor(const std::string& sourcePath) const {
  if (sourcePath.compare(0, m_sourceFolder.size(), m_sourceFolder) != 0) return std::string();
  std::string rest = os::Utf8ToCp932(sourcePath.substr(m_sourceFolder.size()));
  // "\" becomes "/" only where it is a separator, not a CP932 trail byte.
  for (size_t i = 0; i < rest.size(); ++i) {
    if (os::IsCp932LeadByte(static_cast<unsigned char>(rest[i]))) {
      ++i;
    } else if (rest[i] == '\\') {
      rest[i] = '/';
    }
  }
  if (!m_userPrefix.empty()) {
    for (const char* folder : kUserFolders) {
      if (rest.compare(0, std::strlen(folder), folder) == 0) return m_userPrefix + "data" + rest;
    }
  }
  return "data" + rest;
}

bool CPacWriter::FillName(uint8_t* field, const std::string& name) {
  if (name.empty() || name.size() >= size_t(kPacNameBytes) || name.find('\0') != std::string::npos) {
    return false;
  }
  std::memcpy(field, name.data(), name.size());
  field[name.size()] = 0;
  for (size_t i = name.size() + 1; i < size_t(kPacNameBytes); ++i) field[i] = RandomByte();
  return true;
}

int CPacWriter::AddNextEntry() {
  if (!m_file.IsOpen() || m_next >= EntryCount()) return -1;
  uint8_t* entry = m_table.data() + size_t(m_next) * kPacEntryBytes;
  std::vector<uint8_t> data;
  if (m_next == 0) {
    if (!FillName(entry, pkgconst::kPacGenuineMarker)) return -1;
    data.resize(kPacMarkerDataBytes);
    for (uint8_t& b : data) b = RandomByte();
  } else {
    const std::string& source = m_sources[size_t(m_next)];
    if (!FillName(entry, EntryNameFor(source))) return -1;
    CPacFile in;
    if (!in.Open(source, CPacFile::kRead, CPacFile::kOpenExisting)) return -1;
    const int64_t size = in.GetSize();
    if (size < 0 || uint64_t(size) > kMaxDataFileBytes) return -1;
    data.resize(size_t(size));
    if (in.Read(data.data(), data.size()) != data.size()) return -1;
  }

  uLongf stored = std::max<uLongf>(compressBound(uLong(data.size())), uLongf(data.size() * 3 / 2 + 12));
  std::vector<uint8_t> block(stored);
  if (compress2(block.data(), &stored, data.data(), uLong(data.size()), 1) != Z_OK) return -1;
  PacScrambler scrambler(m_header[24], m_key);
  scrambler.Scramble(block.data(), std::min<size_t>(m_key.size() / 2, stored));
  if (m_offset + int64_t(stored) > INT32_MAX) return -1;  // offsets are 32-bit
  if (!m_file.Write(block.data(), stored)) return -1;

  pkgbytes::StoreI32(entry + 260, static_cast<int32_t>(m_offset));
  pkgbytes::StoreI32(entry + 264, static_cast<int32_t>(data.size()));
  pkgbytes::StoreI32(entry + 268, static_cast<int32_t>(stored));
  m_offset += int64_t(stored);
  return ++m_next;
}

int CPacWriter::Finish() {
  if (!m_file.IsOpen()) return 1;
  PacScrambler scrambler(m_header[24], m_key);
  scrambler.Scramble(m_table.data(), m_table.size());
  const bool ok = m_next == EntryCount() && m_file.Seek(0) && m_file.Write(m_header, sizeof(m_header)) &&
                  m_file.Write(m_table.data(), m_table.size()) && m_file.Sync();
  m_file.Close();
  m_table.clear();
  if (!ok || std::rename(m_tempPath.c_str(), m_outputPath.c_str()) != 0) {
    Abandon();
    return 1;
  }
  m_tempPath.clear();
  return 0;
}

void CPacWriter::Abandon() {
  m_file.Close();
  if (!m_tempPath.empty()) std::remove(m_tempPath.c_str());
  m_tempPath.clear();
}
