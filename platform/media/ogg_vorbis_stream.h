#pragma once
// An Ogg Vorbis file decoded link by link: the pages are demultiplexed with
// libogg and the packets decoded by FFmpeg's Vorbis decoder. Lengths, sample
// positions and the trimming of a link's start and end follow the granule
// positions as libvorbisfile reads them: a link's last granule ends it, a
// first audio page whose granule counts fewer samples than its packets give
// trims the link's start, and a seek lands on the exact sample. The whole
// start is trimmed, so that what is played matches the length and the seek
// positions (libvorbisfile cuts only that page's last packet, and plays the
// rest of the surplus at the start). A link whose granule positions jump
// (GranulesJump) plays every sample its packets give, counted from its
// first, as FFmpeg's Ogg reader plays it: no granule position trims, places
// or ends it.
#include <ogg/ogg.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/ogg_vorbis_links.h"
#include "platform/media/vorbis_packet_decoder.h"

namespace media {

class OggVorbisStream {
 public:
  // Opens the stream over its bytes; null when they hold no readable Vorbis
  // link or FFmpeg's decoder is missing.
  static std::unique_ptr<OggVorbisStream> Open(std::unique_ptr<OggByteSource> source);
  ~OggVorbisStream();
  OggVorbisStream(const OggVorbisStream&) = delete;
  OggVorbisStream& operator=(const OggVorbisStream&) = delete;

  int Links() const { return int(m_links.size()); }
  int Channels(int link) const { return m_links[size_t(link)].channels; }
  long Rate(int link) const { return m_links[size_t(link)].rate; }
  // Samples per channel of a link.
  int64_t Samples(int link) const { return m_links[size_t(link)].samples; }
  // The whole chain's length in seconds.
  double Seconds() const;

  static constexpr long kEnd = 0;
  static constexpr long kHole = -3;  // a page was missing; the stream goes on behind it
  static constexpr long kError = -1;
  // Decodes the next samples, all of one link and at most maxSamples values
  // (frames times channels, at least a frame), and appends them interleaved
  // to out: the frames appended with the link in *link, kEnd when the chain
  // has ended, kHole, or kError when decoding cannot go on.
  long Read(std::vector<int16_t>* out, int* link, size_t maxSamples = size_t(-1));
  // Positions the stream at a sample of the whole chain (the links' samples
  // counted one after another) or at a time in seconds, as libvorbisfile's
  // seek by time reckons it; a position at or past the end leaves the stream
  // at its end. False for a negative position.
  bool SeekSample(int64_t sample);
  bool SeekTime(double seconds);

 private:
  OggVorbisStream() = default;
  bool FindLinkStart(size_t link);
  bool CountLinkSamples(size_t link);
  bool NextAudioPacket(ogg_packet* op);
  bool StartLink(size_t link, int64_t from);
  bool FeedPage(const OggPageRef& page);
  long Deliver(int64_t start, int64_t frames);
  long TakeReady(std::vector<int16_t>* out, int* link, size_t maxSamples);

  std::unique_ptr<OggByteSource> m_source;
  std::vector<OggVorbisLink> m_links;
  ogg_stream_state m_stream{};
  VorbisPacketDecoder m_decoder;
  size_t m_decoderLink = size_t(-1);  // the link the decoder was opened for
  std::vector<uint8_t> m_scratch;     // a page read from disk

  // Where decoding stands: the link and its next page, the header packets
  // still to pass over, and the link position of the next decoded sample
  // once a granule position has told it; until then the samples are held.
  size_t m_link = 0;
  size_t m_page = 0;
  int m_headersLeft = 0;
  bool m_fromLinkStart = true;
  bool m_known = false;
  int64_t m_position = 0;
  int64_t m_from = 0;  // the first position delivered (a sought sample)
  std::vector<int16_t> m_held;
  // Placed samples of m_readyLink not yet read, from m_readyAt on.
  std::vector<int16_t> m_ready;
  size_t m_readyAt = 0;
  size_t m_readyLink = 0;
};

}  // namespace media
