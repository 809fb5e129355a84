// Writes the package fuzz corpus: small valid archives and containers of every
// mode and kind, and the hostile fixtures (each one damage of a valid file).
//
//   package_fuzz_corpus <corpus folder>     (writes <folder>/pac, <folder>/tv and <folder>/tv_clear)
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/package/byte_order.h"
#include "engine/package/pac_scramble.h"
#include "engine/package/pac_writer.h"
#include "engine/package/package_constants.h"
#include "engine/package/time_counter.h"
#include "engine/package/tv_data.h"
#include "platform/os/crt_rand.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error; WriteClearContainers relies on
// its size check to skip such a result.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Packs the src folder into scratch/a.pac and returns the bytes. The random seed and the time
// value are fixed so that neither changes the corpus from run to run. An archive that cannot be
// created gives an empty string.
std::string Pack(const fs::path& src, const fs::path& scratch, uint8_t mode, const std::string& key) {
  os::Srand(1);
  CPacWriter writer;
  const fs::path out = scratch / "a.pac";
  if (writer.Create(out.string(), src.string(), 0, mode, key) != kPacCreateOk) return {};
  writer.SetTimeValue(0x12345678);
  // A negative result ends the loop, whether the entries have run out or one has failed.
  while (writer.AddNextEntry() >= 0) {
  }
  writer.Finish();
  return ReadAll(out);
}

// Applies an edit to one entry's descrambled table record (entry 1 unless said).
template <typename Edit>
std::string EditEntry(std::string bytes, Edit edit, int index = 1) {
  // The header holds the entry count at 16, the mode at 24 and the key number at 25; the table
  // follows at 32 in records of 272 bytes. The key is rebuilt from byte 25 alone, so the archive
  // must have been packed with a PackageKeyPrefix key, as base is.
  const auto mode = uint8_t(bytes[24]);
  const std::string key = pkgconst::PackageKeyPrefix(uint8_t(bytes[25]));
  const int32_t n = pkgbytes::LoadI32(reinterpret_cast<const uint8_t*>(bytes.data()) + 16);
  std::vector<uint8_t> table(bytes.begin() + 32, bytes.begin() + 32 + n * 272);
  PacScrambler(mode, key).Descramble(table.data(), table.size());
  // Record 1 starts 272 bytes into the table, at file offset 304. The edit also gets the file
  // size, from which the out-of-range offsets and lengths are made. Scrambling the table again
  // afterwards lets the damage reach the checks on the fields themselves.
  edit(table.data() + index * 272, int64_t(bytes.size()));
  PacScrambler(mode, key).Scramble(table.data(), table.size());
  std::memcpy(bytes.data() + 32, table.data(), table.size());
  return bytes;
}

// Works on a copy, so base stays intact for the next variant. The header fields changed this way,
// at 12 and 16, are not scrambled.
std::string WithI32(std::string bytes, size_t offset, int32_t v) {
  pkgbytes::StoreI32(reinterpret_cast<uint8_t*>(bytes.data()) + offset, v);
  return bytes;
}

// Most damaged files start from the mode 2 archive and change one thing. Within a table record the
// name takes bytes 0 to 259, the data offset is at 260, the size at 264 and the stored size at
// 268.
void WriteArchives(const fs::path& out, const fs::path& scratch) {
  const fs::path src = scratch / "src";
  WriteAll(src / "cos" / "M_001.XOJ", std::string(3000, 'p') + "tail");
  WriteAll(src / "mot" / "a.anm", "motion");
  const std::string base = Pack(src, scratch, 2, pkgconst::PackageKeyPrefix(52));
  WriteAll(out / "valid_mode0.bin", Pack(src, scratch, 0, pkgconst::PackageKeyPrefix(10)));
  WriteAll(out / "valid_mode1.bin", Pack(src, scratch, 1, pkgconst::PackageKeyPrefix(52)));
  WriteAll(out / "valid_mode2.bin", base);
  WriteAll(out / "valid_mode3.bin", Pack(src, scratch, 3, "00112233445566778899aabbccddeeff"));
  WriteAll(out / "empty.bin", "");
  WriteAll(out / "twelve_bytes.bin", base.substr(0, 12));
  WriteAll(out / "version_105.bin", WithI32(base, 12, 105));
  WriteAll(out / "count_negative.bin", WithI32(base, 16, -1));
  WriteAll(out / "count_huge.bin", WithI32(base, 16, 0x7FFFFFFF));
  // Three records would end at 32 + 816 = 848, so these 847 bytes leave the table one byte short.
  WriteAll(out / "table_truncated.bin", base.substr(0, 32 + 3 * 272 - 1));
  std::string mode1 = base;
  // Only the header changes here; the table stays scrambled for mode 2 and key 52.
  mode1[24] = 1;
  mode1[25] = char(200);
  WriteAll(out / "mode1_key_200.bin", mode1);
  // An offset equal to the file size is the first one outside the file.
  WriteAll(out / "offset_beyond_end.bin", EditEntry(base, [](uint8_t* e, int64_t s) { pkgbytes::StoreI32(e + 260, int32_t(s)); }));
  // A stored size as long as the whole file runs past the end from any offset after the header.
  WriteAll(out / "stored_beyond_end.bin", EditEntry(base, [](uint8_t* e, int64_t s) { pkgbytes::StoreI32(e + 268, int32_t(s)); }));
  // 0x80000000 is the smallest value that turns negative when read as a signed 32-bit size.
  WriteAll(out / "size_2pow31.bin", EditEntry(base, [](uint8_t* e, int64_t) { pkgbytes::StoreU32(e + 264, 0x80000000u); }));
  WriteAll(out / "size_too_large.bin", EditEntry(base, [](uint8_t* e, int64_t) { pkgbytes::StoreI32(e + 264, 1 << 28); }));
  // Fills all 260 name bytes, so a string read would run on into the offset field.
  WriteAll(out / "name_without_zero.bin", EditEntry(base, [](uint8_t* e, int64_t) { std::memset(e, 'a', 260); }));
  WriteAll(out / "name_dotdot.bin", EditEntry(base, [](uint8_t* e, int64_t) { std::strcpy(reinterpret_cast<char*>(e), "data/../../etc/passwd"); }));
  WriteAll(out / "name_absolute.bin", EditEntry(base, [](uint8_t* e, int64_t) { std::strcpy(reinterpret_cast<char*>(e), "/etc/passwd"); }));
  WriteAll(out / "name_drive.bin", EditEntry(base, [](uint8_t* e, int64_t) { std::strcpy(reinterpret_cast<char*>(e), "C:\\boot.ini"); }));
  WriteAll(out / "size_mismatch.bin", EditEntry(base, [](uint8_t* e, int64_t) { pkgbytes::StoreI32(e + 264, 2999); }));
  WriteAll(out / "marker_size_huge.bin",
           EditEntry(base, [](uint8_t* e, int64_t) { pkgbytes::StoreU32(e + 264, 0x88B8F01Fu); }, 0));
  WriteAll(out / "marker_offset_beyond_end.bin",
           EditEntry(base, [](uint8_t* e, int64_t s) { pkgbytes::StoreI32(e + 260, int32_t(s)); }, 0));
  std::string corrupt = base;
  // Flips the last 40 bytes of the archive and leaves the header and table as they were.
  for (size_t i = corrupt.size() - 40; i < corrupt.size(); ++i) corrupt[i] ^= 0x5A;
  WriteAll(out / "stream_corrupt.bin", corrupt);
  std::string fake = base;
  // Byte 40 is the ninth byte of record 0, whose name starts at 32; it is changed in its scrambled
  // form.
  fake[40] ^= 0x11;
  WriteAll(out / "not_genuine.bin", fake);
}

// The payload repeats every 256 bytes: byte 20 is 260 cut to 8 bits, which is 4. A size of 0 gives
// a container with no payload.
std::string Container(const fs::path& scratch, uint8_t kind, size_t payloadSize) {
  const fs::path p = scratch / "c.tv";
  std::string payload(payloadSize, '\0');
  for (size_t i = 0; i < payloadSize; ++i) payload[i] = char(i * 13);
  WriteTvData(payload.data(), int32_t(payload.size()), nullptr, kind, p.string().c_str());
  const std::string bytes = ReadAll(p);
  fs::remove(p);
  return bytes;
}

void WriteContainers(const fs::path& out, const fs::path& scratch) {
  // All valid containers are written under this fixed date, so the clock does not change the
  // corpus; the override ends after the last of them.
  const TimeCounterDate date{2024, 6, 1, 12, 0, 0};
  SetTimeCounterDateForTesting(&date);
  const std::string base = Container(scratch, kTvKindCharacter, 100);
  WriteAll(out / "valid_kind1.bin", base);
  // 474100 is the costume size that FuzzTvData asks for, so this seed matches that request.
  WriteAll(out / "valid_kind2.bin", Container(scratch, kTvKindCostume, 474100));
  WriteAll(out / "valid_kind3.bin", Container(scratch, kTvKindEditData, 0));
  SetTimeCounterDateForTesting(nullptr);
  WriteAll(out / "empty.bin", "");
  WriteAll(out / "twelve_bytes.bin", base.substr(0, 12));
  std::string v2 = base;
  v2[8] = 2;
  WriteAll(out / "version_2.bin", v2);
  WriteAll(out / "stream_truncated.bin", base.substr(0, base.size() - 7));
  // Replaces the two header sizes, scrambled with the seed already at byte 10, and leaves the
  // stream alone. The reader then recovers exactly these false values.
  auto withSizes = [&](uint32_t uncompressed, uint32_t compressed) {
    std::string b = base;
    uint8_t sizes[8];
    pkgbytes::StoreU32(sizes, uncompressed);
    pkgbytes::StoreU32(sizes + 4, compressed);
    ScrambleTvBytes(uint8_t(b[10]), sizes, 8);
    std::memcpy(b.data() + 12, sizes, 8);
    return b;
  };
  // The true compressed length is what follows the 20-byte header.
  const auto stored = uint32_t(base.size() - 20);
  // 204248 is the 204148 bytes of DecodeAsked's idData plus the 100-byte payload of base, so only
  // the compressed size is wrong here. The short-by-one file below uses 204247.
  WriteAll(out / "compressed_beyond_file.bin", withSizes(204248, stored + 1000));
  WriteAll(out / "uncompressed_4gib.bin", withSizes(0xFFFFFFFFu, stored));
  WriteAll(out / "uncompressed_below_block.bin", withSizes(1000, stored));
  WriteAll(out / "uncompressed_short_by_one.bin", withSizes(204247, stored));
  std::string flipped = base;
  // Starting at 30 keeps the seed and sizes valid, so the damage falls in the stream.
  for (size_t i = 30; i < 60 && i < flipped.size(); ++i) flipped[i] ^= 0x33;
  WriteAll(out / "stream_corrupt.bin", flipped);
}

// The valid containers again with their sizes and stream in the clear: the
// seeds of the container target, which scrambles its input as a save does
// (so that mutations reach the zlib stream rather than only the scrambling).
void WriteClearContainers(const fs::path& tv, const fs::path& out) {
  for (const char* name : {"valid_kind1.bin", "valid_kind2.bin", "valid_kind3.bin"}) {
    std::string b = ReadAll(tv / name);
    // Too short for a header: byte 10 might not exist, and size() - 20 would wrap round.
    if (b.size() < 20) continue;
    const uint8_t seed = uint8_t(b[10]);
    DescrambleTvBytes(seed, b.data() + 12, 8);
    DescrambleTvBytes(seed, b.data() + 20, b.size() - 20);
    WriteAll(out / name, b);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: package_fuzz_corpus <corpus folder>\n");
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path scratch = fs::temp_directory_path() / "tevora-corpus-scratch";
  // Anything left in src by an earlier run that stopped midway could end up in the new archives.
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  WriteArchives(out / "pac", scratch);
  WriteContainers(out / "tv", scratch);
  // Must follow WriteContainers, whose output in the tv folder it reads back.
  WriteClearContainers(out / "tv", out / "tv_clear");
  fs::remove_all(scratch);
  return 0;
}
