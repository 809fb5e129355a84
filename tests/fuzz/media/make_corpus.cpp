// Writes the sequence-file fuzz corpus: tidy files with one and two voice
// tracks, tempo changes, running status and long meta events, and damaged
// copies (truncated, wrong counts, broken lengths).
//
//   vsq_fuzz_corpus <corpus folder>     (writes <folder>/vsq)
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/cp932.h"
#include "tests/korvel/media/vsq_builder.h"

namespace fs = std::filesystem;
using vsqtest::Bytes;

namespace {

void Write(const fs::path& folder, const char* name, const Bytes& bytes) {
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path folder = fs::path(argv[1]) / "vsq";
  fs::create_directories(folder);
  const std::string a = os::Utf8ToCp932("あ"), ki = os::Utf8ToCp932("きゃ"), n = os::Utf8ToCp932("ん");

  const Bytes one = vsqtest::File({vsqtest::MasterTrack(), vsqtest::VoiceTrack({{960, 480, a}})});
  Write(folder, "one_note.vsq", one);
  Write(folder, "two_tracks.vsq",
        vsqtest::File({vsqtest::MasterTrack(), vsqtest::VoiceTrack({{0, 240, ki}, {480, 240, "-"}}),
                       vsqtest::VoiceTrack({{960, 960, n}, {1920, 480, "ka"}})}));

  vsqtest::TrackBuilder tempos;
  // The entry at tick 1920 carries a tempo of 0, a length no quarter note can have. The note
  // starts at 2880, so its time is worked out past all three changes.
  tempos.Tempo(0, 500000).Tempo(960, 250000).Tempo(1920, 0).End();
  Write(folder, "tempo_changes.vsq", vsqtest::File({tempos, vsqtest::VoiceTrack({{2880, 480, "o"}})}));

  vsqtest::TrackBuilder running;
  // Delta 0, then note-on 0x90 for key 0x40 at velocity 0x64. After delta 0x60 the next event has
  // no status byte and reuses 0x90, with velocity 0 ending the note. The F0 event declares three
  // bytes: 7E 7F F7.
  running.Raw({0x00, 0x90, 0x40, 0x64, 0x60, 0x40, 0x00, 0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7})
      .SequenceText(vsqtest::VoiceTrackText({{480, 480, "i"}}), 300)
      .End();
  Write(folder, "running_status_long_meta.vsq", vsqtest::File({vsqtest::MasterTrack(), running}));

  Write(folder, "truncated.vsq", Bytes(one.begin(), one.begin() + long(one.size() / 2)));
  Bytes moreTracks = one;
  // Byte 11 is the low byte of the big-endian track count in the MThd chunk, so the header
  // announces nine tracks while two follow.
  moreTracks[11] = 9;
  Write(folder, "tracks_announced_9.vsq", moreTracks);
  vsqtest::TrackBuilder noEnd;
  noEnd.SequenceText(vsqtest::VoiceTrackText({{0, 480, "e"}}));
  Write(folder, "no_end_of_track.vsq", vsqtest::File({noEnd}));
  Bytes hugeMeta = vsqtest::Header(1, 1);
  // The length 8F FF FF 7F holds seven bits a byte and decodes to 0x1FFFFFF, about 33 million,
  // while only three text bytes are supplied.
  vsqtest::AppendTrack(hugeMeta, {0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 'D', 'M', ':'});
  Write(folder, "meta_length_huge.vsq", hugeMeta);
  return 0;
}
