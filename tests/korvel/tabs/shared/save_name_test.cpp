// The save-name rules: the extension completed in any case of letters, names
// too long, empty or reaching outside the folder refused, an existing name in
// any case asking the overwrite question, and the folder, listing and path of
// each kind under a temporary home.
#include "korvel/tabs/shared/save_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/util/folders.h"
#include "platform/os/paths.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

namespace fs = std::filesystem;

// Builds the names at the length limit: 50 copies of "あ" are accepted and 51 are not.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Each row gives a kind and typed text, with the verdict, the resulting name and the matching
// entry expected from them.
TEST(SaveName, TypedNamesAreCheckedCompletedAndMatchedWithoutRegardToCase) {
  struct Case {
    SaveNameKind kind;
    std::string text;
    SaveNameCheck check;
    std::string name;
    // Index into the existing names, or -1 when none matches.
    int existingIndex;
  };
  // One name of each kind, so a camera match has index 1, its place in the whole list. "old" is
  // completed to "old.fc" and then matches "Old.fc", but the result keeps the typed letters.
  const std::vector<std::string> existing = {"Old.fc", "pan.ccf"};
  const SaveNameKind face = SaveNameKind::kFace, camera = SaveNameKind::kCustomCamera;
  // Only the kind's own extension counts as present, so a face typed as "smile.ccf" becomes
  // "smile.ccf.fc". A name that is too long comes back cut to 50 letters without an extension,
  // while an unsafe one comes back empty.
  const std::vector<Case> cases = {
      {face, "smile", SaveNameCheck::kAccepted, "smile.fc", -1},
      {face, "smile.FC", SaveNameCheck::kAccepted, "smile.FC", -1},
      {face, "smile.ccf", SaveNameCheck::kAccepted, "smile.ccf.fc", -1},
      {camera, "swing", SaveNameCheck::kAccepted, "swing.ccf", -1},
      {camera, "swing.CcF", SaveNameCheck::kAccepted, "swing.CcF", -1},
      {camera, "swing.fc", SaveNameCheck::kAccepted, "swing.fc.ccf", -1},
      {face, "笑顔", SaveNameCheck::kAccepted, "笑顔.fc", -1},
      {face, "old", SaveNameCheck::kAskOverwrite, "old.fc", 0},
      {camera, "PAN.ccf", SaveNameCheck::kAskOverwrite, "PAN.ccf", 1},
      {face, "", SaveNameCheck::kEmpty, "", -1},
      {face, Repeat("あ", 50), SaveNameCheck::kAccepted, Repeat("あ", 50) + ".fc", -1},
      {face, Repeat("あ", 51), SaveNameCheck::kTooLong, Repeat("あ", 50), -1},
      {face, "../escape", SaveNameCheck::kUnsafe, "", -1},
      {face, "sub/face", SaveNameCheck::kUnsafe, "", -1},
      {camera, "sub\\cam", SaveNameCheck::kUnsafe, "", -1},
      {face, "..", SaveNameCheck::kUnsafe, "", -1},
      {face, "tab\tname", SaveNameCheck::kUnsafe, "", -1},
  };
  for (const Case& c : cases) {
    const SaveNameResult r = CheckSaveName(c.kind, c.text, existing);
    EXPECT_EQ(r.check, c.check) << c.text;
    EXPECT_EQ(r.name, c.name) << c.text;
    EXPECT_EQ(r.existingIndex, c.existingIndex) << c.text;
  }
}

TEST(SaveName, EachKindListsItsFolderAndNamesTheFileInIt) {
  // Has to exist before the user data folder is asked for, so that the files land under the
  // temporary home.
  testsupport::TempHome home;
  const fs::path faces = os::ToFileSystemPath(GetUserDataFolder() + "/facedat");
  // Must run before the folder is made: listing a missing folder gives an empty list.
  EXPECT_TRUE(ExistingSaveNames(SaveNameKind::kFace).empty()) << "no folder yet";
  MakeSaveNameFolder(SaveNameKind::kFace);
  ASSERT_TRUE(fs::is_directory(faces));
  // Written out of order, with one extension in capitals and two files of other kinds, so the
  // expected list proves sorting, case and filtering together.
  for (const char* name : {"b.fc", "a.FC", "c.ccf", "notes.txt"}) {
    // The temporary stream closes at the end of the statement, so each file is complete before the
    // listing.
    std::ofstream(faces / name) << "x";
  }
  // A folder with a matching extension must not be listed as a saved face.
  fs::create_directories(faces / "d.fc");
  EXPECT_EQ(ExistingSaveNames(SaveNameKind::kFace), (std::vector<std::string>{"a.FC", "b.fc"}));
  EXPECT_EQ(os::ToFileSystemPath(SaveNameFullPath(SaveNameKind::kFace, "smile")), faces / "smile.fc");
  // The path is built without the camera folder having been made here, and an extension already
  // typed is kept as it is.
  EXPECT_EQ(os::ToFileSystemPath(SaveNameFullPath(SaveNameKind::kCustomCamera, "café.CCF")),
            os::ToFileSystemPath(GetUserDataFolder() + "/cameradat") / "café.CCF");
}

}  // namespace
}  // namespace korvel::tabs
