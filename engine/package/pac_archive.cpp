/*
 * Opens a package archive, checks and descrambles its table, and inflates entries on request. Open
 * reads the header, which supplies the mode and key length for every later descramble, then
 * LoadTable fills m_entries and DropUnsafeEntries prunes it. The lookups and ReadEntry work on
 * that pruned table, so they need a successful or not-genuine Open first. LoadByName and LoadInto
 * chain FindEntry and ReadEntry; ReadEntry opens its own file and scrambler, so reads share no
 * position. FindFilesRecursive uses none of this state and serves the packer.
 */
#include "engine/package/pac_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/package/byte_order.h"
#include "engine/package/data_buffer.h"
#include "engine/package/pac_file.h"
#include "engine/package/pac_scramble.h"
#include "engine/package/package_constants.h"
#include "engine/package/path_match.h"

namespace {

constexpr char kPacTag[8] = {'P', 'A', 'C', '_', 'D', 'A', 'T', '\0'};
constexpr size_t kReadChunk = 64 * 1024;

// Key the reader descrambles with for a header's key length.
std::string ReaderKey(int keyLength) { return pkgconst::PackageKeyPrefix(keyLength); }

// Range check on one table record; dataStart is the first byte after the full table. The sum of
// offset and stored is made in 64 bits because two large int32 values would overflow. The last
// test bounds the claimed size by what zlib could expand the stored bytes to, so a tiny stream
// cannot make a caller allocate a huge buffer.
bool EntryFitsFile(const PacEntry& e, int64_t dataStart, int64_t fileSize) {
  if (std::memchr(e.name, '\0', sizeof(e.name)) == nullptr) return false;
  if (e.offset < dataStart || e.stored < 0 || e.size < 0) return false;
  if (int64_t{e.offset} + e.stored > fileSize) return false;
  const uint64_t size = static_cast<uint32_t>(e.size);
  if (size > kMaxDataFileBytes) return false;
  return size <= kZlibMaxRatio * static_cast<uint64_t>(e.stored) + kZlibRatioSlack;
}

// Inflates the stored stream of one entry (read from the file's current
// position, its first scrambled bytes descrambled on the way) into out. True
// when want bytes came out and, with requireEnd, the stream ends right there.
// Input is read in chunks, so a prefix read touches only what it needs.
bool InflateStored(CPacFile& file, size_t stored, PacScrambler& scrambler, size_t scrambled, uint8_t* out,
                   uint32_t want, bool requireEnd) {
  // A prefix of zero bytes needs no stream at all. An empty entry read whole does go on, since its
  // stream must still prove to end at zero bytes.
  if (want == 0 && !requireEnd) return true;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  // At least one byte, so that next_in gets a real address even when stored is 0.
  std::vector<uint8_t> chunk(std::min(kReadChunk, std::max<size_t>(stored, 1)));
  uint8_t spare = 0;  // after a whole read, one more byte tells whether the stream is longer
  bool spareGiven = false;
  zs.next_out = out;
  zs.avail_out = want;
  bool ok = false;
  while (true) {
    // Refilled only once zlib has used up the chunk, because next_in points into it and a read
    // would overwrite unread input.
    if (zs.avail_in == 0 && stored > 0) {
      const size_t n = std::min(chunk.size(), stored);
      if (file.Read(chunk.data(), n) != n) break;
      const size_t s = std::min(scrambled, n);
      scrambler.Descramble(chunk.data(), s);
      scrambled -= s;
      stored -= n;
      zs.next_in = chunk.data();
      zs.avail_in = static_cast<uInt>(n);
    }
    // All wanted bytes are out, but zlib may not have reported the end yet. For want = 100, one
    // spare byte is offered: a matching stream ends with total_out still 100, while a longer one
    // fills the spare byte and is refused on the next pass or by the total_out test.
    if (zs.avail_out == 0) {
      if (!requireEnd) { ok = true; break; }
      if (spareGiven) break;  // the stream holds more than the entry's size
      spareGiven = true;
      zs.next_out = &spare;
      zs.avail_out = 1;
    }
    const int status = inflate(&zs, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      ok = zs.total_out == want;
      break;
    }
    if (status != Z_OK) break;  // corrupt, or truncated (Z_BUF_ERROR with no input left)
  }
  inflateEnd(&zs);
  return ok;
}

}  // namespace

uint32_t CPacArchive::TimeValue() const { return pkgbytes::LoadU32(m_header + 20); }

// The header is cleared first and kept after a failure, so Header, Mode and KeyLength describe
// this attempt and not an earlier archive. m_open is set only once the table has loaded, and stays
// set for the not-genuine result.
int CPacArchive::Open(const std::string& path) {
  if (m_open) Close();
  m_open = false;
  m_notGenuine = false;
  m_path = path;
  m_entries.clear();
  std::memset(m_header, 0, sizeof(m_header));

  CPacFile file;
  if (!file.Open(path, CPacFile::kRead, CPacFile::kOpenExisting)) return kPacOpenCannotOpen;
  m_fileSize = file.GetSize();
  if (file.Read(m_header, sizeof(m_header)) != sizeof(m_header)) return kPacOpenBadTag;
  if (std::memcmp(m_header, kPacTag, sizeof(kPacTag)) != 0) return kPacOpenBadTag;
  if (pkgbytes::LoadI32(m_header + 12) != kPacVersion) return kPacOpenBadVersion;
  const int result = LoadTable(file);
  if (result != kPacOpenOk) return result;

  m_open = true;
  // Genuine: entry 0 is the marker, by its exact name, with data inside the file.
  const int64_t dataStart = kPacHeaderBytes + int64_t(m_entries.size()) * kPacEntryBytes;
  // Decided before the pruning, which may remove entry 0 and move another entry into its place.
  const bool genuine =
      !m_entries.empty() &&
      std::memcmp(m_entries[0].name, pkgconst::kPacGenuineMarker, sizeof(pkgconst::kPacGenuineMarker)) == 0 &&
      EntryFitsFile(m_entries[0], dataStart, m_fileSize);
  DropUnsafeEntries();
  if (!genuine) {
    m_notGenuine = true;
    return kPacOpenNotGenuine;
  }
  return kPacOpenOk;
}

// Expects the file to stand right after the header. A count of 0 loads an empty table and succeeds
// here; Open then reports it as not genuine.
int CPacArchive::LoadTable(CPacFile& file) {
  const int32_t count = pkgbytes::LoadI32(m_header + 16);
  if (count < 0) return kPacOpenBadTable;
  if (Mode() == 1 && KeyLength() > pkgconst::kPacPackageKeyLength) return kPacOpenBadTable;
  // Computed in 64 bits and compared with the file size before anything is allocated, so a false
  // count cannot ask for more memory than the file has bytes. A count of 3 gives 816 table bytes,
  // so the file needs at least 848.
  const int64_t tableBytes = int64_t{count} * kPacEntryBytes;
  if (kPacHeaderBytes + tableBytes > m_fileSize) return kPacOpenBadTable;

  std::vector<uint8_t> raw(static_cast<size_t>(tableBytes));
  if (file.Read(raw.data(), raw.size()) != raw.size()) return kPacOpenBadTable;
  Descramble(raw.data(), raw.size());
  m_entries.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* r = raw.data() + size_t(i) * kPacEntryBytes;
    PacEntry& e = m_entries[size_t(i)];
    std::memcpy(e.name, r, sizeof(e.name));
    e.offset = pkgbytes::LoadI32(r + 260);
    e.size = pkgbytes::LoadI32(r + 264);
    e.stored = pkgbytes::LoadI32(r + 268);
  }
  return kPacOpenOk;
}

void CPacArchive::DropUnsafeEntries() {
  // Every entry, the marker included, must have a terminated, data-relative
  // name and a stream inside the file; the others are removed from the table,
  // so nothing can ask for them.
  const int64_t dataStart = kPacHeaderBytes + int64_t(m_entries.size()) * kPacEntryBytes;
  // EntryFitsFile runs first because it proves the name is terminated, which IsSafeDataName needs
  // to read it as a string. dataStart comes from the full count, so it must be taken before the
  // erase.
  auto keep = [&](const PacEntry& e) { return EntryFitsFile(e, dataStart, m_fileSize) && IsSafeDataName(e.name); };
  // The stable partition keeps the table order, so the marker stays first and FindEntry still
  // picks the earliest of duplicate names. Indices after a dropped entry move down.
  m_entries.erase(std::stable_partition(m_entries.begin(), m_entries.end(), keep), m_entries.end());
}

int CPacArchive::Close() {
  m_entries.clear();
  m_entries.shrink_to_fit();
  m_open = false;
  return 0;
}

int CPacArchive::GetEntryCount() const { return m_open ? static_cast<int>(m_entries.size()) : 0; }

// The pointer goes into m_entries and is valid only until the next Open or Close.
const PacEntry* CPacArchive::GetEntry(int i) const {
  if (!m_open || i < 0 || i >= static_cast<int>(m_entries.size())) return nullptr;
  return &m_entries[size_t(i)];
}

std::string CPacArchive::GetEntryName(int i) const {
  const PacEntry* e = GetEntry(i);
  return e == nullptr ? std::string() : std::string(e->name);
}

int32_t CPacArchive::GetEntrySize(int i) const {
  const PacEntry* e = GetEntry(i);
  return e == nullptr ? 0 : e->size;
}

int CPacArchive::FindEntry(const char* name) const {
  if (!m_open || name == nullptr) return -1;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (PathEqualNoCase(m_entries[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

// Each call starts a new scrambler at key position 0, so a run must be passed whole; a second call
// would restart the key.
void CPacArchive::Descramble(uint8_t* bytes, size_t n) const {
  PacScrambler scrambler(Mode(), ReaderKey(KeyLength()));
  scrambler.Descramble(bytes, n);
}

// For an entry of 1000 bytes, length 16 inflates 16 bytes and leaves the rest of the stream
// unchecked; length 4096 zeroes the buffer, inflates 1000 and requires the stream to end there. On
// failure the buffer may hold part of the data.
int CPacArchive::ReadEntry(int i, void* buffer, uint32_t length) const {
  const PacEntry* e = GetEntry(i);
  if (e == nullptr) return kPacReadBadIndex;
  if (buffer == nullptr && length > 0) return kPacReadError;
  const uint32_t size = static_cast<uint32_t>(e->size);
  if (size < length) std::memset(buffer, 0, length);
  const uint32_t want = std::min(size, length);

  CPacFile file;
  if (!file.Open(m_path, CPacFile::kRead, CPacFile::kOpenExisting) || !file.Seek(e->offset)) return kPacReadError;
  PacScrambler scrambler(Mode(), ReaderKey(KeyLength()));
  // Only the first half-key-length bytes of a stream are scrambled: key length 33 gives 16. This
  // must match AddNextEntry in the packer.
  const size_t scrambled = std::min<size_t>(KeyLength() / 2, size_t(e->stored));
  const bool ok = InflateStored(file, size_t(e->stored), scrambler, scrambled, static_cast<uint8_t*>(buffer), want,
                                want == size);
  return ok ? static_cast<int>(want) : kPacReadError;
}

// Results 1 and 6, and a 7 from a failed allocation, leave both outputs untouched, so a caller
// that frees on 7 should set its pointer to null beforehand.
int CPacArchive::LoadByName(const char* name, char** outBuffer, uint32_t* outSize) const {
  if (!m_open) return 1;
  const int i = FindEntry(name);
  if (i < 0) return 6;
  const uint32_t size = static_cast<uint32_t>(m_entries[size_t(i)].size);
  auto* buffer = static_cast<char*>(AllocZeroedBuffer(size));
  if (buffer == nullptr) return 7;
  const int count = ReadEntry(i, buffer, size);
  *outBuffer = buffer;
  *outSize = size;
  return count >= 0 && uint32_t(count) == size ? 0 : 7;
}

// The size is reported before the read, so a caller with too small a buffer learns what it needs:
// 100 bytes for an entry of 500 gets the first 100, size 500 and result 7.
int CPacArchive::LoadInto(const char* name, void* buffer, uint32_t length, uint32_t* outSize) const {
  if (!m_open) return -1;
  const int i = FindEntry(name);
  if (i < 0) return -6;
  const uint32_t size = static_cast<uint32_t>(m_entries[size_t(i)].size);
  if (outSize != nullptr) *outSize = size;
  const int count = ReadEntry(i, buffer, length);
  // The sign is tested before the cast, which would turn an error of -1 into a huge count.
  return count >= 0 && uint32_t(count) == size ? 0 : 7;
}

void CPacArchive::FindFilesRecursive(const std::string& folder, std::vector<std::string>* out) {
  namespace fs = std::filesystem;
  if (out == nullptr) return;
  std::error_code ec;
  std::vector<fs::directory_entry> items;
  for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
    items.push_back(*it);
  }
  // Directory iteration has no defined order; sorting by the bytes of the name makes the packer's
  // entry order repeatable.
  std::sort(items.begin(), items.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) {
              return a.path().filename().native() < b.path().filename().native();
            });
  for (const fs::directory_entry& item : items) {
    const std::string name = item.path().filename().native();
    if (name.empty() || name[0] == '.') continue;  // hidden
    std::error_code sec;
    if (item.is_symlink(sec)) {
      // is_regular_file looks through the link, so a link to a file is listed under the link's own
      // path.
      if (item.is_regular_file(sec)) out->push_back(item.path().native());
      continue;  // never follow a linked folder (no loops)
    }
    if (item.is_directory(sec)) {
      FindFilesRecursive(item.path().native(), out);
    } else if (item.is_regular_file(sec)) {
      out->push_back(item.path().native());
    }
  }
}
