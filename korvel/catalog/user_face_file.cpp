#include "korvel/catalog/user_face_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "korvel/catalog/catalog_file.h"
#include "korvel/catalog/catalog_messages.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"

FaceRecord MakeUserFaceRecord(int number, const UserFaceParts& parts, std::string_view faceNameCp932,
                              uint32_t thumbnailBytes) {
  FaceRecord face{};
  face.length = kUserFaceLength;
  face.number = number;
  const int32_t expressions[3] = {parts.eye, parts.eyebrow, parts.mouth};
  for (int part = 0; part < 3; ++part) {
    face.expression[2 * part] = expressions[part];
    face.expression[2 * part + 1] = expressions[part];
  }
  face.flags = parts.quick ? kFaceInstantSwitch : 0;
  std::memcpy(face.name, faceNameCp932.data(), std::min(faceNameCp932.size(), sizeof face.name - 1));
  face.payloadLength = thumbnailBytes;
  return face;
}

int TakeUserFaceNumber(std::array<int32_t, kMaxUserFaces>& inUse) {
  for (int i = 0; i < kMaxUserFaces; ++i) {
    if (inUse[static_cast<std::size_t>(i)] == 0) {
      inUse[static_cast<std::size_t>(i)] = 1;
      return kFirstUserFaceNumber + i;
    }
  }
  return -1;
}

namespace {

// The number the catalogue gave the face of that file name, -1 when it has none.
int LoadedNumberOf(const ContentCatalog& catalog, const std::string& fileNameCp932) {
  for (const FaceRecord& face : catalog.faces) {
    if (face.number >= kFirstUserFaceNumber &&
        std::string_view(face.thumbnailKey, strnlen(face.thumbnailKey, sizeof face.thumbnailKey)) == fileNameCp932)
      return face.number;
  }
  return -1;
}

}  // namespace

UserFaceSaveResult SaveUserFaceFile(ContentCatalog& catalog, const std::string& pathCp932, const UserFaceParts& parts,
                                    const std::vector<uint8_t>& thumbnailBmp, FaceRecord* written) {
  // The path as the disk has it (an existing file found without regard to
  // case), so that the face name is the name the loader will see.
  const std::filesystem::path target = os::ToFileSystemPath(pathCp932);
  const std::string fileName = os::Utf8ToCp932Path(target.filename().string());
  if (fileName.empty() || fileName.size() >= sizeof(FaceRecord::name)) {
    ShowCatalogMessage(std::string(kUserFaceWriteFailedMessage) + "\n" + os::Cp932ToUtf8(fileName) +
                       kUserFaceNameTooLongTail);
    return UserFaceSaveResult::kNameTooLong;
  }
  std::error_code error;
  int number = 0;
  bool taken = false;
  if (std::filesystem::exists(target, error)) {
    // An overwrite adds no face and needs no free number; the number in a
    // file is never read back (the loader numbers the files anew).
    number = std::max(0, LoadedNumberOf(catalog, fileName));
  } else {
    number = TakeUserFaceNumber(catalog.userFaceNumbersInUse);
    if (number == -1) {
      ShowCatalogMessage(kUserFaceLimitMessage);
      return UserFaceSaveResult::kLimit;
    }
    taken = true;
  }
  const FaceRecord face = MakeUserFaceRecord(number, parts, fileName, static_cast<uint32_t>(thumbnailBmp.size()));
  const std::vector<uint8_t> image = CatalogFileImage(&face, sizeof face, thumbnailBmp);
  std::filesystem::create_directories(target.parent_path(), error);
  if (!os::WriteFileAtomic(target, image.data(), image.size())) {
    if (taken) catalog.userFaceNumbersInUse[static_cast<std::size_t>(number - kFirstUserFaceNumber)] = 0;
    ShowCatalogMessage(os::FailureMessageText(kUserFaceWriteFailedMessage, os::LastSaveErrorText(), target.string()));
    return UserFaceSaveResult::kWriteFailed;
  }
  if (written != nullptr) *written = face;
  return UserFaceSaveResult::kSaved;
}
