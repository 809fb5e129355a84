#include "platform/media/ogg_vorbis_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace media {
namespace {

// Decoded samples held while their position is not yet known (behind a seek,
// until a page's granule position tells it): a stream that gives none for
// longer than this (some seconds) is not followed.
constexpr size_t kMaxHeldSamples = size_t(1) << 22;

int64_t AddSat(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

int64_t SubSat(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

}  // namespace

std::unique_ptr<OggVorbisStream> OggVorbisStream::Open(std::unique_ptr<OggByteSource> source) {
  if (!source) return nullptr;
  std::unique_ptr<OggVorbisStream> s(new OggVorbisStream);
  ogg_stream_init(&s->m_stream, 0);
  s->m_source = std::move(source);
  s->m_links = ScanOggVorbisLinks(*s->m_source);
  // A link the decoder refuses ends the chain before it.
  for (size_t i = 0; i < s->m_links.size(); ++i) {
    if (!s->FindLinkStart(i)) {
      s->m_links.resize(i);
      break;
    }
  }
  if (s->m_links.empty() || !s->StartLink(0, 0)) return nullptr;
  return s;
}

OggVorbisStream::~OggVorbisStream() { ogg_stream_clear(&m_stream); }

double OggVorbisStream::Seconds() const {
  double seconds = 0;
  for (const OggVorbisLink& link : m_links) seconds += double(link.samples) / double(link.rate);
  return seconds;
}

// The link's first sample: its first audio page's granule position less the
// samples its packets give; less than none (a start to trim) counts as none.
// The link's length runs from there to its last granule position. A link
// whose granule positions jump is decoded whole instead: its length is the
// samples its packets give, as FFmpeg's own reader plays them.
bool OggVorbisStream::FindLinkStart(size_t index) {
  m_links[index].counted = GranulesJump(m_links[index]);
  if (!StartLink(index, 0)) return false;
  OggVorbisLink& link = m_links[index];
  if (link.counted) return CountLinkSamples(index);
  int64_t frames = 0;
  ogg_packet op;
  while (frames * link.channels <= int64_t(kMaxHeldSamples) && NextAudioPacket(&op)) {
    m_held.clear();
    const long n = m_decoder.Decode(op.packet, size_t(op.bytes), &m_held);
    if (n > 0) frames += n;
    if (op.granulepos >= 0) {
      link.begin = std::max<int64_t>(0, op.granulepos - frames);
      break;
    }
  }
  m_held.clear();
  link.samples = std::max<int64_t>(0, SubSat(LastGranule(link), link.begin));
  return true;
}

// The next audio packet of the link being read, its pages fed as it needs
// them, header packets and holes passed over; false at the link's end.
bool OggVorbisStream::NextAudioPacket(ogg_packet* op) {
  const OggVorbisLink& link = m_links[m_link];
  for (;;) {
    const int got = ogg_stream_packetout(&m_stream, op);
    if (got == 0) {
      if (m_page >= link.pages.size() || !FeedPage(link.pages[m_page++])) return false;
      continue;
    }
    if (got < 0) continue;
    if (m_headersLeft > 0) {
      --m_headersLeft;
      continue;
    }
    return true;
  }
}

// The samples a counted link's packets give, less what its last page's
// granule position trims as FFmpeg's reader trims it: the samples of that
// page's packets beyond the distance from the granule position before it,
// when they are no more than its last packet gives.
bool OggVorbisStream::CountLinkSamples(size_t index) {
  OggVorbisLink& link = m_links[index];
  link.begin = 0;
  size_t final = link.pages.size();  // the page that ends the stream, with a position
  if (final > link.firstAudioPage && link.pages[final - 1].endOfStream && link.pages[final - 1].granule >= 0) {
    --final;
  } else {
    final = link.pages.size();
  }
  int64_t frames = 0, onFinal = 0, lastPacket = 0;
  ogg_packet op;
  while (NextAudioPacket(&op)) {
    m_held.clear();
    const long n = m_decoder.Decode(op.packet, size_t(op.bytes), &m_held);
    if (n <= 0) continue;
    frames = AddSat(frames, n);
    // The packet ends on the page fed last.
    if (m_page == final + 1) {
      onFinal += n;
      lastPacket = n;
    }
  }
  m_held.clear();
  if (final < link.pages.size()) {
    for (size_t k = final; k-- > link.firstAudioPage;) {
      if (link.pages[k].granule < 0) continue;
      const int64_t trim = SubSat(AddSat(link.pages[k].granule, onFinal), link.pages[final].granule);
      if (trim > 0 && trim <= lastPacket) frames -= trim;
      break;
    }
  }
  link.samples = frames;
  return true;
}

bool OggVorbisStream::StartLink(size_t index, int64_t from) {
  const OggVorbisLink& link = m_links[index];
  m_link = index;
  m_from = from;
  m_known = false;
  m_held.clear();
  m_ready.clear();
  m_readyAt = 0;
  if (m_decoderLink != index) {
    m_decoderLink = size_t(-1);
    if (!m_decoder.Open(link.identification.data(), link.identification.size(), link.setup.data(),
                        link.setup.size())) {
      return false;
    }
    m_decoderLink = index;
  } else {
    m_decoder.Reset();
  }
  ogg_stream_reset_serialno(&m_stream, int(link.serial));
  // Decoding may start behind the last page that ends far enough before the
  // sought sample: a packet continued from that page and the one that primes
  // the decoder give no samples, and each packet gives at most half a long
  // block. A page with a granule position must follow before the link's
  // last, whose packets' samples could not be placed otherwise.
  const int64_t before = SubSat(AddSat(from, link.begin), link.longBlock);
  size_t next = size_t(-1);  // the nearest page behind the candidate with a granule position
  // A counted link has no positions on its pages: it is decoded from its
  // start, its first sample at position 0.
  m_known = link.counted;
  m_position = 0;
  for (size_t k = link.pages.size(); from > 0 && !link.counted && k-- > link.firstAudioPage;) {
    const OggPageRef& page = link.pages[k];
    if (page.granule < 0) continue;
    if (next != size_t(-1) && !link.pages[next].endOfStream && page.granule <= before) {
      m_page = k + 1;
      m_headersLeft = 0;
      m_fromLinkStart = false;
      return true;
    }
    next = k;
  }
  m_page = 0;
  m_headersLeft = 3;
  m_fromLinkStart = true;
  return true;
}

bool OggVorbisStream::FeedPage(const OggPageRef& ref) {
  const uint8_t* bytes = m_source->Bytes(ref.offset, size_t(ref.headerBytes) + ref.bodyBytes, &m_scratch);
  if (!bytes) return false;
  ogg_page page;
  page.header = const_cast<unsigned char*>(bytes);
  page.header_len = long(ref.headerBytes);
  page.body = const_cast<unsigned char*>(bytes + ref.headerBytes);
  page.body_len = long(ref.bodyBytes);
  ogg_stream_pagein(&m_stream, &page);
  return true;
}

// Keeps of the decoded frames in m_ready, which begin at link position start,
// those from the sought sample to the link's end.
long OggVorbisStream::Deliver(int64_t start, int64_t frames) {
  const OggVorbisLink& link = m_links[m_link];
  const int64_t low = std::max(m_from, start);
  const int64_t high = std::min(link.samples, AddSat(start, frames));
  m_readyAt = 0;
  m_readyLink = m_link;
  if (high <= low) {
    m_ready.clear();
    return 0;
  }
  const size_t channels = size_t(link.channels);
  const size_t skip = size_t(low - start) * channels, keep = size_t(high - low) * channels;
  if (skip > 0) std::memmove(m_ready.data(), m_ready.data() + skip, keep * sizeof(int16_t));
  m_ready.resize(keep);
  return long(high - low);
}

long OggVorbisStream::TakeReady(std::vector<int16_t>* out, int* link, size_t maxSamples) {
  const size_t channels = size_t(m_links[m_readyLink].channels);
  const size_t frames = std::min((m_ready.size() - m_readyAt) / channels, std::max<size_t>(maxSamples / channels, 1));
  const auto from = m_ready.begin() + long(m_readyAt);
  out->insert(out->end(), from, from + long(frames * channels));
  m_readyAt += frames * channels;
  *link = int(m_readyLink);
  return long(frames);
}

long OggVorbisStream::Read(std::vector<int16_t>* out, int* linkOut, size_t maxSamples) {
  if (m_readyAt < m_ready.size()) return TakeReady(out, linkOut, maxSamples);
  while (m_link < m_links.size()) {
    const OggVorbisLink& link = m_links[m_link];
    ogg_packet op;
    const int got = ogg_stream_packetout(&m_stream, &op);
    if (got == 0) {
      if (m_page < link.pages.size()) {
        if (!FeedPage(link.pages[m_page++])) return kError;
        continue;
      }
      // The link has ended: the next one plays from its start.
      if (m_link + 1 >= m_links.size()) break;
      if (!StartLink(m_link + 1, 0)) return kError;
      continue;
    }
    if (got < 0) return kHole;
    if (m_headersLeft > 0) {
      --m_headersLeft;
      continue;
    }
    std::vector<int16_t>& into = m_known ? m_ready : m_held;
    if (m_known) m_ready.clear();
    const size_t at = into.size();
    const long n = m_decoder.Decode(op.packet, size_t(op.bytes), &into);
    // A packet the decoder refuses is passed over, as libvorbis does.
    if (n < 0) continue;
    if (into.size() - at != size_t(n) * size_t(link.channels)) {
      into.resize(at);
      return kError;
    }
    long delivered = 0;
    if (m_known) {
      delivered = Deliver(m_position, n);
      m_position = AddSat(m_position, n);
      // The stream's positions hold over the count (a hole may have come
      // between), except in a link whose positions jump.
      if (op.granulepos >= 0 && !op.e_o_s && !link.counted) m_position = op.granulepos - link.begin;
    } else if (op.granulepos >= 0) {
      // The held samples end where this packet's granule position says,
      // except in a link whose first audio page is also its last: that one
      // starts at its beginning and its end is cut.
      const int64_t held = int64_t(m_held.size() / size_t(link.channels));
      const int64_t start = op.e_o_s && m_fromLinkStart ? 0 : SubSat(op.granulepos - link.begin, held);
      m_ready.swap(m_held);
      m_held.clear();
      delivered = Deliver(start, held);
      m_known = true;
      m_position = op.e_o_s ? AddSat(start, held) : op.granulepos - link.begin;
    } else if (m_held.size() > kMaxHeldSamples) {
      return kError;
    }
    if (delivered > 0) return TakeReady(out, linkOut, maxSamples);
  }
  m_link = m_links.size();
  return kEnd;
}

bool OggVorbisStream::SeekSample(int64_t sample) {
  if (sample < 0) return false;
  for (size_t i = 0; i < m_links.size(); ++i) {
    if (sample < m_links[i].samples) return StartLink(i, sample);
    sample -= m_links[i].samples;
  }
  m_link = m_links.size();
  m_held.clear();
  m_ready.clear();
  m_readyAt = 0;
  return true;
}

bool OggVorbisStream::SeekTime(double seconds) {
  if (!(seconds >= 0) || !std::isfinite(seconds)) return false;
  int64_t first = 0;  // the link's first sample in the chain
  for (size_t i = 0; i < m_links.size(); ++i) {
    const OggVorbisLink& link = m_links[i];
    const double length = double(link.samples) / double(link.rate);
    if (seconds < length) {
      // Summed in floating point before the fraction is dropped, as
      // libvorbisfile does, so that both land on the same sample.
      const int64_t sample = int64_t(double(first) + seconds * double(link.rate)) - first;
      return StartLink(i, std::clamp<int64_t>(sample, 0, link.samples - 1));
    }
    seconds -= length;
    first = AddSat(first, link.samples);
  }
  m_link = m_links.size();
  m_held.clear();
  m_ready.clear();
  m_readyAt = 0;
  return true;
}

}  // namespace media
