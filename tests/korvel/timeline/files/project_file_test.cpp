// Project files through real files: a saved project opens into fresh panels
// with everything back, damaged or foreign files are refused with their
// message and leave the open project as it was, and a failed save keeps the
// previous file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/limits.h"
#include "engine/package/data_buffer.h"
#include "engine/package/id_data.h"
#include "engine/package/tv_data.h"
#include "engine/scene/content_tables.h"
#include "engine/util/folders.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/picture_overlay.h"
#include "korvel/shell/project_file_names.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/timeline/files/backup_writer.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/files/missing_content.h"
#include "korvel/timeline/files/project_file.h"
#include "korvel/timeline/project/project_media_paths.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/message_text.h"
#include "korvel/timeline/files/timeline_block_old.h"
#include "platform/os/paths.h"
#include "tests/korvel/timeline/files/old_block_writer.h"
#include "tests/korvel/timeline/files/timeline_block_fixture.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

namespace fs = std::filesystem;

// [SECTION] fixtures

// The content of the every-kind fixture, installed: its dances, effect,
// camera, faces, the custom camera "orbit.cam" as camera 3 and stages 0 and 2.
struct InstalledContent {
  // Content is split over two places: faces, custom cameras, stages and user items live in this
  // catalog, while dances, effects and built-in cameras go into process-wide tables that the
  // constructor fills. A test that needs more content has to add it to the right one of the two.
  ContentCatalog catalog;

  // The tables are cleared before they are filled, so entries left by an earlier test in the same
  // process cannot make a number look installed. Dances 40 and 41, effect 77, camera 99 and stage
  // 5 are left out here, and the tests use them as missing content.
  InstalledContent() {
    ClearContentTables();
    DanceTableEntry dance{};
    dance.length = 960;
    for (int number : {1, 3, 1004}) SetDanceTableEntry(number, dance, "data/mot/dance.anm");
    // The length of 360 ticks matters to the version-127 import test: a second effect that starts
    // at tick 60 overlaps this one and is pushed to 360.
    SetEffectTableEntry(5, EffectTableEntry{0, 360, 5});
    CameraBlock camera{};
    camera.length = 600;
    SetCameraTableEntry(12, camera);
    for (auto [number, name] : {std::pair{7, "smile"}, std::pair{8, "wink"}}) {
      FaceRecord face{};
      face.number = number;
      std::strcpy(face.name, name);
      catalog.faces.push_back(face);
    }
    // Four entries are made so that index 3 exists; the first three keep an empty path. A custom
    // camera's content number is 10000 plus its index, so "orbit.cam" is 10003 in this
    // installation.
    catalog.customCameras.cameras.resize(4);
    catalog.customCameras.cameras[3].path = "cameradat/orbit.cam";
    for (int number : {0, 2}) {
      StageRecord stage{};
      stage.number = number;
      catalog.stages.push_back(stage);
    }
  }
  // Leaves the process-wide tables empty for tests that do not use this fixture.
  ~InstalledContent() { ClearContentTables(); }
};

// Stands in for both the pages and the scene and writes their calls into one list, so a test can
// check the order across the two ports as well as the calls themselves.
struct FileRecordingPorts : ProjectPagesPort, ProjectScenePort {
  std::vector<std::string> calls;
  void ShowLoadedProject() override { calls.push_back("show"); }
  void MoveStageItemsToFirstStage(int32_t stage) override { calls.push_back("move items " + std::to_string(stage)); }
  void LoadStage(int32_t stage) override { calls.push_back("load stage " + std::to_string(stage)); }
  // Positions are cut to whole numbers toward zero to keep the strings short: 12.5 is recorded as
  // 12. A change smaller than one unit does not show in these records.
  void PlaceCharacter(int slot, float x, float y, float z) override {
    calls.push_back("place " + std::to_string(slot) + " " + std::to_string(int(x)) + " " + std::to_string(int(y)) +
                    " " + std::to_string(int(z)));
  }
};

// A project state over its own panels.
struct Project {
  // The order of these members matters. The data keeps pointers to the panels and ports, and
  // members are destroyed in reverse order, so with the data declared last it goes before the
  // things it points to.
  testing::Panels panels;
  FileRecordingPorts ports;
  CEditData data;
  // The same ports object is passed twice, once for each interface it implements. The catalog is
  // not owned and has to outlive the project.
  explicit Project(const ContentCatalog* catalog) : data(catalog) {
    data.SetTimelineModel(&panels.model);
    data.SetResetPorts(&ports, &ports);
  }
};

// Character slot 1 is not touched, so it keeps its reset values. The round-trip test relies on
// this when it expects slot 1 at -10, 0, -10 beside the positions set here for slots 0 and 2.
void FillSettings(CEditData& d) {
  d.SetHeaderValue(0, 1);
  d.SetHeaderValue(2, 1);
  d.SetCharacterFile(0, 0, "chara\\girl.chf");
  d.SetCharacterFile(0, 1, "");  // in use with the default costume
  // A hex escape takes in as many hex digits as follow it. Each one here is ended by the next
  // backslash or by the dot; a letter from a to f put directly behind one would become part of the
  // byte.
  d.SetCharacterFile(2, 0, "chara\\\x83\x4c\x83\x83\x83\x89.chf");  // CP932 name
  d.SetCharacterFile(2, 1, "cos\\dress.drf");
  d.SetInitialPosition(0, 0, 12.5f);
  d.SetInitialPosition(2, 2, -40.0f);
  d.SetInitialDirection(2, 45.0f);
  d.SetInitialPositionPreset(3);
  d.SetStageNo(2);
  d.SetStartTime(240);
  d.SetLength(7200);
  d.SetTempo(128);
  d.SetBeatsPerBar(4);
  d.SetBarCount(32);
  d.SetFps(60);
  // The frame rate is held twice, in the settings and in the time base. Both are set here, because
  // Summary compares GetFps as well as TicksPerFrame and a load has to bring back the two
  // together.
  d.GetTimeBase().SetFps(60);
  d.SetBackColor(0x00123456);
  d.SetVoicePath("voice\\talk.wav");
  d.SetVolume(70);
  d.SetMute(1);
  d.SetWaveScale(1500);
  d.SetWeather(3);
  d.SetTimeOfDay(2);
  d.SetInterpolationLength(0, 8);
  d.SetInterpolationLength(1, 44);
  d.SetBgmStartTime(90);
  d.SetVoiceLipSyncActive(true);
  d.SetNextTextSerial(9);
}

// Everything a load sets that a test compares: the values, the rows as
// bytes and the identity block.
std::string Summary(Project& p) {
  // The result is meant for comparison with another summary, not for reading: after the text part
  // come raw bytes that may contain zeros. Taking a summary does not change the project, so it can
  // be taken before and after an operation.
  CEditData& d = p.data;
  std::string s;
  for (int i = 0; i < 3; ++i) {
    // The bars and commas keep neighbouring values apart; without them 1 followed by 23 would give
    // the same text as 12 followed by 3.
    s += std::to_string(d.GetHeaderValue(i)) + "|" + d.GetCharacterFile(i, 0) + "|" + d.GetCharacterFile(i, 1) + "|";
    for (int axis = 0; axis < 3; ++axis) s += std::to_string(d.GetInitialPosition(i, axis)) + ",";
    s += std::to_string(d.GetInitialDirection(i)) + "|";
  }
  // A braced list in a range loop needs elements of one type, which is why the lip-sync flag is
  // cast to int. A new getter that returns another type has to be cast too, or the loop does not
  // compile.
  for (int v : {d.GetInitialPositionPreset(), d.GetStageNo(), d.GetStartTime(), d.GetLength(), d.GetTempo(),
                d.GetBeatsPerBar(), d.GetBarCount(), d.GetFps(), d.GetTimeBase().TicksPerFrame(), d.GetBackColor(),
                d.GetVolume(), d.IsMuted(), d.GetWaveScale(), d.GetWeather(), d.GetTimeOfDay(),
                d.GetInterpolationLength(0), d.GetInterpolationLength(1), d.GetBgmStartTime(),
                int(d.IsVoiceLipSyncActive()), d.GetNextTextSerial()}) {
    s += std::to_string(v) + ";";
  }
  s += d.GetVoicePath() + "|" + d.GetBgmPath() + "|";
  std::vector<uint8_t> rows;
  std::string error;
  // The rows are compared in their encoded form, so whatever the block stores for an item takes
  // part without being listed here. An EXPECT is used because a function that returns a value
  // cannot contain a gtest ASSERT.
  EXPECT_TRUE(EncodeTimelineBlock(CollectTimelineBlock(p.panels.model, 0), CatalogFaceNames(nullptr), rows, error));
  s.append(rows.begin(), rows.end());
  // The length is given explicitly because the identity block is binary and may hold zero bytes.
  // With it in the summary, a refused load that touched the block would be noticed.
  s.append(reinterpret_cast<const char*>(d.IdData()), kIdDataBytes);
  return s;
}

// Where two byte strings first differ, for a failure message that does not
// print them whole.
template <typename Bytes>
std::string Differs(const Bytes& a, const Bytes& b) {
  // The index stops at the first unequal byte or at the end of the shorter input. For "ab" and
  // "abc" it stops at 2 and the result is "differ at byte 2 of 2 / 3", so a mere prefix does not
  // pass as equal.
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "equal";
  return "differ at byte " + std::to_string(i) + " of " + std::to_string(a.size()) + " / " + std::to_string(b.size());
}

// The payload of a container file.
std::vector<uint8_t> PayloadOf(const fs::path& file) {
  // The pointer and size start as null and 0, so a read that fails without setting them yields an
  // empty vector after the reported failure, not a copy from a wild address.
  char* payload = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(ReadTvData(&payload, &size, nullptr, nullptr, testsupport::EnginePath(file).c_str()), S_OK) << file;
  std::vector<uint8_t> bytes(payload, payload + size);
  // The buffer that ReadTvData handed over belongs to the caller. It is released only after the
  // bytes have been copied into the vector.
  FreeBuffer(payload);
  return bytes;
}

// Wraps any bytes, valid project or not, in a well-formed container with a newly initialised
// identity block. Tests use it to get past the container checks and reach those of the payload. A
// failing ASSERT here leaves only this helper; the calling test goes on.
void WriteContainer(const fs::path& file, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> id(kIdDataBytes);
  InitIdData(id.data());
  ASSERT_TRUE(WriteEditDataFile(testsupport::EnginePath(file), payload, id.data()));
}

// No container is put around the bytes, so this can write files that are not containers at all.
// The size is passed along to keep embedded zero bytes, and the temporary stream is closed at the
// end of the statement, before a test opens the file.
void WriteRaw(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gtest builds a new fixture for each test, so each one starts with its own home folder, no
// recorded message boxes and freshly filled content tables. The home is declared first and is
// therefore in place before the other members are built and until after they are gone.
class ProjectFileTest : public ::testing::Test {
 protected:
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  InstalledContent content;

  fs::path File(const char* name) const { return home.Path() / name; }

  // A project with every item kind and every event type, saved at the path.
  void SaveFullProject(const fs::path& file) {
    // The project lives only in this function, so the caller is left with nothing but the file. A
    // failed save ends this helper, not the calling test.
    Project p(&content.catalog);
    FillSettings(p.data);
    testing::FillEveryKind(p.panels.model);
    ASSERT_TRUE(p.data.SaveProject(testsupport::EnginePath(file)));
  }
};

// [SECTION] round trip

TEST_F(ProjectFileTest, a_saved_project_opens_into_fresh_panels_with_every_value_and_saves_again_to_the_same_payload) {
  const fs::path first = File("first.edf");
  Project original(&content.catalog);
  FillSettings(original.data);
  testing::FillEveryKind(original.panels.model);
  ASSERT_TRUE(original.data.SaveProject(testsupport::EnginePath(first)));

  Project loaded(&content.catalog);
  // OpenProjectFile returns 0 for a project that was opened and 1 for one that was refused.
  // Warnings about missing content do not make it fail, which is why the boxes and the warning
  // list are checked separately.
  ASSERT_EQ(loaded.data.OpenProjectFile(testsupport::EnginePath(first)), 0);
  EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().TextUtf8();
  EXPECT_TRUE(loaded.data.LastLoadWarnings().empty());
  // What a load recomputes of the project state: the event numbers restart
  // (the fixture's eight events are 0..7).
  const std::string got = Summary(loaded);
  // The summary of the saved project is taken after its save. Saving updates the identity block,
  // and the loaded project has to match the block as the file holds it.
  const std::string want = Summary(original);
  EXPECT_EQ(Differs(got, want), "equal") << got.substr(0, 300) << "\n" << want.substr(0, 300);
  EXPECT_EQ(loaded.data.GetNextEventSerial(), 8);
  EXPECT_EQ(loaded.data.GetNextTextSerial(), 9);
  // The order is part of the expectation: the three characters are placed, then the stage is
  // loaded, and the pages are shown last, when the rest is in place. Slot 0 shows 12 for its 12.5,
  // and slot 2 has only its third coordinate from FillSettings.
  EXPECT_EQ(loaded.ports.calls, (std::vector<std::string>{"place 0 12 0 0", "place 1 -10 0 -10", "place 2 10 0 -40",
                                                          "load stage 2", "show"}));

  const fs::path second = File("second.edf");
  ASSERT_TRUE(loaded.data.SaveProject(testsupport::EnginePath(second)));
  // Payloads are compared rather than whole files. The identity block is handed to the container
  // writer separately from the payload, so it has no part in this comparison.
  EXPECT_EQ(Differs(PayloadOf(second), PayloadOf(first)), "equal");
}

TEST_F(ProjectFileTest, without_panels_the_loaded_rows_are_kept_saved_unchanged_and_handed_to_panels_that_come) {
  const fs::path first = File("first.edf");
  SaveFullProject(first);
  // There is no timeline model here, so the loaded rows have no panels to go into. The data has to
  // hold them itself, and the next save has to write them from there.
  CEditData data(&content.catalog);
  ASSERT_EQ(data.OpenProjectFile(testsupport::EnginePath(first)), 0);
  const fs::path second = File("second.edf");
  ASSERT_TRUE(data.SaveProject(testsupport::EnginePath(second)));
  EXPECT_EQ(Differs(PayloadOf(second), PayloadOf(first)), "equal");

  testing::Panels panels;
  // Attaching a model hands the held rows over to its panels. The third save then has to give the
  // same payload from the panels that the second gave from the held rows.
  data.SetTimelineModel(&panels.model);
  const fs::path third = File("third.edf");
  ASSERT_TRUE(data.SaveProject(testsupport::EnginePath(third)));
  EXPECT_EQ(Differs(PayloadOf(third), PayloadOf(first)), "equal");
  EXPECT_EQ(panels.model.Event().GetLineCount(), 2);
}

TEST_F(ProjectFileTest, music_saved_on_another_machine_is_found_beside_the_project) {
  const fs::path folder = home.Path() / "projects";
  fs::create_directories(folder / "Music");
  const std::string project = testsupport::EnginePath(folder / "dance.edf");
  // One byte is enough content, because the lookup is about finding a file and not about reading
  // music from it.
  for (const char* name : {"song.ogg", "Music/Voice.wav"}) std::ofstream(folder / name) << "x";
  const std::string beside = testsupport::EnginePath(folder / "song.ogg");
  // Each case maps a stored path with the project at projects/dance.edf. "music\VOICE.WAV" finds
  // "Music/Voice.wav", so backslashes count as separators and letter case is ignored. A path that
  // leads nowhere comes back unchanged and not empty, so the stored name is not lost.
  const struct {
    std::string stored;
    std::string found;
  } cases[] = {
      {beside, beside},                                                   // where it was saved
      {"C:\\Users\\someone\\Music\\song.ogg", beside},                    // another machine's folder
      {"music\\VOICE.WAV", testsupport::EnginePath(folder / "Music/Voice.wav")},        // relative to the project
      {"D:" + beside, beside},                                            // a drive letter in front
      {"C:\\gone\\nothing.ogg", "C:\\gone\\nothing.ogg"},                 // found nowhere: kept
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MapProjectMediaPath(c.stored, project), c.found) << c.stored;
}

// [SECTION] refused files

struct DamagedFile {
  const char* name;
  // Receives the bytes of a good file and the payload inside it, and a case uses whichever it
  // needs. The payload comes by value, so a case can change it without spoiling it for the cases
  // that follow.
  std::function<std::string(const std::string& file, std::vector<uint8_t> payload)> make;  // the bytes to store
  const char* text;  // a part of the message
  // Refusals about the project format or version carry the file's path as the title of the box.
  // The plain read failure has it in the text instead, so this is false there.
  bool captionIsPath;
  // Beneath the plain read failure, what is wrong with the file (the
  // whole message then: the words, the reason, the file's path).
  const char* why = nullptr;
};

// Decodes, changes one value and encodes again, so the result is well formed apart from that
// value. A refusal then comes from the check of the value, not from lengths or offsets that no
// longer fit.
std::vector<uint8_t> Reencoded(const std::vector<uint8_t>& payload, const std::function<void(ProjectPayload&)>& change) {
  ProjectPayload p;
  std::string error;
  EXPECT_TRUE(DecodeProjectPayload(payload, p, error)) << error;
  change(p);
  std::vector<uint8_t> out;
  EXPECT_TRUE(EncodeProjectPayload(p, out, error)) << error;
  return out;
}

// The payload stored in a container, as the file's bytes.
std::string Contained(const std::vector<uint8_t>& payload) {
  // The folder is removed when this function returns, so the file's bytes are read back while it
  // still exists.
  testsupport::TempDir dir;
  const fs::path file = dir.Path() / "p.edf";
  WriteContainer(file, payload);
  return testsupport::ReadFileBytes(file);
}

constexpr const char* kUnreadable = "ファイルの読み込みに失敗しました。";

TEST_F(ProjectFileTest, a_damaged_or_foreign_file_is_refused_with_its_message_and_the_open_project_stays) {
  const fs::path good = File("good.edf");
  SaveFullProject(good);
  const std::vector<uint8_t> payload = PayloadOf(good);
  // In the second case the length 19 is given because the literal contains a zero byte: three
  // letters, the zero and the 15 characters of "not a container". Without it the string would end
  // after "EDT".
  const DamagedFile cases[] = {
      {"an empty file", [](auto&, auto) { return std::string(); }, kUnreadable, false, "ファイルが空です。"},
      {"not a container", [](auto&, auto) { return std::string("EDT\0not a container", 19); }, kUnreadable, false, "別の種類のファイルです。"},
      {"a container cut short",
       [](const std::string& f, auto) { return f.substr(0, f.size() / 2); }, kUnreadable, false, "ファイルが壊れています。"},
      {"a container with bent bytes",
       [](std::string f, auto) {
         // XOR with a value other than zero changes each byte it touches, so the damage cannot
         // leave the file as it was. The first 40 bytes stay intact and the file keeps its size.
         for (std::size_t i = 40; i < f.size(); i += 61) f[i] = static_cast<char>(f[i] ^ 0x5A);
         return f;
       },
       kUnreadable, false, "ファイルが壊れています。"},
      {"a payload that is not a project",
       [](auto&, std::vector<uint8_t> p) {
         // The first byte belongs to the eight-byte mark that opens a payload. With it wrong, the
         // file is refused as foreign before its version comes into question.
         p[0] = 'X';
         return Contained(p);
       },
       "コルヴェルのファイルではありません", true},
      {"version 130",
       [](auto&, std::vector<uint8_t> p) {
         // The version follows the eight-byte mark with its low byte first, so byte 8 alone
         // changes 129 to 130.
         p[8] = 130;
         return Contained(p);
       },
       "このファイルのバーションは130で正しいバージョンは129です。", true},
      {"version 126",
       [](auto&, std::vector<uint8_t> p) {
         p[8] = 126;
         return Contained(p);
       },
       "このファイルのバーションは126で正しいバージョンは129です。", true},
      {"a version-129 payload that calls itself 127",
       [](auto&, std::vector<uint8_t> p) {
         // The version selects the reader. Under 127 the bytes are read in the old layout, which
         // they do not fit, and the file has to be refused as damaged without a conversion being
         // applied.
         p[8] = 127;
         return Contained(p);
       },
       kUnreadable, false, "ファイルが壊れています。"},
      {"a payload cut inside the timeline block",
       [](auto&, std::vector<uint8_t> p) {
         // The timeline block is the last part of a payload, so removing 100 bytes from the end
         // cuts into it and leaves the settings before it whole.
         p.resize(p.size() - 100);
         return Contained(p);
       },
       kUnreadable, false, "ファイルが壊れています。"},
      {"eleven event rows",
       [](auto&, std::vector<uint8_t> p) {
         // The block begins with the number of event rows, low byte first, so this raises the
         // count while the rows that follow stay as they were.
         return Contained(Reencoded(p, [](ProjectPayload& pp) { pp.timelineBlock[0] = 11; }));
       },
       kUnreadable, false, "ファイルが壊れています。"},
      {"a frame rate of 17",
       [](auto&, std::vector<uint8_t> p) {
         return Contained(Reencoded(p, [](ProjectPayload& pp) { pp.settings.fps = 17; }));
       },
       kUnreadable, false, "ファイルが壊れています。"},
      {"a tempo of 0",
       [](auto&, std::vector<uint8_t> p) {
         return Contained(Reencoded(p, [](ProjectPayload& pp) { pp.settings.tempo = 0; }));
       },
       kUnreadable, false, "ファイルが壊れています。"},
  };
  const std::string goodBytes = testsupport::ReadFileBytes(good);
  Project open(&content.catalog);
  FillSettings(open.data);
  testing::FillEveryKind(open.panels.model);
  // A path that none of the cases uses, so a refused load that took over the path of the bad file
  // would show.
  open.data.SetProjectPath("mine.edf");
  const std::string before = Summary(open);
  for (const DamagedFile& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path bad = File("bad.edf");
    WriteRaw(bad, c.make(goodBytes, payload));
    // The count is taken before each load, so the check is that the refusal shows exactly one more
    // box, whatever the earlier cases have shown.
    const std::size_t shown = boxes.Count();
    EXPECT_EQ(open.data.OpenProjectFile(testsupport::EnginePath(bad)), 1);
    ASSERT_EQ(boxes.Count(), shown + 1);
    EXPECT_NE(boxes.Last().TextUtf8().find(c.text), std::string::npos) << boxes.Last().TextUtf8();
    if (c.why) {
      EXPECT_EQ(boxes.Last().TextUtf8(), os::FailureMessageText(kUnreadable, c.why, bad.string()));
    }
    // Compares two truth values: the title has to be the path where the case says so, and has to
    // be something else where it does not.
    EXPECT_EQ(boxes.Last().TitleUtf8() == bad.string(), c.captionIsPath) << boxes.Last().TitleUtf8();
    // The summary covers values, rows and identity block, so a load that applied part of a file
    // before it found the damage would be caught here.
    EXPECT_EQ(Differs(Summary(open), before), "equal");
    EXPECT_EQ(open.data.GetProjectPath(), "mine.edf");
  }
  EXPECT_EQ(open.data.OpenProjectFile(testsupport::EnginePath(File("missing.edf"))), 1);
  EXPECT_EQ(boxes.Last().TextUtf8(),
            os::FailureMessageText(kUnreadable, "ファイルが見つかりません。", File("missing.edf").string()));
  EXPECT_EQ(Differs(Summary(open), before), "equal");
}

TEST_F(ProjectFileTest, every_cut_of_a_payload_is_refused) {
  const fs::path good = File("good.edf");
  SaveFullProject(good);
  const std::vector<uint8_t> payload = PayloadOf(good);
  ProjectPayload decoded;
  std::string error;
  ASSERT_TRUE(DecodeProjectPayload(payload, decoded, error));
  // These positions are worked out from the end of the payload: the timeline block comes last and
  // the table of user items stands directly before it. A new part placed behind or between them
  // would make both wrong.
  const std::size_t blockStart = payload.size() - decoded.timelineBlock.size();
  const std::size_t tableStart = blockStart - sizeof(UserItemEntry) * kUserItemTableEntries;
  CatalogFaceNames faces(&content.catalog);
  ProjectReadContext context;
  context.faces = &faces;
  std::size_t refused = 0;
  for (std::size_t cut = 0; cut < payload.size(); ++cut) {
    // Cuts up to 8 bytes into the table are tried, then the loop jumps to 8 bytes before the block
    // and goes on one by one. The many cuts between would repeat the same check and cost a decode
    // each.
    if (cut > tableStart + 8 && cut < blockStart - 8) cut = blockStart - 8;  // the table is plain bytes
    ProjectFileImage image;
    ProjectReadError readError;
    if (DecodeProjectFile(std::span(payload).first(cut), context, image, readError)) {
      // The loop stops at the first cut that was read, so a broken length check gives one message
      // and not thousands.
      ADD_FAILURE() << "a payload cut at " << cut << " of " << payload.size() << " was read";
      break;
    }
    ++refused;
  }
  // Guards the loop itself. Each byte of the block has its own cut and the head adds more, so a
  // smaller count would mean that the loop skipped too much.
  EXPECT_GT(refused, decoded.timelineBlock.size());
  ProjectFileImage whole;
  ProjectReadError readError;
  // The uncut payload has to be read with the same context, which shows that the refusals above
  // come from the cut and not from the payload or the context.
  EXPECT_TRUE(DecodeProjectFile(payload, context, whole, readError)) << readError.textUtf8;
}

// [SECTION] missing content, stages and user dances

DragItem Item(int32_t number, uint32_t flags = 0, std::string name = {}) {
  // Only the number, the flags and the name are set; other members keep their defaults. That is
  // enough here, because the row list an item is put into tells what kind of content its number
  // means.
  DragItem item;
  item.m_ContentId = number;
  item.m_Flags = flags;
  item.m_Name = std::move(name);
  return item;
}

TEST_F(ProjectFileTest, missing_content_is_flagged_from_the_installed_tables_with_one_warning_per_kind_in_order) {
  struct Case {
    const char* name;
    std::function<void(TimelineBlock&)> fill;
    std::vector<std::string> warnings;  // their first words
  };
  const std::string dance = "持っていないダンス", face = "持っていないフェイス", effect = "持っていないエフェクト",
                    camera = "持っていないカメラ";
  const Case cases[] = {
      {"installed content", [](TimelineBlock& b) {
         // Numbers 3, 5 and 12 are the installed dance, effect and camera of the fixture, so this
         // case shows that installed content gives no warning at all.
         b.characters[0][0].items.push_back(Item(3));
         b.effects[0].items.push_back(Item(5));
         b.cameras[0].items.push_back(Item(12));
       }, {}},
      {"two missing dances and a missing camera", [](TimelineBlock& b) {
         // Dances 40 and 41 are in the rows of two characters but give one warning between them,
         // since warnings are counted by kind and not by item.
         b.characters[0][0].items.push_back(Item(40));
         b.characters[1][0].items.push_back(Item(41));
         b.cameras[0].items.push_back(Item(99));
       }, {dance, camera}},
      {"every kind", [](TimelineBlock& b) {
         // The items are added in the reverse of the expected order: camera, effect, face, dance.
         // The warnings still come as dance, face, effect, camera, so their order is fixed and
         // does not follow the block.
         b.cameras[0].items.push_back(Item(99));
         b.effects[0].items.push_back(Item(77));
         b.characters[2][1].items.push_back(Item(-1, 0, "NoData"));
         b.characters[2][0].items.push_back(Item(40));
       }, {dance, face, effect, camera}},
      {"a custom camera nobody has", [](TimelineBlock& b) {
         // Index 1 exists in the list of custom cameras, so the number 10001 alone would be
         // accepted. The camera counts as missing because no entry has the file name "gone.cam".
         b.cameras[0].items.push_back(Item(10001, 0, "cameradat\\gone.cam"));
       }, {camera}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimelineBlock block = EmptyTimelineBlock();
    c.fill(block);
    // The call works on the block in place, setting and clearing the missing flag and correcting
    // custom camera numbers, and returns the warnings to show.
    const std::vector<std::string> warnings = MarkMissingContent(block, &content.catalog.customCameras);
    ASSERT_EQ(warnings.size(), c.warnings.size());
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the warning begins with the expected words.
    for (std::size_t i = 0; i < warnings.size(); ++i) EXPECT_EQ(warnings[i].rfind(c.warnings[i], 0), 0u) << warnings[i];
  }

  // The saved flag is not trusted either way, and custom cameras are found by file name.
  TimelineBlock block = EmptyTimelineBlock();
  block.characters[0][0].items = {};
  block.characters[0][0].items.push_back(Item(3, item_flags::kContentMissing | item_flags::kBlendIn));
  block.characters[0][0].items.push_back(Item(40));
  // The file name decides and not the stored number or folder: 10000 points at index 0, but
  // "orbit.cam" stands at index 3 here, so the number becomes 10003.
  block.cameras[0].items.push_back(Item(10000, 0, "C:\\old\\cameradat\\orbit.cam"));
  EXPECT_EQ(MarkMissingContent(block, &content.catalog.customCameras).size(), 1u);
  EXPECT_EQ(block.characters[0][0].items[0].m_Flags, item_flags::kBlendIn) << "installed now: not missing";
  EXPECT_EQ(block.characters[0][0].items[1].m_Flags, item_flags::kContentMissing);
  EXPECT_EQ(block.cameras[0].items[0].m_ContentId, 10003);
  EXPECT_EQ(block.cameras[0].items[0].m_Flags, 0u);
}

TEST_F(ProjectFileTest, a_stage_the_installation_lacks_loads_as_stage_0_and_warns_after_the_content_warnings) {
  const fs::path file = File("stage.edf");
  {
    Project p(&content.catalog);
    p.data.SetStageNo(5);
    // Dance 40 is not installed either, so the load has two things to warn about and the order of
    // the two boxes can be checked. Saving accepts both the missing dance and the missing stage.
    p.panels.model.Character(0).GetLine(0)->AddItem(40, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 100);
    ASSERT_TRUE(p.data.SaveProject(testsupport::EnginePath(file)));
  }
  Project loaded(&content.catalog);
  ASSERT_EQ(loaded.data.OpenProjectFile(testsupport::EnginePath(file)), 0);
  EXPECT_EQ(loaded.data.GetStageNo(), 0);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Requests()[0].TextUtf8().rfind("持っていないダンス", 0), 0u);
  EXPECT_EQ(boxes.Requests()[1].TextUtf8(), "持っていないステージがあります。\nステージの動作が変わる可能性があります。");
  // The flags also hold the buttons of the box; the mask leaves the icon bits, which are all that
  // is compared.
  EXPECT_EQ(boxes.Requests()[1].flags & os::MB_ICONMASK, os::MB_ICONEXCLAMATION);
  EXPECT_EQ(loaded.data.LastLoadWarnings().size(), 2u);
  const auto& calls = loaded.ports.calls;
  // The items are moved away from the stage number in the file, 5, while the stage that is loaded
  // is the replacement, 0.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "move items 5"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "load stage 0"), calls.end());
  EXPECT_TRUE(loaded.panels.model.Character(0).GetLine(0)->TimelineItemAt(0)->m_Flags & item_flags::kContentMissing);
}

TEST_F(ProjectFileTest, user_dances_of_another_installation_are_found_again_and_a_version_128_file_keeps_its_numbers) {
  const uint8_t owner[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // The copy is made before either side gets its user dance, so each installation knows the dance
  // under its own number alone: 1005 where it is saved and 1012 where it is loaded.
  ContentCatalog saving = content.catalog;
  saving.userItems[1005] = {1, 1005, 42, 7, {}};
  std::memcpy(saving.userItems[1005].owner, owner, 16);
  content.catalog.userItems[1012] = saving.userItems[1005];
  content.catalog.userItems[1012].assignedNumber = 1012;
  DanceTableEntry entry{};
  // Both numbers are installed here, and 1005 is a different dance. A load that kept 1005 would
  // give no warning and play the wrong dance, so the test has to compare the numbers.
  SetDanceTableEntry(1005, entry, "data/mot/other.anm");
  SetDanceTableEntry(1012, entry, "data/mot/mine.anm");

  const fs::path file = File("user.edf");
  {
    Project p(&saving);
    p.panels.model.Character(0).GetLine(0)->AddItem(1005, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 100);
    p.panels.model.Character(0).GetLine(0)->AddItem(3, 200, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 100);
    ASSERT_TRUE(p.data.SaveProject(testsupport::EnginePath(file)));
  }
  Project loaded(&content.catalog);
  ASSERT_EQ(loaded.data.OpenProjectFile(testsupport::EnginePath(file)), 0);
  CCusCtrlTimeline& row = *loaded.panels.model.Character(0).GetLine(0);
  EXPECT_EQ(row.TimelineItemAt(0)->m_ContentId, 1012);
  EXPECT_EQ(row.TimelineItemAt(1)->m_ContentId, 3);

  // The same file without its table, as version 128 stores it.
  std::vector<uint8_t> payload = PayloadOf(file);
  ProjectPayload decoded;
  std::string error;
  ASSERT_TRUE(DecodeProjectPayload(payload, decoded, error));
  const std::size_t blockStart = payload.size() - decoded.timelineBlock.size();
  // Removes exactly the bytes between the settings and the timeline block. Without the table the
  // block has to follow at once, so the version byte is changed along with it; either change alone
  // would leave a payload that does not fit its version.
  payload.erase(payload.begin() + static_cast<std::ptrdiff_t>(blockStart - sizeof(UserItemEntry) * kUserItemTableEntries),
                payload.begin() + static_cast<std::ptrdiff_t>(blockStart));
  payload[8] = 128;
  const fs::path old = File("old.edf");
  WriteContainer(old, payload);
  Project loaded128(&content.catalog);
  ASSERT_EQ(loaded128.data.OpenProjectFile(testsupport::EnginePath(old)), 0) << boxes.Last().TextUtf8();
  // Without a saved table there is nothing to match by file, record and owner. The number
  // therefore stays 1005, although that is another dance in this installation.
  EXPECT_EQ(loaded128.panels.model.Character(0).GetLine(0)->TimelineItemAt(0)->m_ContentId, 1005);
}

TEST_F(ProjectFileTest, image_events_replace_the_previous_pictures_and_take_their_new_positions) {
  const fs::path file = File("images.edf");
  {
    Project p(&content.catalog);
    for (int n = 0; n < 2; ++n) {
      DragItem* event =
          p.panels.model.Event().GetLine(0)->AddItem(n, 200 * n, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 120);
      event->m_Event = std::make_unique<DragItemEventData>(testing::EventOfType(6));
      event->m_Event->m_Image->pictureNumber = 7;  // whatever it was saved with
      // Entry 4 is the left edge and entry 6 the width: 100 + n and 50 give a picture whose right
      // edge is 150 + n, which is checked after the load.
      event->m_Event->m_Image->startState[4] = 100 + n;
      event->m_Event->m_Image->startState[6] = 50;
    }
    ASSERT_TRUE(p.data.SaveProject(testsupport::EnginePath(file)));
  }
  // Three entries are put in before a project with two images is loaded. A size of 2 afterwards
  // shows that the lists were replaced; appending would give 5.
  korvel::PictureSources().assign(3, korvel::PictureSource{});
  korvel::Pictures().assign(3, korvel::Picture{});
  Project loaded(&content.catalog);
  ASSERT_EQ(loaded.data.OpenProjectFile(testsupport::EnginePath(file)), 0);
  ASSERT_EQ(korvel::PictureSources().size(), 2u);
  ASSERT_EQ(korvel::Pictures().size(), 2u);
  for (int n = 0; n < 2; ++n) {
    // The numbers are handed out anew in the order of the events, 0 and 1, in place of the 7 that
    // both were saved with.
    EXPECT_EQ(loaded.panels.model.Event().GetItemAt(0, n)->m_Event->m_Image->pictureNumber, n);
    EXPECT_EQ(korvel::PictureSources()[n].textureSlot, -1) << "no such picture file: no texture, entries all the same";
    EXPECT_EQ(korvel::PictureSources()[n].left, 100 + n);
    EXPECT_EQ(korvel::Pictures()[n].source, n);
    EXPECT_EQ(korvel::Pictures()[n].right, 150 + n);
    EXPECT_EQ(korvel::Pictures()[n].flags, korvel::kPictureBlend);
  }
  // Both lists are shared by the whole process and are emptied so that later tests do not find
  // these pictures.
  korvel::PictureSources().clear();
  korvel::Pictures().clear();
}

// [SECTION] item-box files

// Copies of every item of the every-kind fixture, parked in two item-box rows.
void FillItemBox(TimelineModel& model) {
  testing::Panels source;
  testing::FillEveryKind(source.model);
  // Items are collected in two lists first because AdoptItems takes a whole row at once and
  // becomes the owner of its items.
  std::vector<std::unique_ptr<DragItem>> first, second;
  for (int p = 0; p <= panel::kEvent; ++p) {
    TimelinePanel& panel = *source.model.GetTimelinePanel(p);
    for (int r = 0; r < panel.GetLineCount(); ++r) {
      for (DragItem* item : panel.GetAllItems(r)) {
        auto copy = std::make_unique<DragItem>(*item);
        // A copied link would still point at an item of the source panels, which are destroyed
        // when this function returns. Rebuilding it from type, start and end leaves the target
        // unset.
        for (FadeLink& link : copy->m_FadeLinks) link = FadeLink{link.fadeType, link.fadeStart, link.fadeEnd};
        // The fixture's events are numbered 0 to 7, which is also what a fresh numbering would
        // give. Moved to 20 to 27, they show whether a load keeps the numbers or deals them out
        // again.
        if (copy->m_Kind == kKindEvent) copy->m_ContentId += 20;
        (p < panel::kCamera ? first : second).push_back(std::move(copy));
      }
    }
  }
  // An item box starts with one row, so adding one gives the two that are filled below.
  model.ItemBoxPanel().AddLines(1);
  model.ItemBoxPanel().GetLine(0)->AdoptItems(std::move(first));
  model.ItemBoxPanel().GetLine(1)->AdoptItems(std::move(second));
  model.ItemBoxPanel().GetLine(1)->SetFavorite(true);
}

TEST_F(ProjectFileTest, an_item_box_file_reads_back_into_the_item_box_and_leaves_the_project_alone) {
  const fs::path file = File("box.idf");
  Project saving(&content.catalog);
  FillItemBox(saving.panels.model);
  ASSERT_TRUE(saving.data.SaveItemBoxData(testsupport::EnginePath(file)));

  Project loading(&content.catalog);
  FillSettings(loading.data);
  const std::string project = Summary(loading);
  ASSERT_EQ(loading.data.LoadItemBoxData(testsupport::EnginePath(file)), 0) << boxes.Last().TextUtf8();
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(Differs(Summary(loading), project), "equal") << "rows, values and the identity block stay";
  TimelinePanel& box = loading.panels.model.ItemBoxPanel();
  ASSERT_EQ(box.GetLineCount(), 2);
  EXPECT_TRUE(box.GetLine(1)->IsFavorite());
  std::vector<int> kinds;
  for (int r = 0; r < 2; ++r) {
    for (DragItem* item : box.GetAllItems(r)) kinds.push_back(item->m_Kind);
  }
  // The first row holds what came from the panels before the camera panel, the second the two
  // cameras, the text and the eight events. This is why the events are looked up from position 3
  // on in the second row.
  EXPECT_EQ(kinds, (std::vector<int>{0, 2, 1, 0, 3, 4, 4, 5, 6, 6, 6, 6, 6, 6, 6, 6}));
  for (int n = 0; n < 8; ++n) EXPECT_EQ(box.GetItemAt(1, 3 + n)->m_ContentId, 20 + n) << "events keep their numbers";

  const fs::path again = File("again.idf");
  ASSERT_TRUE(loading.data.SaveItemBoxData(testsupport::EnginePath(again)));
  EXPECT_EQ(Differs(PayloadOf(again), PayloadOf(file)), "equal");
}

TEST_F(ProjectFileTest, an_item_box_of_one_empty_row_is_its_head_a_count_and_one_row_header) {
  Project p(&content.catalog);
  const fs::path file = File("empty.idf");
  ASSERT_TRUE(p.data.SaveItemBoxData(testsupport::EnginePath(file)));
  const std::vector<uint8_t> payload = PayloadOf(file);
  // The parts are the head of 1020 bytes, a four-byte row count and the header of the one row,
  // 1036 bytes: 2060 in all, with no item records behind it.
  ASSERT_EQ(payload.size(), 1020u + 4 + 1036);
  EXPECT_EQ(std::string(payload.begin(), payload.begin() + 8), std::string("EDT\0\0\0\0\0", 8));
  EXPECT_EQ(payload[8], 129);
  // From byte 12 on there are 2048 bytes, and 2047 of them have to be zero. The one exception is
  // the low byte of the row count at 1020, so stray or uninitialised bytes in the head or the row
  // header are caught.
  EXPECT_EQ(std::count(payload.begin() + 12, payload.end(), 0), 1020 + 4 + 1036 - 12 - 1);
  EXPECT_EQ(payload[1020], 1) << "one row";
}

TEST_F(ProjectFileTest, a_damaged_or_foreign_item_box_file_is_refused_and_the_item_box_stays) {
  const fs::path good = File("good.idf");
  {
    Project p(&content.catalog);
    FillItemBox(p.panels.model);
    ASSERT_TRUE(p.data.SaveItemBoxData(testsupport::EnginePath(good)));
  }
  const std::vector<uint8_t> payload = PayloadOf(good);
  // The position just behind the head, the row count and the first row's header, which is 2060.
  // The first item record starts there with its kind.
  const std::size_t firstKind = 1020 + 4 + 1036;
  const struct {
    const char* name;
    // Changes a copy of the good payload in place. Version 128 is among the damaged ones: a
    // project file of that version can be opened, an item-box file cannot.
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* text;
  } cases[] = {
      {"version 128", [](auto& p) { p[8] = 128; }, "このファイルのバーションは128で正しいバージョンは129です。"},
      {"not an item box", [](auto& p) { p[1] = 'X'; }, "コルヴェルのファイルではありません"},
      {"cut in a record", [](auto& p) { p.resize(p.size() - 3); }, kUnreadable},
      {"cut in the head", [](auto& p) { p.resize(600); }, kUnreadable},
      {"an item of kind 9", [=](auto& p) { p[firstKind] = 9; }, kUnreadable},
      {"eleven rows", [](auto& p) { p[1020] = 11; }, kUnreadable},
      {"no rows", [](auto& p) { p[1020] = 0; }, kUnreadable},
  };
  Project open(&content.catalog);
  // The open item box is filled, so a refused load that cleared or replaced it would change the
  // encoded bytes compared below.
  FillItemBox(open.panels.model);
  std::vector<uint8_t> before;
  std::string error;
  ASSERT_TRUE(EncodeItemBoxBlock(CollectItemBoxBlock(open.panels.model), CatalogFaceNames(&content.catalog), before,
                                 error));
  const std::vector<uint8_t> id(open.data.IdData(), open.data.IdData() + kIdDataBytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = payload;
    c.damage(bad);
    const fs::path file = File("bad.idf");
    WriteContainer(file, bad);
    const std::size_t shown = boxes.Count();
    EXPECT_EQ(open.data.LoadItemBoxData(testsupport::EnginePath(file)), 1);
    ASSERT_EQ(boxes.Count(), shown + 1);
    EXPECT_NE(boxes.Last().TextUtf8().find(c.text), std::string::npos) << boxes.Last().TextUtf8();
    std::vector<uint8_t> after;
    ASSERT_TRUE(EncodeItemBoxBlock(CollectItemBoxBlock(open.panels.model), CatalogFaceNames(&content.catalog), after,
                                   error));
    EXPECT_EQ(Differs(after, before), "equal");
    EXPECT_EQ(std::vector<uint8_t>(open.data.IdData(), open.data.IdData() + kIdDataBytes), id);
  }
}

// [SECTION] automatic backups

// The length stored in each backup 00..09, -1 for a missing one.
std::vector<int> BackupLengths(const ContentCatalog& catalog) {
  std::vector<int> lengths;
  for (int n = 0; n < korvel::shell::kBackupFileCount; ++n) {
    const std::string path = korvel::shell::BackupFilePath(n);
    Project p(&catalog);
    // The length serves as the mark of a generation. A missing file is not opened at all, since
    // opening it would show a message box and upset the box counts of the calling tests. Each file
    // gets a project of its own, so no value carries over from the one before.
    lengths.push_back(fs::exists(os::ToFileSystemPath(path)) && p.data.OpenProjectFile(path) == 0 ? p.data.GetLength() : -1);
  }
  return lengths;
}

TEST_F(ProjectFileTest, eleven_backups_leave_the_ten_newest_with_00_the_newest_wherever_the_working_folder_is) {
  Project p(&content.catalog);
  testing::FillEveryKind(p.panels.model);
  const std::vector<uint8_t> id(p.data.IdData(), p.data.IdData() + kIdDataBytes);
  testsupport::TempDir elsewhere;
  const fs::path previous = fs::current_path();
  // The working folder belongs to the whole process. It is moved into an empty folder so that a
  // backup written to a relative path would land there and be found by the check that the folder
  // is still empty.
  fs::current_path(elsewhere.Path());
  for (int n = 1; n <= 11; ++n) {
    // The length changes again while earlier backups may still be waiting for the writer thread,
    // so each backup has to hold the project as it was at the call. Eleven lengths for ten files
    // push out the oldest, 1000.
    p.data.SetLength(1000 * n);
    ASSERT_TRUE(p.data.WriteAutoBackup());
  }
  EXPECT_TRUE(p.data.WaitForBackups());
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
  EXPECT_EQ(BackupLengths(content.catalog),
            (std::vector<int>{11000, 10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000}));
  EXPECT_FALSE(fs::exists(os::ToFileSystemPath(korvel::shell::BackupFilePath(0)).parent_path() / "tmpSaveNew.edf"));
  EXPECT_EQ(std::vector<uint8_t>(p.data.IdData(), p.data.IdData() + kIdDataBytes), id)
      << "a backup is not a save of the project";
  EXPECT_EQ(boxes.Count(), 0u);

  // A backup that cannot be written leaves the ten as they were.
  os::SetWriteFailureHookForTesting([](const fs::path&) { return true; });
  p.data.SetLength(12000);
  ASSERT_TRUE(p.data.WriteAutoBackup());
  // WriteAutoBackup returned true although the write fails, because it only hands the work over.
  // Whether the file was written is known after WaitForBackups.
  EXPECT_FALSE(p.data.WaitForBackups());
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_EQ(BackupLengths(content.catalog),
            (std::vector<int>{11000, 10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000}));
  EXPECT_TRUE(p.data.WaitForBackups()) << "the failure is told once";
}

// The length of a project file, -1 when it does not open.
int LengthOf(const ContentCatalog& catalog, const std::string& path) {
  Project p(&catalog);
  return fs::exists(os::ToFileSystemPath(path)) && p.data.OpenProjectFile(path) == 0 ? p.data.GetLength() : -1;
}

TEST_F(ProjectFileTest, a_backup_cut_short_after_any_rename_is_offered_and_the_next_backup_keeps_it) {
  // Ten generations 1000..10000, then the eleventh is stopped after none, one,
  // and so on up to all of its ten renames (nine moves of the older ones and
  // its own), as a kill at that point would stop it.
  constexpr int kRenames = korvel::shell::kBackupFileCount;
  for (int stopAfter = 0; stopAfter <= kRenames; ++stopAfter) {
    SCOPED_TRACE(stopAfter);
    // The whole backup folder is removed, so each pass builds its ten generations without remains
    // of the previous cut.
    fs::remove_all(os::ToFileSystemPath(korvel::shell::BackupFilePath(0)).parent_path());
    Project p(&content.catalog);
    for (int n = 1; n <= 10; ++n) {
      p.data.SetLength(1000 * n);
      ASSERT_TRUE(p.data.WriteAutoBackup());
    }
    ASSERT_TRUE(p.data.WaitForBackups());
    int renames = 0;
    // The hook is asked before each rename and refuses it by returning false. With stopAfter at 3
    // it lets renames 0, 1 and 2 through and stops the fourth; at 0 none happens, and at 10 the
    // rotation is complete.
    SetBackupRenameHookForTesting([&] { return renames++ < stopAfter; });
    p.data.SetLength(11000);
    ASSERT_TRUE(p.data.WriteAutoBackup());
    // The result is left unchecked because it depends on where the rotation was stopped. What
    // counts are the files it leaves behind.
    p.data.WaitForBackups();
    // The hook refers to variables of this pass and has to be removed before they go out of scope.
    // The next backup also needs its renames to go through.
    SetBackupRenameHookForTesting(nullptr);

    // The offer names the newest complete generation, wherever the kill left it.
    const std::vector<std::string> offered = korvel::shell::RecoveryBackupPaths();
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(LengthOf(content.catalog, offered.front()), 11000);

    // The next backup finishes the cut rotation first: no generation but the
    // oldest is lost.
    p.data.SetLength(12000);
    ASSERT_TRUE(p.data.WriteAutoBackup());
    ASSERT_TRUE(p.data.WaitForBackups());
    // Twelve generations were made, 1000 to 12000, and ten are kept, so 3000 has to be the oldest.
    // If the cut rotation were not finished first, 11000 or a later one of the older files would
    // be missing.
    EXPECT_EQ(BackupLengths(content.catalog),
              (std::vector<int>{12000, 11000, 10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000}));
    EXPECT_EQ(korvel::shell::RecoveryBackupPaths().front(), korvel::shell::BackupFilePath(0));
  }
}

TEST_F(ProjectFileTest, the_backup_folder_is_flushed_after_the_last_rename_of_a_rotation) {
  Project p(&content.catalog);
  for (int n = 1; n <= 3; ++n) {
    p.data.SetLength(1000 * n);
    ASSERT_TRUE(p.data.WriteAutoBackup());
  }
  // The earlier backups have to be finished before the hooks are set, or their renames would be
  // counted with those of the fourth backup.
  ASSERT_TRUE(p.data.WaitForBackups());
  std::vector<std::string> steps;
  std::mutex stepsMutex;  // the writer runs on a thread of its own
  SetBackupRenameHookForTesting([&] {
    std::lock_guard lock(stepsMutex);
    steps.push_back("rename");
    return true;
  });
  const fs::path folder = os::ToFileSystemPath(GetUserDataFolder());
  os::SetFolderSyncHookForTesting([&](const fs::path& synced) {
    std::lock_guard lock(stepsMutex);
    // Flushes of other folders are left out. The two paths are compared as folders on disk, so a
    // different spelling of the same folder still matches.
    if (fs::equivalent(synced, folder)) steps.push_back("sync");
  });
  p.data.SetLength(4000);
  ASSERT_TRUE(p.data.WriteAutoBackup());
  ASSERT_TRUE(p.data.WaitForBackups());
  SetBackupRenameHookForTesting(nullptr);
  os::SetFolderSyncHookForTesting(nullptr);
  // Three older backups move, then the fresh one becomes 00; the folder is
  // flushed after the last of them.
  ASSERT_GE(steps.size(), 5u);
  // Three backups exist, so the fourth makes four renames: three moves and its own. With at least
  // one flush that gives the minimum of five steps required above.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "rename"), 4);
  // A rename is certain to survive a power loss only once its folder has been flushed, so no
  // rename may come after the last flush.
  EXPECT_EQ(steps.back(), "sync");
}

TEST_F(ProjectFileTest, a_torn_fresh_backup_is_not_offered_and_the_next_backup_writes_over_it) {
  Project p(&content.catalog);
  p.data.SetLength(1000);
  ASSERT_TRUE(p.data.WriteAutoBackup());
  ASSERT_TRUE(p.data.WaitForBackups());
  const std::string fresh = korvel::shell::FreshBackupFilePath();
  // Leaves the first 100 bytes of a real backup under the name used for a backup not yet rotated
  // in, as a write that was cut off would. It begins like a container, so looking at the start
  // alone would not reveal it.
  testsupport::WriteFileBytes(os::ToFileSystemPath(fresh),
                              testsupport::ReadFileBytes(os::ToFileSystemPath(korvel::shell::BackupFilePath(0))).substr(0, 100));
  EXPECT_EQ(korvel::shell::RecoveryBackupPaths(), std::vector<std::string>{korvel::shell::BackupFilePath(0)});
  p.data.SetLength(2000);
  ASSERT_TRUE(p.data.WriteAutoBackup());
  ASSERT_TRUE(p.data.WaitForBackups());
  // The torn file has not become a generation: 2000 is followed directly by 1000, and the other
  // eight numbers do not exist.
  EXPECT_EQ(BackupLengths(content.catalog), (std::vector<int>{2000, 1000, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(ProjectFileTest, failing_backups_are_told_once_and_again_only_after_one_was_written) {
  Project p(&content.catalog);
  auto backup = [&](bool fails) {
    // The lambda is wrapped in a std::function because a conditional expression needs a common
    // type, which a bare lambda and nullptr do not have.
    os::SetWriteFailureHookForTesting(fails ? std::function<bool(const fs::path&)>([](const fs::path&) { return true; })
                                            : nullptr);
    ASSERT_TRUE(p.data.WriteAutoBackup());
    p.data.WaitForBackups();
    os::SetWriteFailureHookForTesting(nullptr);
  };
  // The first failure shows a box and the next two stay silent. The fourth backup is written, so
  // the failure after it is told again, as box 2, and the two successes at the end add nothing.
  const bool steps[] = {true, true, true, false, true, false, false};
  const size_t told[] = {1, 1, 1, 1, 2, 2, 2};
  for (size_t i = 0; i < std::size(steps); ++i) {
    backup(steps[i]);
    EXPECT_EQ(boxes.Count(), told[i]) << "after backup " << i;
  }
  ASSERT_EQ(boxes.Count(), 2u);
  // Why (the hook stands for a full disk) and the backup, its path wrapped.
  EXPECT_EQ(boxes.Last().TextUtf8(),
            "エディットデータのセーブに失敗しました\nディスクの空きが足りません。\n\n" +
                os::WrapPathForMessage(os::Cp932ToUtf8(korvel::shell::BackupFilePath(0)), 48));
  EXPECT_EQ(boxes.Last().flags, os::MB_OK | os::MB_ICONERROR);
}

TEST_F(ProjectFileTest, a_backup_names_the_project_it_was_made_from_and_a_project_file_names_none) {
  const fs::path own = File("mine.edf");
  Project p(&content.catalog);
  // The backup takes the name from the project path, so the path is set before the backup is made.
  p.data.SetProjectPath(testsupport::EnginePath(own));
  ASSERT_TRUE(p.data.WriteAutoBackup());
  ASSERT_TRUE(p.data.WaitForBackups());
  ASSERT_TRUE(p.data.SaveProject(testsupport::EnginePath(own)));

  Project recovered(&content.catalog);
  ASSERT_EQ(recovered.data.OpenProjectFile(korvel::shell::BackupFilePath(0)), 0);
  EXPECT_EQ(recovered.data.GetBackupSourcePath(), testsupport::EnginePath(own));
  // The recovered project's own backups still name that file, whether the
  // project has no path of its own or the backup's.
  for (const std::string& path : {std::string(), korvel::shell::BackupFilePath(0)}) {
    // The second path is the backup file itself, as when a recovered project is still open under
    // it. Naming that path would make the backup its own source and lose mine.edf.
    recovered.data.SetProjectPath(path);
    ASSERT_TRUE(recovered.data.WriteAutoBackup());
    ASSERT_TRUE(recovered.data.WaitForBackups());
    Project again(&content.catalog);
    ASSERT_EQ(again.data.OpenProjectFile(korvel::shell::BackupFilePath(0)), 0);
    EXPECT_EQ(again.data.GetBackupSourcePath(), testsupport::EnginePath(own));
  }

  Project opened(&content.catalog);
  ASSERT_EQ(opened.data.OpenProjectFile(testsupport::EnginePath(own)), 0);
  EXPECT_EQ(opened.data.GetBackupSourcePath(), "");
  // A new project forgets it.
  recovered.data.ResetProject(0);
  EXPECT_EQ(recovered.data.GetBackupSourcePath(), "");
}

// [SECTION] version-127 projects

TEST_F(ProjectFileTest, old_items_are_converted_to_ticks_in_whole_multiples_of_four) {
  using testing::OldRecord;
  struct Case {
    const char* name;
    int tempo;
    OldRecord record;
    int start, pad;
  };
  // Here one old unit is 6 ticks: a beat at tempo 120 is 60 ticks and 10 units, at tempo 240 it is
  // 30 ticks and 5 units. Start 101 gives 606 and is cut to 604, the multiple of four below; a pad
  // of 1 gives 6 and is cut to 4.
  const Case cases[] = {
      {"start 100 at tempo 120, beat 10", 120, testing::Rec(3, 100), 600, 0},
      {"start 101 becomes a multiple of four", 120, testing::Rec(3, 101), 604, 0},
      {"tempo 240, beat 5: six ticks a unit", 240, testing::Rec(3, 100, 0, 0, 1, 5), 600, 0},
      {"no content and a pad of 1 gives four ticks", 120, testing::Rec(77, 0, 1), 0, 4},
  };
  const CatalogFaceNames faces(&content.catalog);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimelineBlock block;
    std::size_t consumed = 0;
    std::string error;
    const std::vector<uint8_t> bytes = testing::OldBlockWriter::Block({c.record});
    ASSERT_TRUE(DecodeOldTimelineBlock(bytes, faces, c.tempo, block, consumed, error)) << error;
    // The reader reports how far it got. All bytes have to be used, or the old layout was read
    // with a wrong record size somewhere.
    EXPECT_EQ(consumed, bytes.size());
    const DragItem& item = block.characters[0][0].items.at(0);
    EXPECT_EQ(item.m_Start, c.start);
    EXPECT_EQ(item.m_LengthAdjust, c.pad);
  }

  // A dance that blends in from its predecessor gets one beat and no trims;
  // a text's display length is converted and cut to four ticks.
  const OldRecord blend = testing::Rec(3, 200, 0, item_flags::kBlendIn);
  OldRecord text = testing::Rec(1, 0);
  text.name = "hi";
  // 41 units of 6 ticks are 246, which is not a multiple of four, so the cut to 244 can be seen.
  text.displayLength = 41;
  TimelineBlock block;
  std::size_t consumed = 0;
  std::string error;
  ASSERT_TRUE(DecodeOldTimelineBlock(testing::OldBlockWriter::Block({blend}, {}, {}, {text}), faces, 120, block,
                                     consumed, error));
  const DragItem& dance = block.characters[0][0].items.at(0);
  // One beat at tempo 120 is 60 ticks.
  EXPECT_EQ(dance.m_BlendIn, 60);
  EXPECT_EQ(dance.m_BlendInSource, 60);
  EXPECT_EQ(dance.m_TrimIn, 0);
  EXPECT_EQ(dance.m_Tempo, 120);
  EXPECT_EQ(block.texts[0].items.at(0).m_Text->m_DisplayLength, 244) << "246 cut to 244";
  // The old block has no event rows. The reader adds one empty row, so the panels get an event row
  // as with a newer project.
  EXPECT_EQ(block.events.size(), 1u);
  EXPECT_TRUE(block.events[0].items.empty());

  // The bad values are, in order: a beat length of 0 and of -10, a stretch of 0, a start that is
  // not a number, a start far beyond the range of a tick count, and a stretch so small that the
  // blend overflows. Each has to be refused before it is converted to an integer.
  for (const OldRecord& bad : {testing::Rec(3, 0, 0, 0, 1, 0), testing::Rec(3, 0, 0, 0, 1, -10),
                               testing::Rec(3, 0, 0, 0, 0), testing::Rec(3, std::nan("")), testing::Rec(3, 1e300),
                               // a blend in over a speed too small to divide its beat by
                               testing::Rec(3, 0, 0, item_flags::kBlendIn, 1e-30f)}) {
    EXPECT_FALSE(DecodeOldTimelineBlock(testing::OldBlockWriter::Block({bad}), faces, 120, block, consumed, error));
  }
}

TEST_F(ProjectFileTest, a_version_127_project_is_imported_with_its_notice_thirty_frames_and_no_events) {
  using testing::OldRecord;
  const fs::path file = File("old.edf");
  OldRecord camera = testing::Rec(12, 0);
  // Row 0 and position 0 are the camera's own place, so its first link points at itself.
  camera.partnerRow = camera.partnerPosition = 0;
  // The second effect starts at unit 10, which is tick 60, while the first one lasts 360 ticks.
  // The two therefore overlap once they are converted.
  const std::vector<uint8_t> block = testing::OldBlockWriter::Block(
      {testing::Rec(3, 100)}, {testing::Rec(5, 0), testing::Rec(5, 10)}, {camera}, {}, 3);
  WriteContainer(file, testing::OldPayload(block));
  Project p(&content.catalog);
  ASSERT_EQ(p.data.OpenProjectFile(testsupport::EnginePath(file)), 0) << boxes.Last().TextUtf8();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Requests()[0].TextUtf8(), "拍単位編集のセーブファイルが選択されました\n拍単位からフレーム単位へ変更します");
  EXPECT_EQ(boxes.Requests()[0].TitleUtf8(), file.string());
  EXPECT_EQ(p.data.GetFps(), 30);
  EXPECT_EQ(p.data.GetLength(), 3600) << "end 600 is 3,600 ticks: 30 whole seconds";
  // The payload stores 9 for both interpolation lengths, so 0 and 60 show that the import sets its
  // own values and does not take over the stored ones.
  EXPECT_EQ(p.data.GetInterpolationLength(0), 0);
  EXPECT_EQ(p.data.GetInterpolationLength(1), 60);
  EXPECT_EQ(p.data.GetNextTextSerial(), 3);
  EXPECT_EQ(p.data.GetNextEventSerial(), 0);
  EXPECT_EQ(p.panels.model.Event().GetLineCount(), 1);
  EXPECT_EQ(p.panels.model.Event().GetItemCount(0), 0);
  EXPECT_EQ(p.panels.model.Character(0).GetItemAt(0, 0)->m_Start, 600);
  // The second effect overlapped the first and is pushed behind it.
  EXPECT_EQ(p.panels.model.Effect().GetItemAt(0, 1)->m_Start, 360);
  // The camera's link to itself is found again after the rows are in place.
  const DragItem* loadedCamera = p.panels.model.Camera().GetItemAt(0, 0);
  // The file stores a link as row and position. It can become a pointer only when the items are in
  // their final places, and here it has to lead back to the loaded camera itself.
  EXPECT_EQ(loadedCamera->m_FadeLinks[0].pTarget, loadedCamera);
  // The stored fade start of 10 units becomes 60 ticks, so the times inside links are converted
  // like those of items.
  EXPECT_EQ(loadedCamera->m_FadeLinks[0].fadeStart, 60.0);

  // Saved again, it is a version-129 project that loads the same rows.
  const fs::path saved = File("new.edf");
  ASSERT_TRUE(p.data.SaveProject(testsupport::EnginePath(saved)));
  Project again(&content.catalog);
  ASSERT_EQ(again.data.OpenProjectFile(testsupport::EnginePath(saved)), 0);
  EXPECT_EQ(again.panels.model.Effect().GetItemAt(0, 1)->m_Start, 360);
}

// [SECTION] failed saves

TEST_F(ProjectFileTest, a_failed_save_says_so_and_keeps_the_previous_file_and_the_identity_block) {
  const fs::path file = File("kept.edf");
  Project p(&content.catalog);
  FillSettings(p.data);
  ASSERT_TRUE(p.data.SaveProject(testsupport::EnginePath(file)));
  const std::string previous = testsupport::ReadFileBytes(file);
  const std::vector<uint8_t> id(p.data.IdData(), p.data.IdData() + kIdDataBytes);
  // The project is changed after the first save, so a second save that did reach the file would
  // leave different bytes in it.
  testing::FillEveryKind(p.panels.model);

  os::SetWriteFailureHookForTesting([](const fs::path&) { return true; });  // a full disk
  const bool saved = p.data.SaveProject(testsupport::EnginePath(file));
  // The hook is removed before the checks, so a failing ASSERT cannot leave it in force for later
  // tests.
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_FALSE(saved);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().TextUtf8().find("エディットデータのセーブに失敗しました"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFileBytes(file), previous);
  EXPECT_EQ(std::vector<uint8_t>(p.data.IdData(), p.data.IdData() + kIdDataBytes), id)
      << "no record of a save that did not happen";

  // The save does not create the missing folder; it fails with a second box.
  EXPECT_FALSE(p.data.SaveProject(testsupport::EnginePath(home.Path() / "no such folder" / "x.edf")));
  EXPECT_EQ(boxes.Count(), 2u);

  if (geteuid() != 0) {  // the superuser writes into read-only folders
    const fs::path locked = home.Path() / "locked";
    fs::create_directory(locked);
    ASSERT_TRUE(p.data.SaveProject(testsupport::EnginePath(locked / "p.edf")));
    const std::string lockedBytes = testsupport::ReadFileBytes(locked / "p.edf");
    // Mode 0500 forbids new names in the folder but leaves the existing file itself writable. The
    // save is refused because it needs to create a file there, which is also how the previous file
    // survives a failed write.
    chmod(locked.c_str(), 0500);
    EXPECT_FALSE(p.data.SaveProject(testsupport::EnginePath(locked / "p.edf")));
    // Write permission is given back so that the temporary home can be removed with its contents.
    chmod(locked.c_str(), 0700);
    EXPECT_EQ(testsupport::ReadFileBytes(locked / "p.edf"), lockedBytes);
    EXPECT_EQ(boxes.Count(), 3u);
  }
}

// Linux names are UTF-8 bytes: a project saved under a name CP932 cannot hold is
// written under that very name, opens again, and no two such names meet.
TEST_F(ProjectFileTest, names_cp932_cannot_hold_are_saved_and_opened_under_their_own_names) {
  // The first two names differ in one accented letter. If such letters were replaced by a common
  // substitute, both projects would be written to the same file.
  const char* const names[] = {"café.edf", "cafè.edf", "你好𠀋.edf", "😀.edf", "ダンス.edf"};
  for (const char* folderName : {"Bücher", "音楽🎵"}) {
    const fs::path folder = home.Path() / folderName;
    fs::create_directory(folder);
    for (const char* name : names) {
      const std::string pathCp932 = os::Utf8ToCp932Path((folder / name).string());
      Project p(&content.catalog);
      FillSettings(p.data);
      ASSERT_TRUE(p.data.SaveProject(pathCp932)) << name;
      // The file is looked up under its UTF-8 name, without the conversion, so a save and load
      // that merely agree on a changed name do not pass.
      ASSERT_TRUE(fs::is_regular_file(folder / name)) << name;
      Project loaded(&content.catalog);
      EXPECT_EQ(loaded.data.OpenProjectFile(pathCp932), 0) << name;
      EXPECT_EQ(MapProjectMediaPath(pathCp932, pathCp932), pathCp932) << name;
    }
    // Five names have to leave exactly five entries. Fewer would mean that two names fell
    // together, and more that a temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), std::ssize(names));
  }
  EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().TextUtf8();
}

TEST_F(ProjectFileTest, a_path_of_260_bytes_is_refused_before_anything_is_written) {
  Project p(&content.catalog);
  // 260 bytes as the program holds the path (CP932).
  const std::string folder = home.EnginePath() + "/";
  // The name is filled up with as many letters as bring the whole path, folder included, to
  // exactly 260 bytes.
  const std::string name = folder + std::string(260 - folder.size(), 'a');
  EXPECT_FALSE(p.data.SaveProject(name));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().TextUtf8().find("上記のファイル名は無効です。"), std::string::npos);
  EXPECT_FALSE(fs::exists(os::ToFileSystemPath(name)));
  // One byte less is accepted, so the limit lies between 259 and 260 bytes.
  EXPECT_TRUE(p.data.SaveProject(name.substr(0, 259)));
}

}  // namespace
}  // namespace korvel::timeline
