// Writing a user face file: the 12-byte "DEV_DAT" header, the 316-byte face
// record and the face's thumbnail as a whole BMP file, in the face folder of
// the user data folder. The reader is LoadUserFaceData (content_catalog.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvel/catalog/content_catalog.h"

// The face the user composed: its eye, eyebrow and mouth expression numbers
// and whether any of the three parts switches without a blend.
struct UserFaceParts {
  int32_t eye = 0;
  int32_t eyebrow = 0;
  int32_t mouth = 0;
  bool quick = false;
};

// The record as the file holds it: zero but for the user-face length, the
// number, each expression twice, the quick bit, the face name (the file name
// with its extension, CP932) and the thumbnail's byte count. The key name
// stays empty; the loader puts the file name there. A name longer than the
// field holds with its NUL is cut.
FaceRecord MakeUserFaceRecord(int number, const UserFaceParts& parts, std::string_view faceNameCp932,
                              uint32_t thumbnailBytes);

// The lowest clear in-use flag i, set: the face number 128 + i; -1 when all
// 128 are set.
int TakeUserFaceNumber(std::array<int32_t, kMaxUserFaces>& inUse);

enum class UserFaceSaveResult {
  kSaved,
  kLimit,        // a new face, and all 128 numbers are taken: nothing written
  kNameTooLong,  // the file name does not fit the record's name field
  kWriteFailed,  // the folder or the file could not be written; an old file stays as it was
};

// Writes the face to pathCp932 (a file of the face folder), making the folder
// when it is missing, and fills *written (may be null) with the record put
// there. A new file takes a number from the catalogue's in-use flags; a file
// that exists already is overwritten under the number it has, so an
// overwrite succeeds with all 128 numbers taken. The limit and a failed write
// are shown in a message box; a failed write gives its number back.
UserFaceSaveResult SaveUserFaceFile(ContentCatalog& catalog, const std::string& pathCp932, const UserFaceParts& parts,
                                    const std::vector<uint8_t>& thumbnailBmp, FaceRecord* written = nullptr);

// The message of a new face past the 128 user faces.
inline constexpr char kUserFaceLimitMessage[] = "表情登録数の限界に来ました。\nどれか表情を消してください";
// The message of a face file that could not be written.
inline constexpr char kUserFaceWriteFailedMessage[] = "表情データを保存できませんでした";
// Behind that message and the file name when the name does not fit the face
// record (127 bytes as CP932 holds it; a letter CP932 lacks takes seven).
inline constexpr char kUserFaceNameTooLongTail[] = "\n名前が長すぎます。短い名前で保存してください";
