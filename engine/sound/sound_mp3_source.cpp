// MP3 sources: the file's frames are found once at open (behind an ID3v2 tag,
// before an ID3v1 trailer), then decoded on demand, frame by frame, by FFmpeg's
// decoder into a WAV image the slot reads like an Ogg chunk.
#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/sound/sound_data_file.h"
#include "engine/sound/sound_decoder_state.h"
#include "engine/limits.h"
#include "engine/sound/sound_slot.h"
#include "engine/util/trace.h"

namespace {

// Layer III bit rates in kbit/s by index; 0 marks the free-format and the
// forbidden index.
constexpr uint16_t kBitRateMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr uint16_t kBitRateMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr uint32_t kRateMpeg1[3] = {44100, 48000, 32000};
constexpr uint32_t kRateMpeg2[3] = {22050, 24000, 16000};
// A frame shorter than this cannot hold its own header and side data; such
// lengths come from bit-rate index 0 or 15 and are skipped.
constexpr uint32_t kMinFrameBytes = 4;

// Whether the header h, read at pos, starts a usable frame like the first
// one: a header that parses, a length of at least kMinFrameBytes that fits
// before end.
bool UsableFrame(const uint8_t h[4], uint32_t pos, uint32_t end, const Mpeg3WaveFormat& first, uint32_t* length) {
  Mpeg3WaveFormat f;
  HRESULT len = ParseMpegFrameHeader(h, &f);
  if (len < HRESULT(kMinFrameBytes) || uint64_t(pos) + uint32_t(len) > end) return false;
  if (f.wfx.samplesPerSec != first.wfx.samplesPerSec || f.wfx.channels != first.wfx.channels) return false;
  *length = uint32_t(len);
  return true;
}

// The frame at pos when it is a usable frame like the first one.
bool FrameAt(snd::RiffReader& r, uint32_t pos, uint32_t end, const Mpeg3WaveFormat& first, uint32_t* length) {
  uint8_t h[4];
  if (uint64_t(pos) + 4 > end || !r.Seek(pos) || r.Read(h, 4) != 4) return false;
  return UsableFrame(h, pos, end, first, length);
}

// Reads the usable frame at pos whole into buffer, which holds capacity bytes,
// in one pass over its bytes; its length goes to length.
bool ReadFrameAt(snd::RiffReader& r, uint32_t pos, uint32_t end, const Mpeg3WaveFormat& first, uint8_t* buffer,
                 size_t capacity, uint32_t* length) {
  if (uint64_t(pos) + 4 > end || capacity < 4 || !r.Seek(pos) || r.Read(buffer, 4) != 4) return false;
  if (!UsableFrame(buffer, pos, end, first, length) || *length > capacity) return false;
  return r.Read(buffer + 4, *length - 4) == *length - 4;
}

// The first frame of the audio: the first position within kMp3SyncSearchBytes
// of its start (writers leave padding or junk behind a tag) holding a frame
// that another frame like it (or the end of the audio) follows, so that a
// stray sync word is not taken for one. The search moves a byte at a time and
// ends within those bytes.
bool FindFirstFrame(snd::RiffReader& r, uint32_t start, uint32_t end, Mpeg3WaveFormat* format, uint32_t* at) {
  uint64_t limit = std::min<uint64_t>(end, uint64_t(start) + kMp3SyncSearchBytes);
  for (uint32_t pos = start; uint64_t(pos) + 4 <= limit; ++pos) {
    uint8_t h[4];
    if (!r.Seek(pos) || r.Read(h, 4) != 4) return false;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) continue;
    Mpeg3WaveFormat f;
    HRESULT len = ParseMpegFrameHeader(h, &f);
    if (len < HRESULT(kMinFrameBytes) || uint64_t(pos) + uint32_t(len) > end) continue;
    uint32_t next = pos + uint32_t(len), ignored = 0;
    if (next == end || FrameAt(r, next, end, f, &ignored)) {
      *format = f;
      *at = pos;
      return true;
    }
  }
  return false;
}

bool Tag4(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Puts 16-bit samples of the host's byte order into the little-endian order
// of a WAV data chunk, in place.
void ToLittleEndian16(uint8_t* bytes, size_t size) {
  if constexpr (std::endian::native != std::endian::little) {
    for (size_t i = 0; i + 1 < size; i += 2) std::swap(bytes[i], bytes[i + 1]);
  }
}

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

Mp3InfoFrame ParseMp3InfoFrame(const uint8_t* frame, uint32_t size) {
  Mp3InfoFrame info;
  if (!frame || size < 4) return info;
  bool mpeg1 = ((frame[1] >> 3) & 3) == 3;
  bool mono = (frame[3] >> 6) == 3;
  // The tag stands where the side information of a sound frame would end.
  uint32_t at = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
  if (uint64_t(at) + 8 <= size && (Tag4(frame + at, "Xing") || Tag4(frame + at, "Info"))) {
    info.isInfo = true;
    uint32_t flags = Be32(frame + at + 4);
    uint64_t p = at + 8;
    if (flags & 1) p += 4;    // frame count
    if (flags & 2) p += 4;    // byte count
    if (flags & 4) p += 100;  // seek table
    if (flags & 8) p += 4;    // quality
    // The LAME extension: a 9-byte encoder name, then (21 bytes in) the
    // encoder delay and the padding, 12 bits each. FFmpeg's writers fill in
    // the same fields under their own names.
    if (p + 24 <= size && (Tag4(frame + p, "LAME") || Tag4(frame + p, "Lavf") || Tag4(frame + p, "Lavc"))) {
      uint32_t v = uint32_t(frame[p + 21]) << 16 | uint32_t(frame[p + 22]) << 8 | frame[p + 23];
      info.hasGapless = true;
      info.encoderDelay = v >> 12;
      info.padding = v & 0xFFF;
    }
  } else if (4 + 32 + 4 <= size && Tag4(frame + 4 + 32, "VBRI")) {
    info.isInfo = true;
  }
  return info;
}

HRESULT ParseMpegFrameHeader(const uint8_t header[4], Mpeg3WaveFormat* out) {
  if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0) {
    EngineTrace("MPEGフレームヘッダが不正です");
    return E_FAIL;
  }
  // Version bits: 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5 (MPEG-2 at half the rates).
  int version = (header[1] >> 3) & 3;
  if (version == 1) {
    EngineTrace("MPEGバージョンが不正です");
    return E_FAIL;
  }
  if (((header[1] >> 1) & 3) != 1) {
    EngineTrace("MP3 フォーマットではありません");
    return E_FAIL;
  }
  bool mpeg1 = version == 3;
  uint32_t bitRate = (mpeg1 ? kBitRateMpeg1 : kBitRateMpeg2)[header[2] >> 4];
  int rateIndex = (header[2] >> 2) & 3;
  // The reserved sampling-rate index would leave nothing to divide by.
  if (rateIndex == 3) {
    EngineTrace("MPEGフレームヘッダが不正です");
    return E_FAIL;
  }
  uint32_t rate = (mpeg1 ? kRateMpeg1 : kRateMpeg2)[rateIndex] / (version == 0 ? 2 : 1);
  uint32_t padding = (header[2] >> 1) & 1;
  uint16_t channels = (header[3] >> 6) == 3 ? 1 : 2;
  uint32_t samplesPerFrame = mpeg1 ? kMp3SamplesPerFrameMpeg1 : kMp3SamplesPerFrameMpeg2;
  uint16_t length = uint16_t(padding + (bitRate * 1000 * samplesPerFrame / rate) / 8);
  if (out) {
    *out = Mpeg3WaveFormat{};
    out->wfx.formatTag = snd::kFormatMpegLayer3;
    out->wfx.channels = channels;
    out->wfx.samplesPerSec = rate;
    out->wfx.avgBytesPerSec = bitRate * 1000 / 8;
    out->wfx.blockAlign = 1;
    out->wfx.bitsPerSample = 0;
    out->wfx.extraSize = 12;
    out->wID = MPEGLAYER3_ID_MPEG;
    out->fdwFlags = padding ? MPEGLAYER3_FLAG_PADDING_ON : MPEGLAYER3_FLAG_PADDING_OFF;
    out->nBlockSize = length;
    out->nFramesPerBlock = 1;
    out->nCodecDelay = kMp3CodecDelay;
  }
  return HRESULT(length);
}

bool FindMpegAudio(const uint8_t* head, uint32_t headSize, const uint8_t* tail, uint32_t tailSize,
                   uint32_t fileSize, uint32_t* audioStart, uint32_t* audioLength) {
  *audioStart = 0;
  *audioLength = fileSize;
  if (headSize >= kId3v2HeaderBytes && std::memcmp(head, "ID3", 3) == 0) {
    uint32_t tag = uint32_t(head[6] & 0x7F) << 21 | uint32_t(head[7] & 0x7F) << 14 | uint32_t(head[8] & 0x7F) << 7 |
                   uint32_t(head[9] & 0x7F);
    uint64_t start = uint64_t(kId3v2HeaderBytes) + tag;
    // Version 4 tags may end in a footer, a copy of the header.
    if (head[3] == 4 && (head[5] & 0x10)) start += kId3v2FooterBytes;
    if (start > fileSize) return false;  // a tag larger than the file
    *audioStart = uint32_t(start);
    *audioLength = fileSize - uint32_t(start);
    return true;
  }
  if (tailSize >= kId3v1TrailerBytes && fileSize >= kId3v1TrailerBytes && std::memcmp(tail, "TAG", 3) == 0) {
    *audioLength = fileSize - kId3v1TrailerBytes;
  }
  return true;
}

namespace {

// Finds the frames of the MP3 data the state's reader holds and sets the
// slot up to decode them.
HRESULT OpenMp3Reader(std::unique_ptr<Mp3SourceState> m, SoundSlot& slot) {
  if (m->reader.Size() > kMaxDataFileBytes) return E_FAIL;
  uint32_t fileSize = uint32_t(m->reader.Size());
  uint8_t head[kId3v2HeaderBytes] = {};
  uint8_t tail[kId3v1TrailerBytes] = {};
  uint32_t headSize = uint32_t(m->reader.Read(head, sizeof head));
  uint32_t tailSize = 0;
  if (fileSize >= kId3v1TrailerBytes && m->reader.Seek(fileSize - kId3v1TrailerBytes)) {
    tailSize = uint32_t(m->reader.Read(tail, sizeof tail));
  }
  if (!FindMpegAudio(head, headSize, tail, tailSize, fileSize, &m->audioStart, &m->audioLength)) return E_FAIL;
  uint32_t end = m->audioStart + m->audioLength;
  uint32_t firstAt = 0;
  if (!FindFirstFrame(m->reader, m->audioStart, end, &m->sourceFormat, &firstAt)) return E_FAIL;
  m->audioLength -= firstAt - m->audioStart;
  m->audioStart = firstAt;
  uint8_t first[4];
  if (!m->reader.Seek(firstAt) || m->reader.Read(first, 4) != 4) return E_FAIL;
  m->currentFrameSize = m->sourceFormat.nBlockSize;
  m->readPosition = m->audioStart;
  m->frameBuffer.reserve(kMp3FrameBufferCapacity);
  bool mpeg1 = ((first[1] >> 3) & 3) == 3;
  m->samplesPerFrame = mpeg1 ? kMp3SamplesPerFrameMpeg1 : kMp3SamplesPerFrameMpeg2;
  // Every frame once: the count gives the length and the offsets the seek
  // points. Junk between frames is stepped over a byte at a time, so the walk
  // ends within the audio's bytes whatever they hold. Each frame is read
  // whole, so that the reads follow each other and a file is not sought
  // frame by frame.
  m->frameBuffer.resize(kMp3FrameBufferCapacity);
  uint32_t pos = m->audioStart;
  while (uint64_t(pos) + 4 <= end) {
    uint32_t len = 0;
    if (ReadFrameAt(m->reader, pos, end, m->sourceFormat, m->frameBuffer.data(), m->frameBuffer.size(), &len)) {
      m->frameOffsets.push_back(pos);
      pos += len;
    } else {
      ++pos;
    }
  }
  // A metadata frame at the start is no sound; its LAME tag tells how much of
  // the decoded sound is encoder and decoder delay and how much padding.
  Mp3InfoFrame info;
  if (!m->frameOffsets.empty()) {
    std::vector<uint8_t> frame(m->sourceFormat.nBlockSize);
    if (m->reader.Seek(m->frameOffsets[0]) && m->reader.Read(frame.data(), frame.size()) == frame.size()) {
      info = ParseMp3InfoFrame(frame.data(), uint32_t(frame.size()));
    }
    if (info.isInfo) m->frameOffsets.erase(m->frameOffsets.begin());
  }
  if (m->frameOffsets.empty()) return E_FAIL;
  uint64_t decoded = uint64_t(m->frameOffsets.size()) * m->samplesPerFrame;
  m->totalSamples = decoded;
  if (info.hasGapless) {
    m->startPadSamples = std::min<uint64_t>(uint64_t(info.encoderDelay) + kMp3DecoderDelaySamples, decoded);
    uint64_t trimmed = uint64_t(info.encoderDelay) + info.padding;
    m->totalSamples = std::min(decoded > trimmed ? decoded - trimmed : 0, decoded - m->startPadSamples);
  }
  const snd::WaveFormat& src = m->sourceFormat.wfx;
  m->destinationFormat = snd::MakePcmFormat(src.channels, src.samplesPerSec, 16, 18);
  const snd::WaveFormat& d = m->destinationFormat;
  m->pcmBytesPerBlock = d.blockAlign * d.samplesPerSec * m->ratioNumerator / m->ratioDenominator / d.blockAlign *
                        d.blockAlign;
  m->skipBytes = m->startPadSamples * d.blockAlign;
  slot.waveFormat = d;
  slot.fromWav = 0;
  slot.mp3 = std::move(m);
  return S_OK;
}

}  // namespace

HRESULT OpenMp3Source(const char* path, SoundSlot& slot) {
  slot.mp3.reset();
  auto m = std::make_unique<Mp3SourceState>();
  std::vector<uint8_t> bytes;
  if (LoadSoundDataFile(path, &bytes)) {
    m->reader.OpenOwned(std::move(bytes));
  } else if (!path || !m->reader.OpenFile(SoundDiskPath(path))) {
    return E_FAIL;
  }
  return OpenMp3Reader(std::move(m), slot);
}

HRESULT OpenMp3Memory(std::vector<uint8_t> bytes, SoundSlot& slot) {
  slot.mp3.reset();
  auto m = std::make_unique<Mp3SourceState>();
  m->reader.OpenOwned(std::move(bytes));
  return OpenMp3Reader(std::move(m), slot);
}

bool DecodeMp3Frames(SoundSlot& slot, uint32_t n) {
  if (!slot.mp3) return false;
  Mp3SourceState& m = *slot.mp3;
  const snd::WaveFormat& d = m.destinationFormat;
  uint32_t end = m.audioStart + m.audioLength;
  size_t frameBytes = size_t(m.samplesPerFrame) * d.blockAlign;
  // Nothing behind the sound's trimmed end is delivered.
  uint64_t totalBytes = m.totalSamples * d.blockAlign;
  n = uint32_t(std::min<uint64_t>(n, totalBytes - std::min(totalBytes, m.deliveredBytes)));
  // The chunk's WAV image is filled in place, frames decoded straight into
  // it; its header is written ahead of the samples once their count is known.
  const size_t header = snd::kWaveHeaderBytes;
  std::vector<uint8_t> image(header);
  image.reserve(header + size_t(n) + frameBytes + 1);
  while (image.size() - header < n && !m.failed) {
    size_t ready = m.leftover.size() - m.leftoverPos;
    if (ready) {
      size_t take = std::min(ready, n - (image.size() - header));
      const uint8_t* from = m.leftover.data() + m.leftoverPos;
      image.insert(image.end(), from, from + take);
      m.leftoverPos += take;
      continue;
    }
    if (m.nextFrame >= m.frameOffsets.size()) break;  // the audio data have ended
    uint32_t pos = m.frameOffsets[m.nextFrame];
    uint32_t len = 0;
    m.frameBuffer.resize(kMp3FrameBufferCapacity);
    if (!ReadFrameAt(m.reader, pos, end, m.sourceFormat, m.frameBuffer.data(), m.frameBuffer.size(), &len)) {
      // The frame can no longer be read: the sound ends behind the last good one.
      EngineTrace("mp3 frame unreadable[%u]\n", unsigned(pos));
      m.failed = true;
      break;
    }
    ++m.nextFrame;
    m.currentFrameSize = uint16_t(len);
    size_t at = image.size();
    int channels = 0, rate = 0;
    bool ok = m.decoder.DecodeFrame(m.frameBuffer.data(), len, &image, &channels, &rate);
    // Every frame yields exactly its samples, silence when the decoder refuses
    // it, so the stream keeps the length counted at open.
    if (!ok || channels != d.channels || uint32_t(rate) != d.samplesPerSec) image.resize(at);
    image.resize(at + frameBytes, 0);
    ToLittleEndian16(image.data() + at, frameBytes);
    // The start padding, or the part of a frame before a sought time, is dropped.
    size_t skip = size_t(std::min<uint64_t>(m.skipBytes, frameBytes));
    m.skipBytes -= skip;
    image.erase(image.begin() + ptrdiff_t(at), image.begin() + ptrdiff_t(at + skip));
    // What the chunk has no room for waits for the next one.
    size_t over = image.size() - header > n ? image.size() - header - n : 0;
    m.leftover.assign(image.end() - ptrdiff_t(over), image.end());
    m.leftoverPos = 0;
    image.resize(image.size() - over);
    m.convertedTotal += uint32_t(frameBytes);
    m.readPosition = pos + len;
  }
  size_t filled = image.size() - header;
  m.deliveredBytes += filled;
  if (filled > snd::kMaxWaveDataBytes) {
    image.clear();
  } else {
    std::vector<uint8_t> head = snd::BuildWaveHeader(d, filled);
    std::copy(head.begin(), head.end(), image.begin());
    if (filled & 1) image.push_back(0);
  }
  slot.dataReader.OpenOwned(std::move(image));
  return ParseWaveSource(slot) == S_OK;
}
