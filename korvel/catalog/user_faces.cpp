// [SECTION] LoadUserFaceData: the user's face files behind the catalogue faces
// [SECTION] the expression vertex check
// [SECTION] LoadFaceList
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/package/data_buffer.h"
#include "engine/package/data_file.h"
#include "engine/package/whole_file.h"
#include "engine/scene/content_tables.h"
#include "engine/util/folders.h"
#include "engine/util/path_names.h"
#include "engine/util/trace.h"
#include "korvel/catalog/catalog_file.h"
#include "korvel/catalog/catalog_messages.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/catalog/user_files.h"

namespace {

// [SECTION] LoadUserFaceData

bool ReadUserFaceImage(const std::string& path, std::vector<uint8_t>& image) {
  char* data = nullptr;
  uint32_t size = 0;
  if (ReadWholeFile(path.c_str(), &data, &size) != S_OK) return false;
  image.assign(data, data + size);
  FreeBuffer(data);
  return true;
}

// [SECTION] the expression vertex check

bool Listed(const std::vector<std::string>& names, const char* format, int part) {
  char name[64];
  std::snprintf(name, sizeof name, format, part);
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

void CheckExpressionVertexFiles(ContentCatalog& c) {
  if (c.faceVertexCheckDone) return;
  c.faceVertexCheckDone = true;
  std::vector<std::string> eyes, eyebrows, mouths;
  FindPackageEntries("data/eye/D_010_*.vtx", eyes);
  FindPackageEntries("data/eyebrow/F_010_*.vtx", eyebrows);
  FindPackageEntries("data/mouth/G_005_*.vtx", mouths);
  for (const FaceRecord& f : c.faces) {
    if (!Listed(eyes, "data/eye/D_010_%03d.vtx", f.expression[kFaceEyePart]) ||
        !Listed(eyebrows, "data/eyebrow/F_010_%03d.vtx", f.expression[kFaceEyebrowPart]) ||
        !Listed(mouths, "data/mouth/G_005_%03d.vtx", f.expression[kFaceMouthPart])) {
      ShowCatalogMessage("フェイスデータの一部に持っていない表情パターンがあります");
      return;
    }
  }
}

}  // namespace

void LoadUserFaceData(ContentCatalog& c, DamagedFileList* damaged) {
  ++c.userFaceReadings;
  c.userFaceNumbersInUse.fill(0);
  const std::string folder = GetUserDataFolder() + "/facedat";
  const std::vector<std::string> paths = ListUserFiles(folder, ".fc", kMaxUserFaces);
  c.userFaceCount = int(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    std::vector<uint8_t> image;
    if (!ReadUserFaceImage(paths[i], image)) {
      EngineTrace("ユーザー定義のフェイスデータの読み込み失敗");
      continue;
    }
    // A face file carries the catalogue's header: a file with another tag or
    // version is no face file and is left out like a damaged one.
    FaceRecord face;
    std::vector<uint8_t> payload;
    if (ReadCatalogRecord(kKindFace, image.data(), image.size(), &face, &payload, HeaderCheck::kQuiet) !=
        CatalogFileStatus::kOk) {
      if (damaged != nullptr) damaged->Add(paths[i]);
      continue;
    }
    // A face that cannot be read takes no place in the list (a zero record
    // would carry face number 0); the others keep the number of their file.
    face.length = kUserFaceLength;
    face.number = kFirstUserFaceNumber + int(i);
    c.userFaceNumbersInUse[i] = 1;
    const std::string name = GetFileNameFromPath(paths[i]);
    std::memset(face.thumbnailKey, 0, sizeof face.thumbnailKey);
    std::memcpy(face.thumbnailKey, name.data(), std::min(name.size(), sizeof face.thumbnailKey - 1));
    c.faces.push_back(face);
    c.facePayloads.push_back(std::move(payload));
  }
  CheckExpressionVertexFiles(c);
}

void LoadFaceList(ContentCatalog& c) {
  DamagedFileList damaged;
  LoadCatalogList(kKindFace, "data/database/fc_*.dat", c, &damaged);
  LoadUserFaceData(c, &damaged);
  for (const FaceRecord& f : c.faces) {
    ShortContentEntry entry;
    std::memcpy(&entry, &f, sizeof entry);
    SetFaceTableEntry(f.number, entry);
  }
  damaged.ShowAndClear(c.toldDamagedFiles);
}
