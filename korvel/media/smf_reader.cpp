#include "korvel/media/smf_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/os/cp932.h"

namespace korvel {
namespace {

// Reads big-endian fields and variable-length quantities inside [at, end);
// the first read past the end makes the reader failed and every later read a
// no-op that returns 0.
class ChunkReader {
 public:
  ChunkReader(const uint8_t* data, size_t begin, size_t end) : m_data(data), m_at(begin), m_end(end) {}

  bool Failed() const { return m_failed; }
  bool AtEnd() const { return m_at >= m_end; }
  size_t Offset() const { return m_at; }

  uint32_t U8() {
    if (!Have(1)) return 0;
    return m_data[m_at++];
  }
  uint32_t U16() { return U8() << 8 | U8(); }
  uint32_t U32() { return U16() << 16 | U16(); }
  // At most four bytes, seven bits each; a fifth continuation fails.
  uint32_t Vlq() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      uint32_t b = U8();
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) return value;
    }
    m_failed = true;
    return 0;
  }
  // The next n bytes, or null (and failed) when fewer are left.
  const uint8_t* Bytes(size_t n) {
    if (!Have(n)) return nullptr;
    const uint8_t* p = m_data + m_at;
    m_at += n;
    return p;
  }

 private:
  bool Have(size_t n) {
    if (m_failed || m_at > m_end || m_end - m_at < n) {
      m_failed = true;
      return false;
    }
    return true;
  }

  const uint8_t* m_data;
  size_t m_at;
  size_t m_end;
  bool m_failed = false;
};

constexpr uint8_t kMetaTrackEnd = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSignature = 0x58;
// Bytes of "DM:nnnn:" ahead of each piece of sequence text.
constexpr size_t kSequenceChunkPrefix = 8;
// Data bytes of an unrecognised meta event that are written to the dump.
constexpr size_t kDumpedMetaBytes = 32;

void AppendF(std::string* text, const char* format, auto... args) {
  char line[160];
  int n = std::snprintf(line, sizeof line, format, args...);
  if (n > 0) text->append(line, std::min<size_t>(size_t(n), sizeof line - 1));
}

// Text bytes up to the first NUL, as C strings carry them.
std::string_view TextOf(const uint8_t* data, size_t length) {
  const auto* p = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(p, 0, length);
  return std::string_view(p, nul ? size_t(static_cast<const char*>(nul) - p) : length);
}

void DumpText(SmfDump* out, uint32_t delta, const uint8_t* data, size_t length) {
  static const std::string kOtherTextLabel = os::Utf8ToCp932("SMFテキスト");
  if (length >= 3 && data[0] == 'D' && data[1] == 'M' && data[2] == ':') {
    // Pieces of one text section follow each other without a break.
    if (length > kSequenceChunkPrefix)
      out->text.append(TextOf(data + kSequenceChunkPrefix, length - kSequenceChunkPrefix));
    return;
  }
  out->text += kOtherTextLabel;
  AppendF(&out->text, "%8d:Text:", int(delta));
  out->text.append(TextOf(data, length));
  out->text += '\n';
}

void DumpMeta(SmfDump* out, uint32_t delta, int64_t position, uint8_t type, const uint8_t* data, size_t length) {
  if (type >= 1 && type <= 9) {
    DumpText(out, delta, data, length);
  } else if (type == kMetaTempo && length >= 3) {
    uint32_t micros = uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2];
    int bpm = micros ? int(60000000u / micros) : 0;
    AppendF(&out->text, "%8d:Tempo %02X%02X%02X [crotchet=%dus, %dBPM]\n", int(delta), data[0], data[1], data[2],
            int(micros), bpm);
    // A tempo of 0 microseconds per beat would divide by zero; it is left out.
    if (micros) out->tempos.push_back({position, bpm});
  } else if (type == kMetaTimeSignature && length >= 4) {
    unsigned long long denominator = 1ull << std::min<unsigned>(data[1], 63);
    AppendF(&out->text, "%8d:Time Signature %02X %02X %02X %02X [%d/%llu]\n", int(delta), data[0], data[1], data[2],
            data[3], int(data[0]), denominator);
  } else {
    AppendF(&out->text, "%8d:%02X", int(delta), type);
    for (size_t i = 0; i < std::min(length, kDumpedMetaBytes); ++i) AppendF(&out->text, " %02X", data[i]);
    out->text += '\n';
  }
}

// Reads one track chunk's events. The end-of-track event or the end of the
// chunk ends the track.
SmfError ReadTrackEvents(ChunkReader& r, SmfDump* out) {
  int64_t position = 0;
  uint32_t runningStatus = 0;
  while (!r.AtEnd()) {
    uint32_t delta = r.Vlq();
    position += delta;
    uint32_t status = r.U8();
    if (r.Failed()) return SmfError::kBadEvent;
    if (status < 0x80) {
      // Running status: this byte is the first data byte of a channel message.
      if (!runningStatus) return SmfError::kBadEvent;
      uint32_t kind = runningStatus & 0xF0;
      if (kind != 0xC0 && kind != 0xD0) r.U8();
    } else if (status < 0xF0) {
      runningStatus = status;
      uint32_t kind = status & 0xF0;
      r.Bytes(kind == 0xC0 || kind == 0xD0 ? 1 : 2);
    } else if (status == 0xF0 || status == 0xF7) {
      runningStatus = 0;
      r.Bytes(r.Vlq());
    } else if (status == 0xFF) {
      runningStatus = 0;
      uint8_t type = uint8_t(r.U8());
      uint32_t length = r.Vlq();
      const uint8_t* data = r.Bytes(length);
      if (r.Failed()) return SmfError::kBadEvent;
      if (type == kMetaTrackEnd) {
        AppendF(&out->text, "%8d:Track End\n", int(delta));
        return SmfError::kNone;
      }
      DumpMeta(out, delta, position, type, data, length);
    } else {
      return SmfError::kBadEvent;  // system messages have no place in a file
    }
    if (r.Failed()) return SmfError::kBadEvent;
  }
  return SmfError::kNone;
}

}  // namespace

SmfError ReadSmf(const uint8_t* data, size_t size, SmfDump* out) {
  *out = SmfDump{};
  if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0) return SmfError::kNoHeader;
  ChunkReader header(data, 4, size);
  if (header.U32() != 6) return SmfError::kNoHeader;
  out->format = uint16_t(header.U16());
  out->tracks = uint16_t(header.U16());
  out->division = uint16_t(header.U16());
  out->text = "*****MThd*****\n";
  AppendF(&out->text, "format %d\ntracks %d\ndivision %d\n", out->format, out->tracks, out->division);

  size_t at = header.Offset();
  for (int t = 0; t < out->tracks; ++t) {
    if (size - at < 8 || std::memcmp(data + at, "MTrk", 4) != 0) return SmfError::kMissingTrack;
    ChunkReader sizeField(data, at + 4, at + 8);
    uint32_t chunkSize = sizeField.U32();
    at += 8;
    if (chunkSize > size - at) return SmfError::kTruncatedTrack;
    AppendF(&out->text, "*****MTrk %d(size %u)*****\n", t + 1, chunkSize);
    ChunkReader track(data, at, at + chunkSize);
    if (SmfError e = ReadTrackEvents(track, out); e != SmfError::kNone) return e;
    at += chunkSize;
  }
  return SmfError::kNone;
}

}  // namespace korvel
