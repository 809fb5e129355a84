/*
 * Packs a folder tree into an archive that CPacArchive can read. Create lists the sources,
 * prepares the header and reserves zeroed room for header and table. Each AddNextEntry compresses
 * one source, appends its stream at m_offset and fills its record in m_table, with m_next
 * selecting both source and record. Finish scrambles the completed table and writes it and the
 * header into the reserved room, since offsets and stored lengths are known only then.
 */
#include "engine/package/pac_writer.h"

#include <zlib.h>

#include <algorithm>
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

// Leaves the separator at the start of what follows the folder: with "/src/" cut to "/src", the
// file "/src/ui/a.png" leaves "/ui/a.png", the form that EntryNameFor and kUserFolders expect. A
// lone "/" is kept.
std::string StripTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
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
    // In mode 3 the user id goes only into entry names. The filler key takes its place, and its
    // length is what the header records and what sets how much of each stream is scrambled.
    m_userPrefix = "user" + key + "/";
    m_key = pkgconst::kPacUserFillerKey;
  }
  // The empty element for the marker keeps source indices equal to entry indices.
  m_sources.assign(1, std::string());
  std::vector<std::string> files;
  CPacArchive::FindFilesRecursive(m_sourceFolder, &files);
  for (const std::string& f : files) {
    if (!EndsWithExe(f)) m_sources.push_back(f);
  }

  if (!m_out.Open(outputPath)) return kPacCreateCannotOpen;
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
  // Streams begin right after the table: three files and the marker make 4 entries, so the first
  // stream is at 32 + 4 * 272 = 1120. The entry count must not change after this.
  m_offset = kPacHeaderBytes + int64_t{n} * kPacEntryBytes;
  m_next = 0;
  // Room for the header and the table, written over at the end.
  const std::vector<uint8_t> room(static_cast<size_t>(m_offset), 0);
  if (!m_out.Write(room.data(), room.size())) {
    Abandon();
    return kPacCreateCannotOpen;
  }
  return kPacCreateOk;
}

// Must be called between Create, which stamps the current counter, and Finish, which writes the
// header.
void CPacWriter::SetTimeValue(uint32_t timeValue) {
  if (timeValue != 0) pkgbytes::StoreU32(m_header + 20, timeValue);
}

// A user package puts the listed folders under the user's prefix: "/stage/x.bin" becomes "user",
// the id, then "/data/stage/x.bin", while a folder not listed stays plain "data/...". The match is
// case-sensitive and runs after the separators are converted.
std::string CPacWriter::EntryNameFor(const std::string& sourcePath) const {
  if (sourcePath.compare(0, m_sourceFolder.size(), m_sourceFolder) != 0) return std::string();
  std::string rest = os::Utf8ToCp932Path(sourcePath.substr(m_sourceFolder.size()));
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

// The name may have at most 259 bytes, as the field of 260 needs its terminator. A name of 10
// bytes has the zero at index 10 and random bytes from 11 to 259, which readers ignore.
bool CPacWriter::FillName(uint8_t* field, const std::string& name) {
  if (name.empty() || name.size() >= size_t(kPacNameBytes) || name.find('\0') != std::string::npos) {
    return false;
  }
  std::memcpy(field, name.data(), name.size());
  field[name.size()] = 0;
  for (size_t i = name.size() + 1; i < size_t(kPacNameBytes); ++i) field[i] = RandomByte();
  return true;
}

// A failure leaves m_next and m_offset as they were, so the entry does not count and Finish
// refuses the archive while any is absent. Because -1 also means that all are written, compare the
// last returned number with EntryCount to tell the cases apart.
int CPacWriter::AddNextEntry() {
  if (!m_out.IsOpen() || m_out.Failed() || m_next >= EntryCount()) return -1;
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

  // Holds the worst case of incompressible data; for 1000 bytes the second term gives 1512.
  // compress2 then replaces stored with the real length, which the steps below rely on.
  uLongf stored = std::max<uLongf>(compressBound(uLong(data.size())), uLongf(data.size() * 3 / 2 + 12));
  std::vector<uint8_t> block(stored);
  if (compress2(block.data(), &stored, data.data(), uLong(data.size()), 1) != Z_OK) return -1;
  // A new scrambler for each stream starts at key position 0, as ReadEntry does when it undoes
  // this.
  PacScrambler scrambler(m_header[24], m_key);
  scrambler.Scramble(block.data(), std::min<size_t>(m_key.size() / 2, stored));
  // Testing the end of the stream covers both its offset and its stored length.
  if (m_offset + int64_t(stored) > INT32_MAX) return -1;  // offsets are 32-bit
  if (!m_out.Write(block.data(), stored)) return -1;

  // The record is filled only after the stream is written; positions 260, 264 and 268 are those
  // LoadTable reads.
  pkgbytes::StoreI32(entry + 260, static_cast<int32_t>(m_offset));
  pkgbytes::StoreI32(entry + 264, static_cast<int32_t>(data.size()));
  pkgbytes::StoreI32(entry + 268, static_cast<int32_t>(stored));
  m_offset += int64_t(stored);
  return ++m_next;
}

int CPacWriter::Finish() {
  if (!m_out.IsOpen()) return 1;
  PacScrambler scrambler(m_header[24], m_key);
  // The whole table is one scrambled run, done in place, so this may happen only once per archive.
  // The header stays plain because the reader takes the mode and key length from it.
  scrambler.Scramble(m_table.data(), m_table.size());
  // The count is tested first, so an incomplete archive gets neither header nor table.
  const bool ok = m_next == EntryCount() && m_out.WriteAt(0, m_header, sizeof(m_header)) &&
                  m_out.WriteAt(sizeof(m_header), m_table.data(), m_table.size());
  m_table.clear();
  if (!ok) {
    Abandon();
    return 1;
  }
  // Flushes the archive, renames it over the output and flushes the folder.
  return m_out.Commit() ? 0 : 1;
}

void CPacWriter::Abandon() { m_out.Abandon(); }
