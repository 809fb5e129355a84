#include "editors/startup/editor_startup.h"

#include <algorithm>
#include <cstdio>

#include "engine/character/character_file_trouble.h"
#include "engine/package/tv_data.h"

#include "editors/startup/editor_texts.h"
#include "editors/wearing/part_selection.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/message_box.h"

namespace pindle {

int ShowEditorMessage(const char* textUtf8, unsigned flags, const char* captionUtf8) {
  // No caption: the program's title (the character editor's until one is set).
  const std::string& title = EditScreen::EditorTitle();
  const char* caption = captionUtf8 && *captionUtf8 ? captionUtf8 : !title.empty() ? title.c_str() : kEditorTitle;
  return os::ShowMessageBox(os::Utf8ToCp932Shown(textUtf8), os::Utf8ToCp932Shown(caption), flags);
}

namespace {

// Columns of a message line: wide enough for the longest reason, narrow
// enough that a box never grows past a third of the smallest screen.
constexpr int kMessageColumns = 48;

// Bytes of the UTF-8 sequence that starts with lead (1 for a stray byte).
size_t SequenceBytes(unsigned char lead) {
  if (lead >= 0xf0 && lead < 0xf8) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

const char* LoadFailureReason(CharacterFileTrouble trouble, uint8_t expectedKind) {
  switch (trouble) {
    case CharacterFileTrouble::kMissing: return kMsgFileMissing;
    case CharacterFileTrouble::kUnreadable: return kMsgFileUnreadable;
    case CharacterFileTrouble::kForeign: return kMsgFileForeign;
    case CharacterFileTrouble::kDamaged: return kMsgFileDamaged;
    case CharacterFileTrouble::kCharacterFile:
      return expectedKind == kTvKindCharacter ? kMsgFileDamaged : kMsgFileIsCharacter;
    case CharacterFileTrouble::kCostumeFile:
      return expectedKind == kTvKindCostume ? kMsgFileDamaged : kMsgFileIsCostume;
    case CharacterFileTrouble::kProjectFile: return kMsgFileIsProject;
  }
  return kMsgFileDamaged;
}

void ShowFailure(const char* words, const std::string& reason, const std::string& pathUtf8) {
  std::string text = words;
  if (!reason.empty()) (text += "\n") += reason;
  (text += "\n\n") += WrapPathForMessage(pathUtf8, kMessageColumns);
  ShowEditorMessage(text.c_str(), os::MB_OK, pathUtf8.c_str());
}

}  // namespace

std::string WrapPathForMessage(const std::string& pathUtf8, int maxColumns) {
  std::string out, line;
  int columns = 0;
  size_t lastSlash = std::string::npos;  // in line, after the '/'
  for (size_t i = 0; i < pathUtf8.size();) {
    const size_t n = std::min(SequenceBytes(static_cast<unsigned char>(pathUtf8[i])), pathUtf8.size() - i);
    const int width = n == 1 ? 1 : 2;
    if (columns + width > maxColumns && !line.empty()) {
      // Break after the line's last '/', or where the line is full.
      const size_t cut = lastSlash != std::string::npos && lastSlash > 0 ? lastSlash : line.size();
      (out += line.substr(0, cut)) += "\n";
      line.erase(0, cut);
      columns = 0;
      for (size_t k = 0; k < line.size(); k += SequenceBytes(static_cast<unsigned char>(line[k])))
        columns += static_cast<unsigned char>(line[k]) < 0x80 ? 1 : 2;
      lastSlash = std::string::npos;
    }
    line.append(pathUtf8, i, n);
    columns += width;
    if (pathUtf8[i] == '/') lastSlash = line.size();
    i += n;
  }
  return out + line;
}

void ShowSaveFailed(const std::string& pathUtf8) { ShowFailure(kMsgSaveFailed, os::LastSaveErrorText(), pathUtf8); }

void ShowLoadFailed(const std::string& pathUtf8, uint8_t expectedKind) {
  const std::string path = os::Utf8ToCp932Path(pathUtf8);
  ShowFailure(kMsgLoadFailed, LoadFailureReason(DiagnoseCharacterFile(path.c_str(), expectedKind), expectedKind),
              pathUtf8);
}

StartupOutcome RunStartupChecks(os::NamedMutex& mutex, const StartupEnvironment& env) {
  // A lock that cannot be made at all is refused like one that is held; a
  // crashed editor's lock went with its process.
  if (mutex.Acquire(kSuiteMutexName) != os::NamedMutex::Result::kOwned) {
    mutex.Release();
    ShowEditorMessage(kMsgAnotherEditorRuns, os::MB_OK);
    return StartupOutcome::kRefused;
  }
  if (env.colourDepth <= 8) {
    ShowEditorMessage(kMsgTooFewColours, os::MB_OK);
    return StartupOutcome::kEndProcess;
  }
  if (env.screenWidth < 1024 || env.screenHeight < 768) {
    char text[160];
    std::snprintf(text, sizeof text, kMsgScreenTooSmallFormat, 1024, 768);
    ShowEditorMessage(text, os::MB_OK);
    return StartupOutcome::kEndProcess;
  }
  if (!env.mountPackages || env.mountPackages() < 0) {
    ShowEditorMessage(kMsgNoPackages, os::MB_OK);
    return StartupOutcome::kEndProcess;
  }
  return StartupOutcome::kContinue;
}

}  // namespace pindle
