/*
 * Feeds sequence files, mostly built in memory with the vsqtest helpers, to the reader and checks
 * what reaches a RecordingHost. A yes to the message box leads to one insert per character and a
 * recorded step; a no, or a read that does not ask, leads to a rebuild from the first voice track
 * instead. Note ticks become milliseconds through the tempo list and then frames at the host's
 * rate. The host, and the scripted answer where one is needed, must exist before Read is called,
 * because their records are compared afterwards.
 */
#include "korvel/media/vsq_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "korvel/media/kana_mouth_shape.h"
#include "korvel/media/smf_reader.h"
#include "korvel/media/voice_segments.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "tests/korvel/media/recording_host.h"
#include "tests/korvel/media/vsq_builder.h"
#include "tests/support/message_box_script.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

using lipsynctest::RecordingHost;
using vsqtest::Bytes;
using vsqtest::Note;

// Lyrics sit in the file as CP932 bytes while this source holds UTF-8, so Japanese lyrics are
// converted here before a builder gets them.
std::string Sjis(const char* utf8) { return os::Utf8ToCp932(utf8); }

// A nonzero ask brings up the yes/no question; 0 goes straight to rebuilding the runtime lists and
// needs no scripted answer.
int Read(const Bytes& file, int ask) { return korvel::ReadVsqBytes(file.data(), file.size(), ask); }

// With the builder's defaults of 480 ticks and 500000 us per quarter note, tick 960 is two beats
// in: 1000 ms, or frame 30 at 30 fps.
Bytes OneNoteFile() {
  return vsqtest::File({vsqtest::MasterTrack(), vsqtest::VoiceTrack({{960, 480, Sjis("あ")}})});
}

TEST(ReadVsqFile, a_note_at_tick_960_at_120_bpm_becomes_a_lip_item_at_frame_30_of_character_0) {
  RecordingHost host;
  testsupport::MessageBoxScript boxes;
  boxes.Answer(os::IDYES);
  // Set beforehand so that the false checked at the end shows the reader clearing the flag, not a
  // flag that was never set.
  korvel::SetVoiceLoaded(true);

  ASSERT_EQ(Read(OneNoteFile(), 1), 1);

  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "Lipを実際に設定しますか？");
  EXPECT_EQ(boxes.Last().flags & os::MB_TYPEMASK, os::MB_YESNO);
  // One voice track still gives three inserts: the characters without a track get an empty list
  // rather than no call.
  ASSERT_EQ(host.inserts.size(), 3u);
  EXPECT_EQ(host.inserts[0].character, 0);
  ASSERT_EQ(host.inserts[0].segments.size(), 1u);
  const VoiceSegment& s = host.inserts[0].segments[0];
  EXPECT_EQ(s.startFrame, 30);
  EXPECT_EQ(s.lengthFrames, 15);  // 480 ticks = 500 ms
  EXPECT_EQ(s.mouthShape, kMouthA);
  EXPECT_EQ(s.level, 1.0f);
  EXPECT_EQ(s.active, 1);
  EXPECT_EQ(host.inserts[1].character, 1);
  EXPECT_TRUE(host.inserts[1].segments.empty());
  EXPECT_EQ(host.inserts[2].character, 2);
  EXPECT_TRUE(host.inserts[2].segments.empty());
  ASSERT_EQ(host.steps.size(), 1u);
  EXPECT_EQ(host.steps[0], "VSQファイル読み込み");
  EXPECT_EQ(host.stepKeys, (std::vector<int>{2, 12, 22}));
  // After a yes the notes go only to the inserts; the runtime table stays empty and no rebuild is
  // requested.
  EXPECT_EQ(GetVoiceSegmentTable()->count, 0);
  EXPECT_FALSE(korvel::IsVoiceLoaded());
  EXPECT_EQ(host.rebuilds, 0);
}

// The sample tree's singing sequence, sung along with the first piece.
TEST(ReadVsqFile, the_sample_sequence_gives_character_0_a_lip_item_per_sung_note_in_several_mouth_shapes) {
  std::ifstream in(testsupport::SampleDataPath() / "sound" / "voice_song_01.vsq", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(file.empty());
  RecordingHost host;
  testsupport::MessageBoxScript boxes;
  boxes.Answer(os::IDYES);
  ASSERT_EQ(Read(file, 1), 1);
  ASSERT_EQ(host.inserts.size(), 3u);
  const auto& sung = host.inserts[0].segments;
  ASSERT_GE(sung.size(), 40u);
  std::set<int> shapes;
  // Each start is compared with the end of the note before it, so touching notes pass and the list
  // must also be in time order.
  int previousEnd = 0;
  for (const VoiceSegment& s : sung) {
    shapes.insert(s.mouthShape);
    EXPECT_GT(s.lengthFrames, 0);
    EXPECT_GE(s.startFrame, previousEnd) << "notes do not overlap";
    previousEnd = s.startFrame + s.lengthFrames;
  }
  EXPECT_GE(shapes.size(), 4u);
  // The choruses begin after the four-bar intro and the first eight-bar verse: 24 s at 120 BPM.
  EXPECT_EQ(sung.front().startFrame, 24 * 30);
  EXPECT_TRUE(host.inserts[1].segments.empty());
}

TEST(ReadVsqFile, two_voice_tracks_fill_characters_0_and_1_and_leave_character_2_empty) {
  RecordingHost host;
  testsupport::MessageBoxScript boxes;
  boxes.Answer(os::IDYES);
  Bytes file = vsqtest::File({vsqtest::MasterTrack(),
                              vsqtest::VoiceTrack({{480, 480, Sjis("い")}, {960, 240, Sjis("う")}}),
                              vsqtest::VoiceTrack({{1920, 960, Sjis("お")}})});
  ASSERT_EQ(Read(file, 1), 1);
  ASSERT_EQ(host.inserts.size(), 3u);
  ASSERT_EQ(host.inserts[0].segments.size(), 2u);
  EXPECT_EQ(host.inserts[0].segments[0].mouthShape, kMouthI);
  EXPECT_EQ(host.inserts[0].segments[0].startFrame, 15);
  EXPECT_EQ(host.inserts[0].segments[1].mouthShape, kMouthU);
  EXPECT_EQ(host.inserts[0].segments[1].startFrame, 30);
  // 250 ms is 7.5 frames at 30 fps, and the fraction is dropped.
  EXPECT_EQ(host.inserts[0].segments[1].lengthFrames, 7);  // 250 ms
  ASSERT_EQ(host.inserts[1].segments.size(), 1u);
  EXPECT_EQ(host.inserts[1].character, 1);
  EXPECT_EQ(host.inserts[1].segments[0].mouthShape, kMouthO);
  // 1920 ticks are four beats of 500 ms, so 2000 ms or frame 60.
  EXPECT_EQ(host.inserts[1].segments[0].startFrame, 60);
  EXPECT_TRUE(host.inserts[2].segments.empty());
  EXPECT_EQ(host.steps.size(), 1u);
}

TEST(ReadVsqFile, answering_no_or_not_asking_rebuilds_only_the_runtime_lists_from_the_first_voice_track) {
  // The second voice track has another mouth shape and two notes, so taking it by mistake would
  // show in both the shape and the count.
  Bytes file = vsqtest::File({vsqtest::MasterTrack(), vsqtest::VoiceTrack({{960, 480, Sjis("え")}}),
                              vsqtest::VoiceTrack({{0, 480, Sjis("お")}, {480, 480, Sjis("お")}})});
  for (int ask : {1, 0}) {
    RecordingHost host;
    testsupport::MessageBoxScript boxes;
    // The answer is scripted for both turns; with ask 0 the box count of 0 shows that it was not
    // used.
    boxes.Answer(os::IDNO);
    korvel::SetVoiceLoaded(true);
    ASSERT_EQ(Read(file, ask), 1);
    EXPECT_EQ(boxes.Count(), ask ? 1u : 0u);
    EXPECT_EQ(host.rebuilds, 1);
    ASSERT_EQ(host.rebuiltFrom.size(), 1u);
    EXPECT_EQ(host.rebuiltFrom[0].mouthShape, kMouthE);
    EXPECT_EQ(host.rebuiltFrom[0].startFrame, 30);
    EXPECT_TRUE(host.inserts.empty());
    EXPECT_TRUE(host.steps.empty());
    EXPECT_EQ(GetVoiceSegmentTable()->count, 1);
    // Unlike after a yes, the flag set above survives here, and the table keeps the one rebuilt
    // note.
    EXPECT_TRUE(korvel::IsVoiceLoaded());
  }
}

TEST(ReadVsqFile, tempo_changes_are_walked_span_by_span_and_a_file_without_tempo_plays_at_120_bpm) {
  struct Case {
    const char* what;
    vsqtest::TrackBuilder master;
    int tick, length, fps;
    int startFrame, lengthFrames;
  };
  vsqtest::TrackBuilder change;  // 120 BPM, then 60 BPM from tick 1920
  // For a note at tick 2880, the 1920 ticks before the change take 4 x 500 ms and the 960 after it
  // 2 x 1000 ms: 4000 ms, frame 120.
  change.Tempo(0, 500000).Tempo(1920, 1000000).End();
  vsqtest::TrackBuilder none;
  none.Meta(0, 0x03, "Master Track").End();
  vsqtest::TrackBuilder zero;  // a tempo of 0 us per beat is ignored
  zero.Tempo(0, 0).End();
  vsqtest::TrackBuilder late;  // 120 BPM holds before the first change at tick 960
  late.Tempo(960, 250000).End();
  // Columns after the master track are tick, length and fps, then the expected start and length in
  // frames. In the last row the length is 480 ticks at 240 BPM, 250 ms or 7.5 frames, which gives
  // 7.
  Case cases[] = {
      {"change", change, 2880, 480, 30, 120, 30},  // 2000 ms + 2000 ms; 480 ticks at 60 BPM = 1000 ms
      {"change", change, 960, 480, 60, 60, 30},
      {"none", none, 960, 480, 30, 30, 15},
      {"zero", zero, 960, 480, 30, 30, 15},
      {"late", late, 1920, 480, 30, 45, 7},  // 1000 ms + 960 ticks at 240 BPM = 500 ms
  };
  for (const Case& c : cases) {
    RecordingHost host;
    // The rate has to be set before Read, which yields positions already converted to frames.
    host.fps = c.fps;
    Bytes file = vsqtest::File({c.master, vsqtest::VoiceTrack({{c.tick, c.length, Sjis("か")}})});
    ASSERT_EQ(Read(file, 0), 1) << c.what;
    ASSERT_EQ(host.rebuiltFrom.size(), 1u) << c.what;
    EXPECT_EQ(host.rebuiltFrom[0].startFrame, c.startFrame) << c.what << " " << c.tick;
    EXPECT_EQ(host.rebuiltFrom[0].lengthFrames, c.lengthFrames) << c.what << " " << c.tick;
  }
}

TEST(ReadVsqFile, a_lyric_handle_without_its_section_gives_an_empty_lyric_and_events_without_handles_are_skipped) {
  std::string text =
      "[EventList]\n0=ID#0000\n480=ID#0001\n960=ID#0002\n1440=EOS\n"
      "[ID#0000]\nType=Singer\nIconHandle=h#0000\n"
      "[ID#0001]\nType=Anote\nLength=480\nLyricHandle=h#0001\n"
      "[ID#0002]\nType=Anote\nLength=480\nLyricHandle=h#7777\n"
      "[h#0000]\nIconID=$07010000\n[h#0001]\nL0=\"o\",\"o\",0.0,64,0,0\n[PitchBendBPList]\n";
  vsqtest::TrackBuilder voice;
  voice.SequenceText(text).End();
  RecordingHost host;
  ASSERT_EQ(Read(vsqtest::File({vsqtest::MasterTrack(), voice}), 0), 1);
  // Three events are listed, but the singer event has no LyricHandle and yields no segment.
  ASSERT_EQ(host.rebuiltFrom.size(), 2u);
  EXPECT_EQ(host.rebuiltFrom[0].mouthShape, kMouthO);
  EXPECT_EQ(host.rebuiltFrom[0].startFrame, 15);
  // No [h#7777] section exists, so the lyric is empty; the note is kept, with mouth shape A at
  // full level.
  EXPECT_EQ(host.rebuiltFrom[1].mouthShape, kMouthA);
  EXPECT_EQ(host.rebuiltFrom[1].startFrame, 30);
  EXPECT_EQ(host.rebuiltFrom[1].level, 1.0f);
}

// Tracks that differ from a tidy file in the ways real and damaged files do.
TEST(ReadVsqFile, hostile_or_unusual_event_streams_are_read_or_refused_without_fault) {
  const std::string voiceText = vsqtest::VoiceTrackText({{960, 480, Sjis("あ")}});
  // Puts the given bytes ahead of the sequence text, so the reader must get past them to find the
  // note. The default piece of 119 plus the 8-byte "DM:nnnn:" prefix is 127, the largest one-byte
  // length; a piece of 300 makes 308 and needs two bytes.
  auto voiceWith = [&](const Bytes& before, bool end, size_t piece = 119) {
    vsqtest::TrackBuilder t;
    t.Raw(before).SequenceText(voiceText, piece);
    if (end) t.End();
    return t;
  };
  // Note-on with running status, then note-offs as running-status note-ons.
  Bytes runningStatus = {0x00, 0x90, 0x40, 0x64, 0x60, 0x40, 0x00, 0x00, 0x41, 0x64, 0x10, 0xC0, 0x05, 0x00, 0x07};
  // The length 0x82 0x00 is 2 x 128 + 0 = 256. No closing 0xF7 follows, so the data has to be
  // skipped by its length.
  Bytes sysex = {0x00, 0xF0, 0x82, 0x00};  // 256 data bytes behind a two-byte length
  sysex.resize(sysex.size() + 256, 0x11);
  Bytes noStatus = {0x00, 0x40, 0x64};
  // The fourth byte still has its high bit set, so the delta goes on into a fifth, while the
  // format allows four at most.
  Bytes longVlq = {0x8F, 0x8F, 0x8F, 0x8F, 0x0F, 0x90, 0x40, 0x40};
  Bytes system = {0x00, 0xF4};

  struct Case {
    const char* what;
    Bytes file;
    int result;
  } cases[] = {
      {"running status", vsqtest::File({vsqtest::MasterTrack(), voiceWith(runningStatus, true)}), 1},
      {"meta lengths of 128 and more", vsqtest::File({vsqtest::MasterTrack(), voiceWith({}, true, 300)}), 1},
      {"sysex with a long length", vsqtest::File({vsqtest::MasterTrack(), voiceWith(sysex, true)}), 1},
      {"no end of track", vsqtest::File({vsqtest::MasterTrack(), voiceWith({}, false)}), 1},
      {"data byte with no status", vsqtest::File({vsqtest::MasterTrack(), voiceWith(noStatus, true)}), 0},
      {"delta longer than four bytes", vsqtest::File({vsqtest::MasterTrack(), voiceWith(longVlq, true)}), 0},
      {"system message", vsqtest::File({vsqtest::MasterTrack(), voiceWith(system, true)}), 0},
  };
  for (Case& c : cases) {
    RecordingHost host;
    EXPECT_EQ(Read(c.file, 0), c.result) << c.what;
    if (c.result) {
      ASSERT_EQ(host.rebuiltFrom.size(), 1u) << c.what;
      // The running-status bytes carry deltas of their own, yet the start stays at 30: note times
      // come from the ticks in the sequence text.
      EXPECT_EQ(host.rebuiltFrom[0].startFrame, 30) << c.what;
    }
  }

  const Bytes good = OneNoteFile();
  Bytes noHeader = good;
  noHeader[0] = 'X';
  Bytes headerLength7 = good;
  // Bytes 4 to 7 hold the header length, high byte first, so this turns the 6 into a 7.
  headerLength7[7] = 7;
  Bytes missingTrack = vsqtest::File({vsqtest::MasterTrack(), vsqtest::VoiceTrack({{960, 480, "a"}})});
  missingTrack[11] = 3;  // three tracks announced, two present
  Bytes truncated(good.begin(), good.end() - 40);
  Bytes metaPastChunk = vsqtest::Header(1, 1);
  // The text event announces 0x7F = 127 bytes, but its chunk ends after two.
  vsqtest::AppendTrack(metaPastChunk, {0x00, 0xFF, 0x01, 0x7F, 'D', 'M'});
  // The 13 zero bytes are one short of the 14 that a header chunk takes.
  for (const Bytes& bad : {noHeader, headerLength7, missingTrack, truncated, metaPastChunk, Bytes{}, Bytes(13, 0)}) {
    RecordingHost host;
    EXPECT_EQ(Read(bad, 1), 0);
    EXPECT_TRUE(host.inserts.empty());
    EXPECT_TRUE(host.steps.empty());
  }
}

TEST(ReadVsqFile, a_file_on_disk_is_read_without_a_temporary_file_or_a_locale_change) {
  testsupport::TempDir dir;
  const auto path = dir.Path() / "song.vsq";
  const Bytes file = OneNoteFile();
  testsupport::WriteFileBytes(path, std::string(file.begin(), file.end()));
  // A null argument only queries the locale. The result is copied because a later setlocale call
  // may overwrite the returned string.
  const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
  // Counts the entries of the temp directory whose names start with "anvsq"; rfind from position 0
  // can match only at the beginning.
  auto anvsqFiles = [] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
      n += e.path().filename().string().rfind("anvsq", 0) == 0;
    return n;
  };
  // Files already lying there are counted first, so only a change during the read matters.
  const int tempBefore = anvsqFiles();

  RecordingHost host;
  EXPECT_EQ(ReadVsqFile(testsupport::EnginePath(path).c_str(), 0), 1);
  EXPECT_EQ(host.rebuilds, 1);
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), localeBefore);
  EXPECT_EQ(anvsqFiles(), tempBefore);

  EXPECT_EQ(ReadVsqFile("", 0), 0);
  EXPECT_EQ(ReadVsqFile(nullptr, 0), 0);
  EXPECT_EQ(ReadVsqFile(dir.EnginePath("missing.vsq").c_str(), 0), 0);
}

TEST(ReadSmf, the_dump_joins_sequence_text_pieces_and_lists_tempo_and_other_metas) {
  vsqtest::TrackBuilder t;
  t.Meta(5, 0x03, "Name").Tempo(10, 500000).SequenceText("[Common]\nName=abc\n", 4).Meta(0, 0x7F, "\x01\x02").End(3);
  Bytes file = vsqtest::File({t});
  korvel::SmfDump dump;
  ASSERT_EQ(korvel::ReadSmf(file.data(), file.size(), &dump), korvel::SmfError::kNone);
  EXPECT_EQ(dump.tracks, 1);
  EXPECT_EQ(dump.division, 480);
  ASSERT_EQ(dump.tempos.size(), 1u);
  // Tempo positions are absolute, 5 + 10 = 15, while the text lines below print each event's own
  // delta.
  EXPECT_EQ(dump.tempos[0].position, 15);
  EXPECT_EQ(dump.tempos[0].bpm, 120);
  EXPECT_NE(dump.text.find("*****MTrk 1(size "), std::string::npos);
  EXPECT_NE(dump.text.find(os::Utf8ToCp932("SMFテキスト") + "       5:Text:Name\n"), std::string::npos);
  EXPECT_NE(dump.text.find("      10:Tempo 07A120 [crotchet=500000us, 120BPM]\n"), std::string::npos);
  // The text went in as pieces of 4 bytes; the dump joins them again without their "DM:nnnn:"
  // prefixes.
  EXPECT_NE(dump.text.find("[Common]\nName=abc\n"), std::string::npos);
  EXPECT_NE(dump.text.find("       0:7F 01 02\n"), std::string::npos);
  EXPECT_NE(dump.text.find("       3:Track End\n"), std::string::npos);
}

// Real sequence files often leave out the pitch-bend section and may list
// their event sections in another order than the event list.
TEST(ReadVsqFile, every_voice_track_is_read_whatever_sections_end_it_and_events_pair_with_their_own_ids) {
  auto withoutPitchBend = [](const std::vector<Note>& notes) {
    std::string text = vsqtest::VoiceTrackText(notes);
    // Cuts everything from this section to the end, the dynamics list included, so the last lyric
    // handle closes the text.
    text.erase(text.find("[PitchBendBPList]"));
    vsqtest::TrackBuilder v;
    v.Meta(0, 0x03, "Voice").SequenceText(text);
    return v.End(1920);
  };
  // Events listed as ID#0002 then ID#0001; their sections stand the other way round.
  const std::string swapped =
      "[EventList]\n480=ID#0002\n960=ID#0001\n1440=EOS\n"
      "[ID#0001]\nType=Anote\nLength=480\nLyricHandle=h#0001\n"
      "[ID#0002]\nType=Anote\nLength=240\nLyricHandle=h#0002\n"
      "[h#0001]\nL0=\"o\",\"o\",0.0,64,0,0\n[h#0002]\nL0=\"i\",\"i\",0.0,64,0,0\n[Mixer]\nMasterVolume=0\n";
  vsqtest::TrackBuilder third;
  third.SequenceText(swapped).End();
  RecordingHost host;
  testsupport::MessageBoxScript boxes;
  boxes.Answer(os::IDYES);
  const Bytes file = vsqtest::File({vsqtest::MasterTrack(), withoutPitchBend({{480, 480, Sjis("い")}}),
                                    withoutPitchBend({{960, 480, Sjis("う")}}), third});
  ASSERT_EQ(Read(file, 1), 1);
  ASSERT_EQ(host.inserts.size(), 3u);
  // For the third track, ID#0002 comes first at tick 480 with lyric "i", then ID#0001 at tick 960
  // with "o". Pairing by section order would give O before I.
  const struct {
    int character;
    std::vector<std::pair<int, int>> shapesAndStarts;
  } expected[] = {{0, {{kMouthI, 15}}}, {1, {{kMouthU, 30}}}, {2, {{kMouthI, 15}, {kMouthO, 30}}}};
  for (const auto& e : expected) {
    const auto& segments = host.inserts[size_t(e.character)].segments;
    ASSERT_EQ(segments.size(), e.shapesAndStarts.size()) << "character " << e.character;
    for (size_t i = 0; i < segments.size(); ++i) {
      EXPECT_EQ(segments[i].mouthShape, e.shapesAndStarts[i].first) << e.character << " " << i;
      EXPECT_EQ(segments[i].startFrame, e.shapesAndStarts[i].second) << e.character << " " << i;
    }
  }
  EXPECT_EQ(host.inserts[2].segments[0].lengthFrames, 7) << "ID#0002's own length of 240 ticks";
}

}  // namespace

namespace {

TEST(ReadVsqFile, notes_of_damaged_huge_starts_or_lengths_end_within_a_day) {
  // The first length is the largest 32-bit int, so adding it to tick 480 would overflow 32 bits.
  // Tick 2147483000 lies almost 26 days in at 120 BPM.
  const std::string text =
      "[EventList]\n480=ID#0001\n2147483000=ID#0002\n2147483600=EOS\n"
      "[ID#0001]\nType=Anote\nLength=2147483647\nLyricHandle=h#0001\n"
      "[ID#0002]\nType=Anote\nLength=480\nLyricHandle=h#0002\n"
      "[h#0001]\nL0=\"a\",\"a\",0.0,64,0,0\n[h#0002]\nL0=\"i\",\"i\",0.0,64,0,0\n[PitchBendBPList]\n";
  vsqtest::TrackBuilder voice;
  voice.SequenceText(text).End();
  RecordingHost host;
  ASSERT_EQ(Read(vsqtest::File({vsqtest::MasterTrack(), voice}), 0), 1);
  ASSERT_EQ(host.rebuiltFrom.size(), 2u);
  const int32_t dayFrames = 24 * 60 * 60 * host.fps;
  // 480 ticks at 120 BPM is half a second in; the length runs to the day's end.
  EXPECT_EQ(host.rebuiltFrom[0].startFrame, 15);
  // Start and length together come to exactly one day: 15 + 2591985 = 2592000 frames at 30 fps.
  EXPECT_EQ(host.rebuiltFrom[0].lengthFrames, dayFrames - 15);
  // A start past the day is held at its end, with nothing left to sing.
  EXPECT_EQ(host.rebuiltFrom[1].startFrame, dayFrames);
  EXPECT_EQ(host.rebuiltFrom[1].lengthFrames, 0);
}

}  // namespace
