/*
 * Turns a typed name into a file name with the right extension and a CP932 path, and decides
 * whether it may be saved. ExistingSaveNames supplies the list that CheckSaveName compares with;
 * the check itself never touches the disk, so the list must be fresh when it matters.
 * MakeSaveNameFolder belongs before the caller's write. Comparison and checks work on UTF-8, and
 * conversion to CP932 comes last.
 */
#include "korvel/tabs/shared/save_name.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/util/folders.h"
#include "engine/util/path_names.h"
#include "korvel/catalog/user_files.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"

namespace korvel::tabs {
namespace {

// Enough for any folder a user fills by hand; the list only shows them.
constexpr size_t kListedNames = 4096;

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast is needed because std::tolower is undefined for negative char values, which UTF-8
    // bytes can be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool EndsWithIgnoringAsciiCase(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - tail.size()), tail);
}

// The characters of UTF-8 text (lead bytes; continuation bytes do not count).
int CharacterCount(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string CutToCharacters(const std::string& text, int count) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Stops at the lead byte of the first character over the count, so no character is split. With
    // count 2, "aéb" is cut before "b", after three bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == count) return text.substr(0, i);
  }
  return text;
}

bool IsPlainFileName(const std::string& name) {
  // Catches ".", ".." and longer runs of dots, and the empty name as well, since nothing but dots
  // is found in it.
  if (name.find_first_not_of('.') == std::string::npos) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

std::string FolderPathCp932(SaveNameKind kind) { return GetUserDataFolder() + "/" + SaveNameFolder(kind); }

}  // namespace

const char* SaveNameFolder(SaveNameKind kind) { return kind == SaveNameKind::kFace ? "facedat" : "cameradat"; }

const char* SaveNameExtension(SaveNameKind kind) { return kind == SaveNameKind::kFace ? ".fc" : ".ccf"; }

std::vector<std::string> ExistingSaveNames(SaveNameKind kind) {
  std::vector<std::string> names;
  // The disk names are CP932 and are converted so that CheckSaveName can compare them with typed
  // UTF-8 names.
  for (const std::string& path : ListUserFiles(FolderPathCp932(kind), SaveNameExtension(kind), kListedNames))
    names.push_back(os::Cp932ToUtf8(GetFileNameFromPath(path)));
  return names;
}

// For a face, "smile" becomes "smile.fc", while "smile.FC" stays as typed.
std::string CompleteSaveName(SaveNameKind kind, const std::string& nameUtf8) {
  const std::string extension = SaveNameExtension(kind);
  return EndsWithIgnoringAsciiCase(nameUtf8, extension) ? nameUtf8 : nameUtf8 + extension;
}

std::string SaveNameFullPath(SaveNameKind kind, const std::string& nameUtf8) {
  return FolderPathCp932(kind) + "/" + os::Utf8ToCp932Path(CompleteSaveName(kind, nameUtf8));
}

SaveNameResult CheckSaveName(SaveNameKind kind, const std::string& textUtf8, const std::vector<std::string>& existing) {
  SaveNameResult result;
  // The length is measured before the extension is added, so an accepted name of 50 characters may
  // end up longer. A cut name gets none of the later checks; it has to be passed in again.
  if (CharacterCount(textUtf8) > kSaveNameMaxLength) {
    result.check = SaveNameCheck::kTooLong;
    result.name = CutToCharacters(textUtf8, kSaveNameMaxLength);
    return result;
  }
  if (textUtf8.empty()) {
    result.check = SaveNameCheck::kEmpty;
    return result;
  }
  if (!IsPlainFileName(textUtf8)) {
    result.check = SaveNameCheck::kUnsafe;
    return result;
  }
  result.name = CompleteSaveName(kind, textUtf8);
  result.check = SaveNameCheck::kAccepted;
  for (size_t i = 0; i < existing.size(); ++i) {
    // The completed name is compared, because the existing names carry their extensions: "Smile"
    // meets "smile.fc". The first match gives the index.
    if (EqualsIgnoringAsciiCase(existing[i], result.name)) {
      result.check = SaveNameCheck::kAskOverwrite;
      result.existingIndex = static_cast<int>(i);
      break;
    }
  }
  return result;
}

void MakeSaveNameFolder(SaveNameKind kind) {
  std::error_code ignored;
  // The error_code overload reports a file system failure without throwing, and a folder that
  // already exists is no error.
  std::filesystem::create_directories(os::ToFileSystemPath(FolderPathCp932(kind)), ignored);
}

}  // namespace korvel::tabs
