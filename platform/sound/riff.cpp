/*
 * Reads RIFF chunks from memory or a file, and builds WAVE images. An Open call sets the source;
 * DescendRiff then checks the outer header and leaves the cursor at the first inner chunk,
 * FindChunk searches forward from the cursor, Read takes the data, and Ascend moves past a chunk.
 * All of them share the one cursor, m_pos. The writing half puts a header before the samples and
 * hands the image to an atomic file write.
 */
#include "platform/sound/riff.h"

#include "platform/os/file_io.h"

#include <cstring>
#include <string>

namespace snd {
namespace {

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, uint16_t(v));
  Put16(out, uint16_t(v >> 16));
}

// The 16 bytes of basic format fields plus the 2-byte extraSize field that BuildWaveHeader writes
// after them.
constexpr uint32_t kFmtChunkSize = 18;

}  // namespace

RiffReader::~RiffReader() { Close(); }

// Keeps only the pointer, so the caller's bytes must outlive the reading. A null pointer is
// accepted with size 0 and opens an empty source.
bool RiffReader::OpenBorrowed(const uint8_t* data, size_t size) {
  Close();
  if (!data && size) return false;
  m_data = data;
  m_size = size;
  m_open = true;
  return true;
}

bool RiffReader::OpenOwned(std::vector<uint8_t> bytes) {
  Close();
  m_owned = std::move(bytes);
  m_data = m_owned.data();
  m_size = m_owned.size();
  m_open = true;
  return true;
}

// The size is measured here once, and later bounds checks rely on it. The reader takes over the
// stream only after every step has worked, so each failure closes it locally.
bool RiffReader::OpenFile(const std::filesystem::path& path) {
  Close();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  if (std::fseek(f, 0, SEEK_END) != 0) {
    std::fclose(f);
    return false;
  }
  long end = std::ftell(f);
  if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return false;
  }
  m_file = f;
  m_filePos = 0;
  m_size = uint64_t(end);
  m_open = true;
  return true;
}

// Returns to the unopened state and may be called repeatedly; each Open calls it first to drop the
// previous source.
void RiffReader::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  m_filePos = kFilePosUnknown;
  m_data = nullptr;
  m_owned.clear();
  m_owned.shrink_to_fit();
  m_size = 0;
  m_pos = 0;
  m_open = false;
}

// The end itself is a valid position, where Read returns 0.
bool RiffReader::Seek(uint64_t offset) {
  if (!m_open || offset > m_size) return false;
  m_pos = offset;
  return true;
}

size_t RiffReader::Read(void* dst, size_t n) {
  // Nothing asked, nothing done: an empty data chunk comes with no buffer.
  if (!m_open || n == 0 || m_pos >= m_size) return 0;
  uint64_t left = m_size - m_pos;
  if (n > left) n = size_t(left);
  if (m_file) {
    // The stream is moved only when it stands elsewhere: a seek drops the
    // stream's buffer and costs a system call, so reads that follow each
    // other are served from the buffer.
    if (m_filePos != m_pos && std::fseek(m_file, long(m_pos), SEEK_SET) != 0) {
      // A failed seek leaves the stream's place uncertain, so the next read must seek again.
      m_filePos = kFilePosUnknown;
      return 0;
    }
    size_t got = std::fread(dst, 1, n, m_file);
    // After a short read the stream's end-of-file flag is set; the next read
    // seeks again, which clears it.
    m_filePos = got == n ? m_pos + n : kFilePosUnknown;
    n = got;
  } else {
    std::memcpy(dst, m_data + m_pos, n);
  }
  // Moves by what was really read, so a short file read leaves the cursor after the last byte
  // delivered.
  m_pos += n;
  return n;
}

bool RiffReader::DescendRiff(uint32_t formType, RiffChunk& out) {
  uint8_t head[12];
  uint64_t start = m_pos;
  if (Read(head, 12) != 12) return false;
  if (Le32(head) != FourCC("RIFF") || Le32(head + 8) != formType) {
    // Puts the cursor back on a mismatch, so the caller can try another form type at the same
    // place.
    m_pos = start;
    return false;
  }
  out.id = Le32(head);
  // The RIFF size counts the form type, so the data starts at 8 although the cursor now stands at
  // 12.
  out.dataOffset = start + 8;
  // A RIFF size beyond the end of the file is clipped to what is there; the
  // chunks inside are checked one by one.
  uint64_t claimed = Le32(head + 4);
  // In a 100-byte source whose header claims 200, 92 bytes are present, so size becomes 92 and
  // clipped is set.
  uint64_t present = m_size - out.dataOffset;
  out.size = uint32_t(claimed < present ? claimed : present);
  out.formType = formType;
  out.clipped = claimed > present;
  return true;
}

// Chunks before the cursor are not seen, so to look for an earlier one the caller must seek back.
// On success the cursor stands at the chunk's data.
bool RiffReader::FindChunk(uint32_t id, const RiffChunk& parent, RiffChunk& out, Overrun overrun) {
  uint64_t parentEnd = parent.dataOffset + parent.size;
  if (parentEnd > m_size) parentEnd = m_size;
  // Each step moves forward by at least the 8-byte chunk header, so the loop is
  // bounded by the bytes of the parent.
  while (m_pos + 8 <= parentEnd) {
    uint8_t head[8];
    uint64_t at = m_pos;
    if (Read(head, 8) != 8) return false;
    uint32_t size = Le32(head + 4);
    uint64_t dataOffset = at + 8;
    // The sum is 64-bit, so a huge claimed size cannot wrap round and pass the test.
    bool overruns = dataOffset + size > parentEnd;
    // An overrunning chunk ends the search, because nothing after it can be located; only the
    // wanted chunk under kClipLast is accepted, cut to the parent's end.
    if (overruns && !(overrun == kClipLast && Le32(head) == id)) return false;
    if (Le32(head) == id) {
      out.id = id;
      out.size = overruns ? uint32_t(parentEnd - dataOffset) : size;
      out.formType = 0;
      out.dataOffset = dataOffset;
      out.clipped = overruns;
      return true;
    }
    // Chunks are padded to even length: a size of 5 moves on by 6.
    uint64_t next = dataOffset + size + (size & 1);
    if (next > parentEnd) return false;
    m_pos = next;
  }
  return false;
}

bool RiffReader::Ascend(const RiffChunk& chunk) {
  uint64_t end = chunk.dataOffset + chunk.size + (chunk.size & 1);
  // The last chunk's pad byte may be absent, and without this limit Seek would refuse the
  // position.
  if (end > m_size) end = m_size;
  return Seek(end);
}

// Needs at least 16 readable bytes at b. The extra size is set to 0 rather than read, since a
// basic format chunk ends before that field.
WaveFormat ParseWaveFormat(const uint8_t* b) {
  WaveFormat f;
  f.formatTag = Le16(b);
  f.channels = Le16(b + 2);
  f.samplesPerSec = Le32(b + 4);
  f.avgBytesPerSec = Le32(b + 8);
  f.blockAlign = Le16(b + 12);
  f.bitsPerSample = Le16(b + 14);
  f.extraSize = 0;
  return f;
}

std::vector<uint8_t> BuildWaveHeader(const WaveFormat& format, uint64_t dataSize) {
  std::vector<uint8_t> out;
  out.reserve(kWaveHeaderBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte header but counts the pad byte, so 5 data bytes add 6
  // here while the data chunk's size stays 5.
  Put32(out, uint32_t(kWaveHeaderBytes - 8 + dataSize + (dataSize & 1)));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, kFmtChunkSize);
  Put16(out, format.formatTag);
  Put16(out, format.channels);
  Put32(out, format.samplesPerSec);
  Put32(out, format.avgBytesPerSec);
  Put16(out, format.blockAlign);
  Put16(out, format.bitsPerSample);
  Put16(out, format.extraSize);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, uint32_t(dataSize));
  return out;
}

std::vector<uint8_t> BuildWaveImage(const WaveFormat& format, const uint8_t* data, size_t size) {
  // Too much data gives an empty image, which WriteWaveFile reports as failure; a sound with no
  // data still gives a header, so the two cases stay distinct.
  if (size > kMaxWaveDataBytes) return {};
  std::vector<uint8_t> out = BuildWaveHeader(format, size);
  out.reserve(kWaveHeaderBytes + size + (size & 1));
  if (size) out.insert(out.end(), data, data + size);
  if (size & 1) out.push_back(0);
  return out;
}

bool WriteWaveFile(const std::filesystem::path& path, const WaveFormat& format, const uint8_t* data,
                   size_t size) {
  std::vector<uint8_t> image = BuildWaveImage(format, data, size);
  return !image.empty() && os::WriteFileAtomic(path, image.data(), image.size());
}

}  // namespace snd
