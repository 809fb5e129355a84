#pragma once
// The links of an Ogg Vorbis file, found by one walk over its pages (libogg's
// framing, checksums checked): each link's Vorbis stream, its headers, and the
// places of its pages, from which the stream is decoded and sought. A link
// begins at a page that begins a logical stream behind the data of the link
// before it, or under a serial number the link already uses (two files
// joined end to end); of the streams a link multiplexes, the first Vorbis one
// is taken and the others are passed over.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace media {

// The bytes of an Ogg file: held whole in memory, or read from disk as the
// stream goes.
class OggByteSource {
 public:
  static std::unique_ptr<OggByteSource> FromMemory(std::vector<uint8_t> bytes);
  // A UTF-8 path; null when the file cannot be opened.
  static std::unique_ptr<OggByteSource> FromFile(const std::string& path);
  ~OggByteSource();
  OggByteSource(const OggByteSource&) = delete;
  OggByteSource& operator=(const OggByteSource&) = delete;

  uint64_t Size() const { return m_size; }
  // The n bytes at offset: in place for memory, else read into scratch. Null
  // when they lie outside the file or cannot be read.
  const uint8_t* Bytes(uint64_t offset, size_t n, std::vector<uint8_t>* scratch);

 private:
  OggByteSource() = default;
  std::vector<uint8_t> m_bytes;
  std::FILE* m_file = nullptr;
  uint64_t m_size = 0;
};

// A page of a link's Vorbis stream.
struct OggPageRef {
  uint64_t offset = 0;
  uint32_t headerBytes = 0;
  uint32_t bodyBytes = 0;
  int64_t granule = -1;  // negative: no packet ends on the page
  bool endOfStream = false;
  uint32_t sequence = 0;      // the page's number in its stream
  uint32_t packetsEnded = 0;  // packets that end on the page
};

struct OggVorbisLink {
  uint32_t serial = 0;
  int channels = 0;
  long rate = 0;
  // The long block's size in samples: no packet gives more than half of it.
  int longBlock = 0;
  std::vector<uint8_t> identification, setup;  // header packets
  std::vector<OggPageRef> pages;               // from the first, headers included
  // The first page behind the one that completes the setup header.
  size_t firstAudioPage = 0;
  // The link's first sample as a granule position, and its length in
  // samples per channel (set once the link's start has been decoded).
  int64_t begin = 0;
  int64_t samples = 0;
  // Its granule positions jump (GranulesJump): its length and positions are
  // the samples its packets give, counted from its first, and no granule
  // position trims or places them.
  bool counted = false;
};

// Walks the file's pages into its links, up to the first link that is not a
// readable Vorbis stream (none, damaged or cut headers): the chain ends
// before it. Garbage between pages is skipped. Empty when the first link
// cannot be read.
std::vector<OggVorbisLink> ScanOggVorbisLinks(OggByteSource& source);

// Whether the last whole page of the file (checksum checked, garbage after it
// passed over) ends its logical stream, as every writer marks the stream's
// last page: false for a file cut short on disk, inside a page or between
// two, and for a file that holds no whole page. Reads only the file's tail.
bool OggFileEndsItsStream(OggByteSource& source);

// The granule position of the link's last page that has one (-1: none).
int64_t LastGranule(const OggVorbisLink& link);

// Whether a granule position of the link jumps. The first audio page's may
// place the link's start anywhere; each later one must lie at or behind the
// one before, and no further on than the packets ended in between can give
// (half a long block each), unless a page is missing between them (a gap in
// the page numbers), which lets it lie anywhere behind.
bool GranulesJump(const OggVorbisLink& link);

}  // namespace media
