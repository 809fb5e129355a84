/*
 * Splits an Ogg file into its chained links by walking its pages with libogg, keeping page
 * positions and header packets but no audio. ScanOggVorbisLinks feeds the bytes in blocks to the
 * sync layer and hands each framed page, with its file offset, to a LinkBuilder; when a page
 * begins the next link, the finished one is moved out and a fresh builder takes over. LastGranule
 * and GranulesJump need only the page table this leaves, while OggFileEndsItsStream frames the
 * file's tail on its own.
 */
#include "platform/media/ogg_vorbis_links.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_set>

namespace media {

std::unique_ptr<OggByteSource> OggByteSource::FromMemory(std::vector<uint8_t> bytes) {
  std::unique_ptr<OggByteSource> source(new OggByteSource);
  source->m_size = bytes.size();
  source->m_bytes = std::move(bytes);
  return source;
}

std::unique_ptr<OggByteSource> OggByteSource::FromFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::unique_ptr<OggByteSource> source(new OggByteSource);
  // From here the source owns the handle, so the early returns below close it through the
  // destructor.
  source->m_file = f;
  if (fseeko(f, 0, SEEK_END) != 0) return nullptr;
  const off_t size = ftello(f);
  if (size < 0) return nullptr;
  source->m_size = uint64_t(size);
  return source;
}

OggByteSource::~OggByteSource() {
  if (m_file) std::fclose(m_file);
}

const uint8_t* OggByteSource::Bytes(uint64_t offset, size_t n, std::vector<uint8_t>* scratch) {
  // Offset is tested first so that the subtraction cannot wrap: with 100 bytes, offset 90 and n
  // 20, 20 exceeds the 10 left and the answer is null.
  if (offset > m_size || n > m_size - offset) return nullptr;
  if (!m_file) return m_bytes.data() + offset;
  scratch->resize(n);
  if (n == 0) return scratch->data();
  if (offset > uint64_t(LLONG_MAX) || fseeko(m_file, off_t(offset), SEEK_SET) != 0 ||
      std::fread(scratch->data(), 1, n, m_file) != n) {
    return nullptr;
  }
  return scratch->data();
}

int64_t LastGranule(const OggVorbisLink& link) {
  for (size_t i = link.pages.size(); i-- > 0;) {
    if (link.pages[i].granule >= 0) return link.pages[i].granule;
  }
  return -1;
}

namespace {

constexpr size_t kReadBytes = 64 * 1024;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool IsHeader(const ogg_packet& op, uint8_t type) {
  return op.bytes >= 7 && op.packet[0] == type && std::memcmp(op.packet + 1, "vorbis", 6) == 0;
}

// The identification header's format: version 0, channels and a rate, block
// sizes of 64 to 8192 samples with the short one no longer than the long one,
// and the framing bit.
bool ReadIdentification(const ogg_packet& op, OggVorbisLink* link) {
  if (!IsHeader(op, 1) || op.bytes < 30) return false;
  const uint8_t* p = op.packet;
  const uint32_t rate = Le32(p + 12);
  // One byte packs both block sizes as powers of two: 0xB8 gives 8 and 11, blocks of 256 and 2048
  // samples.
  const int shortBits = p[28] & 15, longBits = p[28] >> 4;
  if (Le32(p + 7) != 0 || p[11] == 0 || rate == 0 || rate > uint32_t(INT_MAX) || shortBits < 6 ||
      longBits > 13 || shortBits > longBits || !(p[29] & 1)) {
    return false;
  }
  link->channels = p[11];
  link->rate = long(rate);
  link->longBlock = 1 << longBits;
  link->identification.assign(p, p + op.bytes);
  return true;
}

// One link as its pages go by.
class LinkBuilder {
 public:
  LinkBuilder() { ogg_stream_init(&m_stream, 0); }
  ~LinkBuilder() { ogg_stream_clear(&m_stream); }
  LinkBuilder(const LinkBuilder&) = delete;
  LinkBuilder& operator=(const LinkBuilder&) = delete;

  // Whether the page begins the next link rather than belonging to this one.
  bool BeginsNext(const ogg_page& page) const {
    if (!ogg_page_bos(&page)) return false;
    const uint32_t serial = uint32_t(ogg_page_serialno(&page));
    // Must be asked before Take, which records the serial: asked afterwards, an opening page would
    // find its own serial and look like a new link.
    return m_inData || m_serials.count(serial) != 0;
  }

  void Take(ogg_page& page, uint64_t offset) {
    const uint32_t serial = uint32_t(ogg_page_serialno(&page));
    if (ogg_page_bos(&page)) {
      m_serials.insert(serial);
      // The first packet of a stream begins its first page.
      if (!m_vorbis && page.body_len >= 7 && page.body[0] == 1 && std::memcmp(page.body + 1, "vorbis", 6) == 0) {
        m_vorbis = true;
        m_link.serial = serial;
        // ogg_stream_pagein refuses pages of another serial, so the constructor's placeholder 0
        // has to go before the first header page is fed.
        ogg_stream_reset_serialno(&m_stream, int(serial));
      }
    } else {
      m_inData = true;
    }
    // Placed behind the flags above, since pages of the streams passed over count too in telling
    // where a link's data has begun.
    if (!m_vorbis || serial != m_link.serial) return;
    OggPageRef ref;
    ref.offset = offset;
    ref.headerBytes = uint32_t(page.header_len);
    ref.bodyBytes = uint32_t(page.body_len);
    ref.granule = ogg_page_granulepos(&page);
    ref.endOfStream = ogg_page_eos(&page) != 0;
    ref.sequence = uint32_t(ogg_page_pageno(&page));
    // A lacing value below 255 ends a packet.
    for (int i = 0; i < page.header[26]; ++i) ref.packetsEnded += page.header[27 + i] < 255 ? 1 : 0;
    m_link.pages.push_back(ref);
    if (m_headers < 3 && !m_bad) TakeHeaders(page);
  }

  bool Readable() const { return m_vorbis && m_headers == 3 && !m_bad; }
  OggVorbisLink&& Link() { return std::move(m_link); }

 private:
  void TakeHeaders(ogg_page& page) {
    if (ogg_stream_pagein(&m_stream, &page) != 0) {
      m_bad = true;
      return;
    }
    ogg_packet op;
    // One page may complete several header packets, and one packet may span pages: a result of 0
    // waits for the next page, while a hole or a packet out of order spoils the link for good.
    while (m_headers < 3) {
      const int got = ogg_stream_packetout(&m_stream, &op);
      if (got == 0) return;
      const bool ok = got > 0 && (m_headers == 0   ? ReadIdentification(op, &m_link)
                                  : m_headers == 1 ? IsHeader(op, 3)
                                                   : IsHeader(op, 5));
      if (!ok) {
        m_bad = true;
        return;
      }
      if (m_headers == 2) {
        // Copied, as the packet points into the stream's own buffer, which later pages overwrite.
        m_link.setup.assign(op.packet, op.packet + op.bytes);
        // Take has already stored the current page, so the size is the index of the one after it:
        // a setup header ending on page 1 gives 2.
        m_link.firstAudioPage = m_link.pages.size();
      }
      ++m_headers;
    }
  }

  ogg_stream_state m_stream;
  // Of the streams begun in the link: a set, as a file may begin millions.
  std::unordered_set<uint32_t> m_serials;
  bool m_inData = false;            // a page other than a stream's first seen
  bool m_vorbis = false;
  int m_headers = 0;
  bool m_bad = false;
  OggVorbisLink m_link;
};

}  // namespace

std::vector<OggVorbisLink> ScanOggVorbisLinks(OggByteSource& source) {
  std::vector<OggVorbisLink> links;
  auto builder = std::make_unique<LinkBuilder>();
  bool ended = false;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  std::vector<uint8_t> scratch;
  uint64_t fed = 0, at = 0;  // bytes handed to the framing; offset of its next page
  while (!ended) {
    ogg_page page;
    // A positive result is a whole page's length, a negative one bytes skipped, and 0 asks for
    // more input. Adding both kinds to at keeps it in step with the file: after 10 skipped bytes a
    // page is recorded at offset 10.
    const long got = ogg_sync_pageseek(&sync, &page);
    if (got < 0) {
      at += uint64_t(-got);  // bytes skipped to the next capture pattern
      continue;
    }
    if (got == 0) {
      if (fed >= source.Size()) break;
      const size_t n = size_t(std::min<uint64_t>(kReadBytes, source.Size() - fed));
      const uint8_t* bytes = source.Bytes(fed, n, &scratch);
      char* buffer = bytes ? ogg_sync_buffer(&sync, long(n)) : nullptr;
      if (!buffer) break;
      std::memcpy(buffer, bytes, n);
      ogg_sync_wrote(&sync, long(n));
      fed += n;
      continue;
    }
    if (builder->BeginsNext(page)) {
      if (!builder->Readable()) {
        ended = true;
        break;
      }
      links.push_back(builder->Link());
      builder = std::make_unique<LinkBuilder>();
    }
    builder->Take(page, at);
    at += uint64_t(got);
  }
  // No later page closes the last link, so it is judged here, also when a read failed midway.
  if (!ended && builder->Readable()) links.push_back(builder->Link());
  ogg_sync_clear(&sync);
  return links;
}

bool OggFileEndsItsStream(OggByteSource& source) {
  // The largest page: its header, a full segment table and 255 full segments.
  constexpr uint64_t kMaxPageBytes = 27 + 255 + 255 * 255;
  // Two pages' worth holds the last whole page wherever the file was cut.
  const uint64_t tail = std::min<uint64_t>(source.Size(), 2 * kMaxPageBytes);
  std::vector<uint8_t> scratch;
  const uint8_t* bytes = source.Bytes(source.Size() - tail, size_t(tail), &scratch);
  if (!bytes || tail == 0) return false;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  // Each whole page found overwrites this, so the last one decides; a page cut by the tail's start
  // is skipped.
  bool ends = false;
  if (char* buffer = ogg_sync_buffer(&sync, long(tail))) {
    std::memcpy(buffer, bytes, size_t(tail));
    ogg_sync_wrote(&sync, long(tail));
    ogg_page page;
    for (long got; (got = ogg_sync_pageseek(&sync, &page)) != 0;)
      if (got > 0) ends = ogg_page_eos(&page) != 0;
  }
  ogg_sync_clear(&sync);
  return ends;
}

bool GranulesJump(const OggVorbisLink& link) {
  int64_t previous = -1;
  uint64_t packets = 0;  // ended since the page of the previous granule position
  bool gap = false;      // a page missing since then
  for (size_t k = link.firstAudioPage; k < link.pages.size(); ++k) {
    const OggPageRef& page = link.pages[k];
    if (k > 0 && page.sequence != link.pages[k - 1].sequence + 1) gap = true;
    // Counted before pages without a position are passed over, so that their packets still widen
    // the allowance.
    packets += page.packetsEnded;
    if (page.granule < 0) continue;
    if (previous >= 0) {
      if (page.granule < previous) return true;
      // With long blocks of 2048 and 3 packets ended since position 10000, 13072 is still possible
      // and 13073 is a jump.
      if (!gap && uint64_t(page.granule - previous) > packets * uint64_t(link.longBlock / 2)) return true;
    }
    previous = page.granule;
    packets = 0;
    gap = false;
  }
  return false;
}

}  // namespace media
