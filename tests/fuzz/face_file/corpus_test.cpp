// The stored face files, every cut of a whole one and hostile field values go
// through the fuzz target's code under the ordinary build; a crash or
// sanitizer report fails the test. The preview reader takes the whole files
// of listed expressions only.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "korvel/tabs/face/face_editor_model.h"
#include "tests/fuzz/face_file/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Stored(const char* name) {
  const std::string bytes = testsupport::ReadFileBytes(fs::path(FACE_FILE_FUZZ_CORPUS) / name);
  return {bytes.begin(), bytes.end()};
}

void Feed(const std::vector<uint8_t>& bytes) { FuzzFaceFile(bytes.data(), bytes.size()); }

// Whether the editor's preview takes the file, with the sample's part lists.
bool PreviewTakes(const std::vector<uint8_t>& bytes) {
  std::vector<FacePartRecord> lists[3];
  for (auto& list : lists)
    for (int32_t i = 0; i < 4; ++i) list.push_back({i, i, 0, {}});
  korvel::tabs::FacePreviewParts preview;
  FaceRecord current{};
  return korvel::tabs::ApplyFaceFileToPreview(preview, current, bytes.data(), bytes.size(),
                                              {&lists[0], &lists[1], &lists[2]});
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

TEST(FaceFileFuzzCorpus, stored_files_are_read_and_only_whole_files_of_listed_expressions_reach_the_preview) {
  const struct {
    const char* name;
    bool taken;
  } files[] = {{"smile.fc", true},          {"quick_blink.fc", true},       {"size_past_end.fc", false},
               {"cut_record.fc", false},    {"unlisted_expression.fc", false}};
  size_t stored = 0;
  for (const auto& item : fs::directory_iterator(fs::path(FACE_FILE_FUZZ_CORPUS))) {
    SCOPED_TRACE(item.path().filename().string());
    const std::string bytes = testsupport::ReadFileBytes(item.path());
    Feed({bytes.begin(), bytes.end()});
    ++stored;
  }
  EXPECT_EQ(stored, std::size(files));
  for (const auto& f : files) EXPECT_EQ(PreviewTakes(Stored(f.name)), f.taken) << f.name;
}

TEST(FaceFileFuzzCorpus, every_cut_and_hostile_field_of_a_whole_file_is_read_without_fault) {
  const std::vector<uint8_t> whole = Stored("smile.fc");
  ASSERT_GT(whole.size(), 328u);
  for (size_t n = 0; n < whole.size(); ++n) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    SCOPED_TRACE(n);
    Feed(cut);
    EXPECT_FALSE(PreviewTakes(cut));
  }
  // File offsets: tag 0, version 8, record 12 (size field at 12 + 312, face
  // name at 12 + 180, key name at 12 + 52).
  std::vector<std::vector<uint8_t>> hostile(6, whole);
  Put32(hostile[0], 12 + 312, 0x80000000u);  // a negative size
  Put32(hostile[1], 12 + 312, 0xFFFFFFFFu);
  hostile[2][0] = 'X';                       // another tag
  Put32(hostile[3], 8, 113);                 // another version
  std::memset(hostile[4].data() + 12 + 52, 'A', 256);  // key and face names without their NUL
  Put32(hostile[5], 12 + 16, static_cast<uint32_t>(-1));  // an eye expression no list holds
  for (size_t i = 0; i < hostile.size(); ++i) {
    SCOPED_TRACE(i);
    Feed(hostile[i]);
    EXPECT_FALSE(PreviewTakes(hostile[i]));
  }
}

}  // namespace
