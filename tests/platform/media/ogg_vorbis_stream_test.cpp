// The Ogg Vorbis stream against libvorbisfile, the reference: links, their
// formats and lengths, every decoded sample (within rounding of the two
// decoders' floats), and seeks to exact samples; sample files and fixtures
// made here (chains, multichannel links, links whose first granule position
// trims their start or says they start late), and damaged files.
#include "platform/media/ogg_vorbis_stream.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/sample_data.h"

namespace sf = soundfixtures;

namespace {

// The largest difference between the two decoders' 16-bit samples that counts
// as the same sample: both round floats that differ in their last bits.
constexpr int kTolerance = 2;

struct Decoded {
  struct Link {
    int channels = 0;
    long rate = 0;
    int64_t samples = 0;  // the length the decoder tells
    std::vector<int16_t> pcm;
  };
  std::vector<Link> links;
};

struct MemoryFile {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

size_t MemoryRead(void* dst, size_t size, size_t count, void* source) {
  auto* m = static_cast<MemoryFile*>(source);
  const size_t n = std::min(size * count, m->bytes->size() - m->at) / size;
  std::memcpy(dst, m->bytes->data() + m->at, n * size);
  m->at += n * size;
  return n;
}

int MemorySeek(void* source, ogg_int64_t offset, int origin) {
  auto* m = static_cast<MemoryFile*>(source);
  const int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? int64_t(m->at) : int64_t(m->bytes->size());
  if (base + offset < 0 || base + offset > int64_t(m->bytes->size())) return -1;
  m->at = size_t(base + offset);
  return 0;
}

long MemoryTell(void* source) { return long(static_cast<MemoryFile*>(source)->at); }

// libvorbisfile over a file in memory.
class Reference {
 public:
  explicit Reference(const std::vector<uint8_t>& bytes) : m_file{&bytes} {
    ov_callbacks callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell};
    m_open = ov_open_callbacks(&m_file, &m_vf, nullptr, 0, callbacks) == 0;
  }
  ~Reference() {
    if (m_open) ov_clear(&m_vf);
  }
  bool Open() const { return m_open; }
  OggVorbis_File* Vf() { return &m_vf; }

  Decoded DecodeAll() {
    Decoded d;
    for (int i = 0; i < ov_streams(&m_vf); ++i) {
      Decoded::Link link;
      link.channels = ov_info(&m_vf, i)->channels;
      link.rate = ov_info(&m_vf, i)->rate;
      link.samples = ov_pcm_total(&m_vf, i);
      d.links.push_back(link);
    }
    char buffer[4096];
    int section = 0;
    for (long n; (n = ov_read(&m_vf, buffer, sizeof buffer, 0, 2, 1, &section)) != 0;) {
      if (n == OV_HOLE) continue;
      if (n < 0) break;
      auto& pcm = d.links[size_t(section)].pcm;
      const size_t at = pcm.size();
      pcm.resize(at + size_t(n) / 2);
      std::memcpy(pcm.data() + at, buffer, size_t(n));
    }
    return d;
  }

  // Up to `values` samples from the stream's position.
  std::vector<int16_t> Read(size_t values) {
    std::vector<int16_t> out(values);
    size_t got = 0;
    int section = 0;
    while (got < values) {
      long n = ov_read(&m_vf, reinterpret_cast<char*>(out.data() + got), int((values - got) * 2), 0, 2, 1, &section);
      if (n <= 0) break;
      got += size_t(n) / 2;
    }
    out.resize(got);
    return out;
  }

 private:
  MemoryFile m_file;
  OggVorbis_File m_vf{};
  bool m_open = false;
};

std::unique_ptr<media::OggVorbisStream> OpenOurs(const std::vector<uint8_t>& bytes) {
  return media::OggVorbisStream::Open(media::OggByteSource::FromMemory(bytes));
}

Decoded DecodeOurs(media::OggVorbisStream& stream) {
  Decoded d;
  for (int i = 0; i < stream.Links(); ++i) {
    d.links.push_back({stream.Channels(i), stream.Rate(i), stream.Samples(i), {}});
  }
  std::vector<int16_t> piece;
  int link = 0;
  for (long n; (n = stream.Read(&piece, &link)) != media::OggVorbisStream::kEnd;) {
    if (n == media::OggVorbisStream::kHole) continue;
    if (n < 0) break;
    auto& pcm = d.links[size_t(link)].pcm;
    pcm.insert(pcm.end(), piece.begin(), piece.end());
    piece.clear();
  }
  return d;
}

// The largest difference between two runs of samples, or a large number when
// their lengths differ.
int LargestDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  if (a.size() != b.size()) return 1 << 20;
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A piece of a chain as our decoder reads it, and what libvorbisfile decodes
// for it: the same bytes, or for a piece whose first granule position trims
// its start, the piece as encoded (libvorbisfile trims such a start only from
// the last packet of the first audio page, cutting into the sound there, so
// it cannot stand for it) less the trimmed frames.
struct Piece {
  Piece(std::vector<uint8_t> b) : bytes(std::move(b)) {}
  Piece(std::vector<uint8_t> b, std::vector<uint8_t> u, size_t t) : bytes(std::move(b)), untrimmed(std::move(u)), trim(t) {}
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> untrimmed;
  size_t trim = 0;
};

// Compares our decoding of the pieces joined with libvorbisfile's of each
// piece (it cannot follow a link that reuses the serial of the one before)
// and, when asked, of the whole chain; the largest difference.
int ExpectSameDecoding(const std::vector<Piece>& pieces, bool wholeToo) {
  std::vector<uint8_t> joined;
  for (const Piece& piece : pieces) joined = Join(joined, piece.bytes);
  auto ours = OpenOurs(joined);
  EXPECT_NE(ours, nullptr);
  if (!ours) return -1;
  const Decoded got = DecodeOurs(*ours);
  std::vector<Decoded> references(1);
  for (const Piece& piece : pieces) {
    Reference reference(piece.bytes);
    EXPECT_TRUE(reference.Open());
    Decoded d = reference.DecodeAll();
    if (!piece.untrimmed.empty() && d.links.size() == 1) {
      Decoded whole = Reference(piece.untrimmed).DecodeAll();
      auto& pcm = whole.links[0].pcm;
      const size_t from = piece.trim * size_t(d.links[0].channels);
      const size_t to = from + size_t(d.links[0].samples) * size_t(d.links[0].channels);
      d.links[0].pcm.assign(pcm.begin() + long(std::min(from, pcm.size())), pcm.begin() + long(std::min(to, pcm.size())));
    }
    references[0].links.insert(references[0].links.end(), d.links.begin(), d.links.end());
  }
  if (wholeToo) references.push_back(Reference(joined).DecodeAll());
  int most = 0;
  for (const Decoded& want : references) {
    EXPECT_EQ(got.links.size(), want.links.size());
    for (size_t i = 0; i < std::min(got.links.size(), want.links.size()); ++i) {
      SCOPED_TRACE(testing::Message() << "link " << i);
      const Decoded::Link &a = got.links[i], &b = want.links[i];
      EXPECT_EQ(a.channels, b.channels);
      EXPECT_EQ(a.rate, b.rate);
      EXPECT_EQ(a.samples, b.samples);
      EXPECT_EQ(int64_t(a.pcm.size()), a.samples * a.channels);
      const int difference = LargestDifference(a.pcm, b.pcm);
      EXPECT_LE(difference, kTolerance);
      most = std::max(most, difference);
    }
  }
  return most;
}

std::vector<uint8_t> Ogg(uint16_t channels, uint32_t rate, double seconds, uint32_t serial, float hz = 441.0f) {
  return sf::EncodeOgg(sf::Tone16(channels, rate, uint32_t(rate * seconds), hz), channels, rate, serial);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OggVorbisStream, decodes_every_link_and_sample_as_libvorbisfile_does) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    bool wholeToo = false;  // libvorbisfile follows the whole chain
  };
  const std::vector<uint8_t> stereo = Ogg(2, 44100, 2.5, 1), other = Ogg(2, 44100, 1.0, 9);
  std::vector<Case> cases = {
      {"stereo", {{stereo}}},
      {"mono, a short page of sound", {{Ogg(1, 8000, 0.05, 2)}}},
      {"three channels", {{Ogg(3, 32000, 1.5, 3)}}},
      {"5.1", {{Ogg(6, 48000, 1.2, 4)}}},
      {"7.1", {{Ogg(8, 44100, 0.7, 5)}}},
      {"a chain of other formats", {{stereo}, {Ogg(1, 22050, 1.3, 6, 300)}, {Ogg(6, 48000, 0.9, 7, 500)}}, true},
      {"a chain reusing a serial", {{stereo}, {Ogg(2, 44100, 1.1, 1, 300)}}},
      {"a start to trim", {{sf::ShiftOggGranules(stereo, -1500), stereo, 1500}}},
      {"a late start", {{sf::ShiftOggGranules(stereo, 70000)}}},
      {"a trimmed link in a chain", {{Ogg(1, 16000, 0.8, 8)}, {sf::ShiftOggGranules(other, -700), other, 700}}},
  };
  for (const char* name : {"loop_120bpm.ogg", "song_01_120bpm.ogg", "song_02_90bpm.ogg", "song_03_140bpm.ogg"}) {
    std::vector<uint8_t> bytes = ReadFile(testsupport::SampleDataPath() / "sound" / name);
    ASSERT_FALSE(bytes.empty()) << name;
    cases.push_back({name, {{std::move(bytes)}}});
  }
  int most = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    most = std::max(most, ExpectSameDecoding(c.pieces, c.wholeToo));
  }
  std::printf("largest difference from libvorbisfile: %d at 16 bits\n", most);
}

// A seek lands on the sample libvorbisfile's lands on, and what follows is
// exactly what decoding from the start gives there.
TEST(OggVorbisStream, seeks_to_the_exact_sample_by_position_and_by_time) {
  // A link that starts late and one whose start is trimmed (whose first page
  // libvorbisfile does not trim as it says, so it is not compared there).
  const std::vector<uint8_t> chain =
      Join(Join(Ogg(2, 44100, 2.5, 1), sf::ShiftOggGranules(Ogg(1, 22050, 1.5, 2, 300), 5000)),
           sf::ShiftOggGranules(Ogg(2, 48000, 1.0, 3, 500), -900));
  Reference reference(chain);
  ASSERT_TRUE(reference.Open());
  auto ours = OpenOurs(chain);
  ASSERT_NE(ours, nullptr);
  const Decoded whole = DecodeOurs(*ours);
  // The chain's samples one after another, and where each link's begin.
  std::vector<int64_t> firsts;
  int64_t total = 0;
  for (const auto& link : whole.links) {
    firsts.push_back(total);
    total += link.samples;
  }
  auto linkOf = [&](int64_t sample) { return size_t(std::upper_bound(firsts.begin(), firsts.end(), sample) - firsts.begin() - 1); };
  auto readOurs = [&](size_t values) {
    std::vector<int16_t> out;
    int link = 0;
    while (out.size() < values && ours->Read(&out, &link, values - out.size()) > 0) {
    }
    return out;
  };
  for (int64_t sample : {int64_t(0), int64_t(1), int64_t(999), int64_t(44100), int64_t(110249), int64_t(110250),
                         int64_t(110250 + 777), int64_t(110250 + 33075 + 5), total - 3000, total - 1}) {
    SCOPED_TRACE(sample);
    const size_t link = linkOf(sample);
    const size_t channels = size_t(whole.links[link].channels);
    const int64_t within = sample - firsts[link];
    ASSERT_TRUE(ours->SeekSample(sample));
    ASSERT_EQ(ov_pcm_seek(reference.Vf(), sample), 0);
    const size_t values = std::min<size_t>(4096 * channels, size_t(whole.links[link].samples - within) * channels);
    const std::vector<int16_t> got = readOurs(values);
    const std::vector<int16_t> exact(whole.links[link].pcm.begin() + long(size_t(within) * channels),
                                     whole.links[link].pcm.begin() + long(size_t(within) * channels + values));
    EXPECT_EQ(got, exact);
    if (link < 2) {
      EXPECT_LE(LargestDifference(got, reference.Read(values)), kTolerance);
    }
  }
  for (double seconds : {0.0, 0.5, 2.4999, 2.5, 3.3, 4.9}) {
    SCOPED_TRACE(seconds);
    ASSERT_TRUE(ours->SeekTime(seconds));
    ASSERT_EQ(ov_time_seek(reference.Vf(), seconds), 0);
    const int64_t sample = ov_pcm_tell(reference.Vf());
    const size_t link = linkOf(sample);
    const size_t channels = size_t(whole.links[link].channels);
    const size_t values = std::min<size_t>(1000 * channels, size_t(firsts[link] + whole.links[link].samples - sample) * channels);
    const std::vector<int16_t> got = readOurs(values);
    const std::vector<int16_t> exact(whole.links[link].pcm.begin() + long(size_t(sample - firsts[link]) * channels),
                                     whole.links[link].pcm.begin() + long(size_t(sample - firsts[link]) * channels + values));
    EXPECT_EQ(got, exact);
  }
  // At the end or past it the stream has ended; before the start is refused.
  ASSERT_TRUE(ours->SeekSample(total));
  EXPECT_TRUE(readOurs(10).empty());
  ASSERT_TRUE(ours->SeekTime(1000.0));
  EXPECT_TRUE(readOurs(10).empty());
  EXPECT_FALSE(ours->SeekSample(-1));
  EXPECT_FALSE(ours->SeekTime(-0.5));
}

// Links begin at each stream start behind data and at a serial the link
// already uses; a cut or unreadable link ends the chain before it.
TEST(OggVorbisStream, finds_the_links_of_a_chain_where_they_begin) {
  const std::vector<uint8_t> a = Ogg(1, 8000, 1.0, 1), b = Ogg(1, 8000, 1.0, 2);
  auto starts = [](const std::vector<uint8_t>& bytes) {
    auto source = media::OggByteSource::FromMemory(bytes);
    std::vector<uint64_t> offsets;
    for (const media::OggVorbisLink& link : media::ScanOggVorbisLinks(*source)) offsets.push_back(link.pages[0].offset);
    return offsets;
  };
  EXPECT_EQ(starts(a), std::vector<uint64_t>({0}));
  EXPECT_EQ(starts(Join(a, b)), std::vector<uint64_t>({0, a.size()}));
  EXPECT_EQ(starts(Join(a, a)), std::vector<uint64_t>({0, a.size()}));
  EXPECT_EQ(starts(Join(Join(a, b), b)), std::vector<uint64_t>({0, a.size(), a.size() + b.size()}));
  std::vector<uint8_t> cut = Join(a, a);
  cut.resize(a.size() + 20);  // the second link's first page cut short
  EXPECT_EQ(starts(cut), std::vector<uint64_t>({0}));
  std::vector<uint8_t> junk = Join(a, std::vector<uint8_t>(5000, 0x4F));
  EXPECT_EQ(starts(Join(junk, b)), std::vector<uint64_t>({0, junk.size()}));
  EXPECT_TRUE(starts({}).empty());
  EXPECT_TRUE(starts(std::vector<uint8_t>(a.begin(), a.begin() + 40)).empty());
  EXPECT_EQ(OpenOurs({1, 2, 3}), nullptr);
}

// A link may begin any number of other streams ahead of its data: they are
// passed over, each looked up once, and the Vorbis one decodes as alone.
TEST(OggVorbisStream, a_link_beginning_many_other_streams_decodes_as_its_vorbis_stream_alone) {
  const std::vector<uint8_t> plain = Ogg(1, 8000, 0.5, 1);
  const size_t firstPage = 27 + plain[26] + size_t(plain[27]);  // the identification page: one segment
  std::vector<uint8_t> many(plain.begin(), plain.begin() + long(firstPage));
  // Pages that begin a stream and carry nothing, each under a serial of its own.
  constexpr uint32_t kStreams = 200000;
  for (uint32_t serial = 2; serial < kStreams + 2; ++serial) {
    uint8_t header[27] = {'O', 'g', 'g', 'S', 0, 2};
    for (int i = 0; i < 4; ++i) header[14 + i] = uint8_t(serial >> (8 * i));
    ogg_page page{header, 27, header, 0};
    ogg_page_checksum_set(&page);
    many.insert(many.end(), header, header + 27);
  }
  many.insert(many.end(), plain.begin() + long(firstPage), plain.end());
  auto ours = OpenOurs(many), alone = OpenOurs(plain);
  ASSERT_TRUE(ours && alone);
  ASSERT_EQ(ours->Links(), 1);
  EXPECT_EQ(ours->Samples(0), alone->Samples(0));
  EXPECT_EQ(DecodeOurs(*ours).links[0].pcm, DecodeOurs(*alone).links[0].pcm);
}

// A file too large to be held whole is read from the disk as it plays: the
// same links, samples and seeks as from memory.
TEST(OggVorbisStream, a_file_read_from_disk_decodes_as_from_memory) {
  const std::vector<uint8_t> chain = Join(Ogg(2, 44100, 1.5, 1), Ogg(1, 22050, 1.0, 1, 300));
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tevora-ogg-stream-" + std::to_string(::getpid()) + ".ogg");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(chain.data()), std::streamsize(chain.size()));
  auto fromDisk = media::OggVorbisStream::Open(media::OggByteSource::FromFile(path.string()));
  auto fromMemory = OpenOurs(chain);
  ASSERT_NE(fromDisk, nullptr);
  ASSERT_NE(fromMemory, nullptr);
  const Decoded a = DecodeOurs(*fromDisk), b = DecodeOurs(*fromMemory);
  ASSERT_EQ(a.links.size(), 2u);
  ASSERT_EQ(b.links.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(a.links[i].pcm, b.links[i].pcm);
  ASSERT_TRUE(fromDisk->SeekSample(44100 + 5));
  ASSERT_TRUE(fromMemory->SeekSample(44100 + 5));
  EXPECT_EQ(DecodeOurs(*fromDisk).links[0].pcm, DecodeOurs(*fromMemory).links[0].pcm);
  std::filesystem::remove(path);
  EXPECT_EQ(media::OggByteSource::FromFile((path.string() + ".none")), nullptr);
}

// A file cut anywhere or with bytes overwritten opens or is refused, decodes
// to an end no later than its length says, and seeks without failing.
TEST(OggVorbisStream, a_cut_or_damaged_file_decodes_to_a_clean_end) {
  const std::vector<uint8_t> good = Join(Ogg(2, 44100, 1.5, 1), Ogg(1, 22050, 0.5, 2));
  std::vector<std::vector<uint8_t>> damaged;
  for (size_t cut = 0; cut < good.size(); cut += 997) damaged.emplace_back(good.begin(), good.begin() + long(cut));
  for (size_t at = 3; at < good.size(); at += 1499) {
    std::vector<uint8_t> bytes = good;
    for (size_t i = at; i < std::min(at + 64, bytes.size()); ++i) bytes[i] = uint8_t(bytes[i] * 7 + 13);
    damaged.push_back(std::move(bytes));
  }
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    auto stream = OpenOurs(damaged[i]);
    if (!stream) continue;
    int64_t length = 0;
    for (int link = 0; link < stream->Links(); ++link) length += stream->Samples(link);
    const Decoded d = DecodeOurs(*stream);
    int64_t decoded = 0;
    for (const auto& link : d.links) decoded += int64_t(link.pcm.size()) / link.channels;
    EXPECT_LE(decoded, length);
    EXPECT_TRUE(stream->SeekSample(length / 2));
    EXPECT_LE(int64_t(DecodeOurs(*stream).links.size()), stream->Links());
  }
}

// A whole file's last page ends its stream, with or without bytes after it;
// a file cut short on disk, inside a page or between two, ends without it.
TEST(OggVorbisStream, only_a_file_whose_last_whole_page_ends_its_stream_is_whole) {
  const std::vector<uint8_t> whole = Ogg(2, 44100, 2.0, 1);
  const std::vector<uint8_t> chain = Join(Ogg(2, 44100, 1.5, 1), Ogg(1, 22050, 0.5, 2));
  // Where the pages of the whole file begin: a cut between two pages.
  std::vector<size_t> pageStarts;
  for (size_t i = 4; i + 4 < whole.size(); ++i)
    if (std::memcmp(whole.data() + i, "OggS", 4) == 0) pageStarts.push_back(i);
  ASSERT_GE(pageStarts.size(), 3u);
  std::vector<uint8_t> trailed = whole;
  trailed.insert(trailed.end(), 300, 0x41);  // a tag or any other bytes behind the stream
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ends;
  } cases[] = {
      {"whole", whole, true},
      {"a chain", chain, true},
      {"bytes behind its last page", trailed, true},
      {"cut at half", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)), false},
      {"cut between two pages", std::vector<uint8_t>(whole.begin(), whole.begin() + long(pageStarts.back())), false},
      {"its last link cut", std::vector<uint8_t>(chain.begin(), chain.end() - 100), false},
      {"no page", std::vector<uint8_t>(5000, 0x33), false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases) {
    auto source = media::OggByteSource::FromMemory(c.bytes);
    EXPECT_EQ(media::OggFileEndsItsStream(*source), c.ends) << c.name;
  }
}

}  // namespace
