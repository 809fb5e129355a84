/*
 * Take hands out converted frames from m_ready and calls Refill whenever they are used up. Refill
 * reads and converts one piece, or collects the converter's tail once the source has ended. Start
 * must come first, and it resets all the state that the two share. EndedAt and CutShortAt judge
 * the end from what those calls recorded, so they answer only after a Take has asked past it.
 */
#include "platform/media/movie_sound_reader.h"

#include <algorithm>
#include <cstring>

namespace media {
namespace {

constexpr size_t kFrameBytes = size_t(kMovieAudioChannels) * sizeof(int16_t);

}  // namespace

bool MovieSoundReader::Start(PcmSource* source, const PcmLayout& layout, uint64_t inputFrames) {
  m_source = source;
  m_layout = layout;
  m_inputLeft = inputFrames;
  m_framesRead = 0;
  m_sourceEnded = m_sourceShort = m_ended = m_wantedPastEnd = false;
  m_failure = Failure::kNone;
  m_ready.clear();
  m_readyAt = 0;
  return source && m_converter.Start(layout, kMovieAudioChannels, kMovieAudioRate);
}

bool MovieSoundReader::Refill() {
  m_ready.clear();
  m_readyAt = 0;
  if (!m_sourceEnded) {
    const size_t frameBytes = PcmFrameBytes(m_layout);
    const size_t want = size_t(std::min<uint64_t>(m_inputLeft, PcmPieceInputFrames(m_layout, kMovieAudioRate)));
    m_input.resize(want * frameBytes);
    const int64_t got = want ? m_source->Read(m_input.data(), want) : 0;
    if (got < 0) {
      m_failure = Failure::kRead;
      return false;
    }
    m_framesRead += got;
    m_inputLeft -= uint64_t(got);
    // A short piece is the sound's end; so is the last frame the caller
    // wants read.
    if (size_t(got) < want || m_inputLeft == 0 || got == 0) {
      m_sourceEnded = true;
      // With 1000 frames wanted, 900 read means the source ran out; all 1000 read as the caller's
      // limit is reached is an end, but not a short one.
      m_sourceShort = size_t(got) < want;
    }
    if (got > 0) {
      if (m_converter.Convert(m_input.data(), size_t(got), &m_ready)) return true;
      m_failure = Failure::kConvert;
      return false;
    }
  }
  // Every piece read: the converter's tail, then nothing.
  if (m_converter.IsStarted() && !m_converter.Finish(&m_ready)) {
    m_failure = Failure::kConvert;
    return false;
  }
  if (m_ready.empty()) m_ended = true;
  return true;
}

int64_t MovieSoundReader::Take(int16_t* out, int64_t n) {
  // A failure stays until the next Start, so later calls do not read on past a gap.
  if (m_failure != Failure::kNone || !m_source) return -1;
  int64_t given = 0;
  while (given < n && !m_ended) {
    if (m_readyAt >= m_ready.size()) {
      if (!Refill()) return -1;
      continue;
    }
    const int64_t have = int64_t((m_ready.size() - m_readyAt) / kFrameBytes);
    const int64_t take = std::min(have, n - given);
    if (out) std::memcpy(out + given * kMovieAudioChannels, m_ready.data() + m_readyAt, size_t(take) * kFrameBytes);
    m_readyAt += size_t(take) * kFrameBytes;
    given += take;
  }
  // Taking exactly the last frame does not set this: of 100 frames, Take(100) leaves it false and
  // one more Take(1) sets it.
  if (given < n) m_wantedPastEnd = true;
  return given;
}

std::optional<double> MovieSoundReader::EndedAt(int64_t firstFrame) const {
  if (!m_sourceShort || !m_wantedPastEnd || m_layout.sampleRate <= 0) return std::nullopt;
  return double(firstFrame + m_framesRead) / m_layout.sampleRate;
}

std::optional<double> MovieSoundReader::CutShortAt(int64_t firstFrame, int64_t declaredFrames) const {
  if (!EndedAt(firstFrame) || declaredFrames <= 0) return std::nullopt;
  const int64_t end = firstFrame + m_framesRead;
  // A tenth of a second short of its declared length is still the whole
  // sound: container lengths are counted in whole packets.
  if (end + m_layout.sampleRate / 10 >= declaredFrames) return std::nullopt;
  return double(end) / m_layout.sampleRate;
}

}  // namespace media
