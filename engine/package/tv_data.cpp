/*
 * Writes and reads the masked, compressed save container. Writing joins history block and payload
 * in one buffer, adds an edit record, compresses, then masks the sizes and the stream with one
 * seed. Reading goes the other way: both file readers hand their image to DecodeTvData, which
 * checks the header before inflating and fills the caller's outputs only after the data has
 * passed. WriteTvData itself reads the old file first when the caller brings no history block, so
 * the edit history carries over from save to save.
 */
#include "engine/package/tv_data.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/limits.h"
#include "engine/package/byte_order.h"
#include "engine/package/data_buffer.h"
#include "engine/package/data_file.h"
#include "engine/package/id_data.h"
#include "engine/package/package_constants.h"
#include "engine/package/time_counter.h"
#include "engine/package/whole_file.h"

namespace {

constexpr char kTvTag[8] = {'T', 'V', 'D', 'A', 'T', 'A', '\0', '\0'};

HRESULT Fail(uint8_t* kind) {
  if (kind != nullptr) *kind = kTvKindInvalid;
  return E_FAIL;
}

// Decodes a file image from one of the readers (read = their result) and
// frees it; a failed read is passed on with kind 255.
HRESULT DecodeAndFree(HRESULT read, char* file, uint32_t fileSize, char** payload, uint32_t* payloadSize,
                             void* idData, uint8_t* kind) {
  // Must come before any use of the image: ReadWholeFile sets its outputs only on success, so the
  // pointer may still be null here.
  if (read != S_OK) {
    Fail(kind);
    return read;
  }
  const HRESULT result =
      DecodeTvData(reinterpret_cast<const uint8_t*>(file), fileSize, payload, payloadSize, idData, kind);
  // The payload was copied to a buffer of its own, so the image can go whether or not decoding
  // succeeded.
  FreeBuffer(file);
  return result;
}

// Inflates the zlib stream into out, which grows as the output comes, up to
// claimed bytes: a file claiming a large size costs what its stream gives
// (at most twice that), not its claim, when the stream is short or damaged.
// Fails where uncompress would: a damaged or cut stream, or one that gives
// more than claimed.
bool InflateGrowing(const uint8_t* stream, uint32_t streamSize, uint32_t claimed, std::vector<uint8_t>* out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(stream);
  z.avail_in = streamSize;
  out->resize(std::min(claimed, kTvInflateFirstBytes));
  int r = Z_OK;
  for (;;) {
    // Worked out afresh each round because the resize may have moved the buffer; total_out counts
    // the bytes written so far.
    z.next_out = out->data() + z.total_out;
    z.avail_out = static_cast<uInt>(out->size() - z.total_out);
    r = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR only says that no progress was possible; the test below finds out whether input
    // or room was lacking.
    if (r == Z_STREAM_END || (r != Z_OK && r != Z_BUF_ERROR)) break;
    // Room left means the input ran out before the stream's end; a full
    // buffer at the claimed size means the stream gives more.
    if (z.avail_out != 0 || out->size() == claimed) {
      r = Z_DATA_ERROR;
      break;
    }
    // Doubles up to the claim: from a first size of 100 with a claim of 300, the sizes run 100,
    // 200, 300.
    out->resize(std::min<size_t>(claimed, out->size() * 2));
  }
  inflateEnd(&z);
  if (r != Z_STREAM_END) return false;
  // The stream may end before the claimed size, so the vector is cut to what really came;
  // DecodeTvData takes the length from it.
  out->resize(z.total_out);
  return true;
}

}  // namespace

int ScrambleTvBytes(uint8_t seed, void* buffer, size_t length) {
  // Seed 0 gives v = 0x5A, which rotated left by three is 0xD2, and with bit 0 set the mask is
  // 0xD3.
  const uint8_t mask = pkgconst::TvMaskByte(seed);
  auto* b = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < length; ++i) b[i] ^= mask;
  return 1;
}

int DescrambleTvBytes(uint8_t seed, void* buffer, size_t length) { return ScrambleTvBytes(seed, buffer, length); }

int CompressTvData(void* dest, uint32_t* destCapacity, const void* source, uint32_t sourceLength) {
  if (dest == nullptr || destCapacity == nullptr || (source == nullptr && sourceLength > 0)) return 0;
  // zlib takes the capacity and returns the length through the same variable, whose type can be
  // wider than 32 bits. On failure the caller's value stays as it was.
  uLongf n = *destCapacity;
  if (compress2(static_cast<Bytef*>(dest), &n, static_cast<const Bytef*>(source), sourceLength, 1) != Z_OK) return 0;
  *destCapacity = static_cast<uint32_t>(n);
  return 1;
}

int UncompressTvData(void* dest, uint32_t* destCapacity, const void* source, uint32_t sourceLength) {
  if (dest == nullptr || destCapacity == nullptr || source == nullptr) return 0;
  uLongf n = *destCapacity;
  if (uncompress(static_cast<Bytef*>(dest), &n, static_cast<const Bytef*>(source), sourceLength) != Z_OK) return 0;
  *destCapacity = static_cast<uint32_t>(n);
  return 1;
}

HRESULT DecodeTvData(const uint8_t* file, size_t fileSize, char** payload, uint32_t* payloadSize, void* idData,
                     uint8_t* kind) {
  if (kind != nullptr) *kind = kTvKindInvalid;
  if (file == nullptr || payloadSize == nullptr || fileSize < size_t(kTvHeaderBytes)) return Fail(kind);
  if (std::memcmp(file, kTvTag, sizeof(kTvTag)) != 0 || file[8] != kTvVersion) return Fail(kind);
  const uint8_t fileKind = file[9];
  // The seed is stored unmasked, as it is needed before anything else can be unmasked.
  const uint8_t seed = file[10];
  uint8_t sizes[8];
  // The sizes are unmasked in a copy because the file image is const.
  std::memcpy(sizes, file + 12, sizeof(sizes));
  DescrambleTvBytes(seed, sizes, sizeof(sizes));
  const uint32_t uncompressed = pkgbytes::LoadU32(sizes);
  const uint32_t compressed = pkgbytes::LoadU32(sizes + 4);
  // Sizes from the file are outside input: the stream must lie inside the
  // file and its claimed output must be one zlib could give and we accept.
  if (compressed > fileSize - kTvHeaderBytes) return Fail(kind);
  if (uncompressed < uint32_t(kIdDataBytes) || uncompressed > kMaxDataFileBytes) return Fail(kind);
  if (uint64_t{uncompressed} > kZlibMaxRatio * compressed + kZlibRatioSlack) return Fail(kind);
  const uint32_t expected = *payloadSize;
  // A caller's own buffer comes without a capacity, so it is accepted only together with an
  // expected size.
  if (payload != nullptr && *payload != nullptr && expected == 0) return Fail(kind);

  std::vector<uint8_t> stream(file + kTvHeaderBytes, file + kTvHeaderBytes + compressed);
  DescrambleTvBytes(seed, stream.data(), stream.size());
  std::vector<uint8_t> data;
  if (!InflateGrowing(stream.data(), compressed, uncompressed, &data)) return Fail(kind);
  const auto inflated = static_cast<uint32_t>(data.size());
  // The claimed size was checked above, but the stream may have given less. Without this second
  // test the subtraction below could wrap to a huge size.
  if (inflated < uint32_t(kIdDataBytes)) return Fail(kind);
  const uint32_t size = inflated - kIdDataBytes;
  if (expected != 0 && size != expected) return Fail(kind);

  // Only the allocation can still fail from here on, and it comes before the first output is
  // written, so a failure hands nothing out.
  if (payload != nullptr) {
    char* out = *payload;
    if (out == nullptr) {
      out = static_cast<char*>(AllocZeroedBuffer(size));
      if (out == nullptr) return Fail(kind);
      *payload = out;
    }
    std::memcpy(out, data.data() + kIdDataBytes, size);
  }
  if (idData != nullptr) std::memcpy(idData, data.data(), kIdDataBytes);
  *payloadSize = size;
  if (kind != nullptr) *kind = fileKind;
  return S_OK;
}

HRESULT ReadTvData(char** payload, uint32_t* payloadSize, void* idData, uint8_t* kind, const char* path) {
  char* file = nullptr;
  uint32_t fileSize = 0;
  const HRESULT read = ReadWholeFile(path, &file, &fileSize);
  return DecodeAndFree(read, file, fileSize, payload, payloadSize, idData, kind);
}

HRESULT ReadTvDataPacked(char** payload, uint32_t* payloadSize, void* idData, uint8_t* kind, const char* path) {
  char* file = nullptr;
  uint32_t fileSize = 0;
  const HRESULT read = LoadDataFile(path, &file, &fileSize);
  return DecodeAndFree(read, file, fileSize, payload, payloadSize, idData, kind);
}

bool CheckTvDataTag(const char* path) {
  uint8_t head[sizeof(kTvTag)];
  return ReadFileHead(path, head, sizeof(head)) == S_OK && std::memcmp(head, kTvTag, sizeof(kTvTag)) == 0;
}

HRESULT WriteTvData(const void* payload, int32_t payloadSize, void* idData, uint8_t kind, const char* path) {
  if (payloadSize < 0 || (payload == nullptr && payloadSize > 0)) return E_FAIL;
  // Added in 64 bits, so a payload near the int32 limit is compared with the cap at its true size.
  const uint64_t total = uint64_t(payloadSize) + kIdDataBytes;
  if (total > kMaxDataFileBytes) return E_FAIL;

  // History block first, then the payload, in one buffer.
  std::vector<uint8_t> data(static_cast<size_t>(total));
  bool haveBlock = false;
  if (idData != nullptr) {
    std::memcpy(data.data(), idData, kIdDataBytes);
    haveBlock = true;
  } else {
    uint32_t anySize = 0;
    // A null payload with size 0 accepts a container of any payload size and fetches just its
    // history block. If the file cannot be decoded or its block lacks the tag, a fresh block
    // replaces whatever was read.
    haveBlock = ReadTvData(nullptr, &anySize, data.data(), nullptr, path) == S_OK && HasIdDataTag(data.data());
  }
  if (!haveBlock) InitIdData(data.data());
  if (!AppendIdRecord(data.data())) return E_FAIL;
  // Copied back before compressing and writing, so the caller's block holds the new record
  // whatever the write returns.
  if (idData != nullptr) std::memcpy(idData, data.data(), kIdDataBytes);
  if (payloadSize > 0) std::memcpy(data.data() + kIdDataBytes, payload, size_t(payloadSize));

  // compressBound covers zlib's worst case, so compression cannot fail for lack of room.
  const uint64_t capacity = std::max<uint64_t>(compressBound(uLong(total)), total * 2 + 12);
  std::vector<uint8_t> file(kTvHeaderBytes + size_t(capacity));
  uint32_t compressed = static_cast<uint32_t>(capacity);
  if (!CompressTvData(file.data() + kTvHeaderBytes, &compressed, data.data(), uint32_t(total))) return E_FAIL;

  // Taken once and kept: the clock may move on, and the stored seed must be the one that masks
  // both the sizes and the stream.
  const uint8_t seed = GetTvSeed();
  std::memcpy(file.data(), kTvTag, sizeof(kTvTag));
  file[8] = kTvVersion;
  file[9] = kind;
  file[10] = seed;
  file[11] = 0;
  pkgbytes::StoreU32(file.data() + 12, uint32_t(total));
  pkgbytes::StoreU32(file.data() + 16, compressed);
  // Masks bytes 12 to 19 only, after both sizes are stored. Tag, version, kind and seed stay plain
  // because DecodeTvData reads them before unmasking.
  ScrambleTvBytes(seed, file.data() + 12, 8);
  ScrambleTvBytes(seed, file.data() + kTvHeaderBytes, compressed);
  // Only the used part of the buffer is written; the spare capacity behind the stream is left out.
  return WriteWholeFile(path, file.data(), kTvHeaderBytes + compressed);
}
