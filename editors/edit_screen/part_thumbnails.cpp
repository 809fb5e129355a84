// Part thumbnails and colour-variation pictures: read once per run from the
// part's folder, with the screen's fallback pictures, and kept with the part.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/part_category.h"
#include "engine/character/part_record.h"
#include "engine/character/parts_database.h"
#include "engine/package/data_buffer.h"
#include "engine/package/data_file.h"

namespace EditScreen {
namespace {

constexpr char kFallbackThumbnail[] = "data/ui/__999.bmp";
constexpr char kFallbackColourThumbnail[] = "data/ui/__999_00.bmp";

// Reads a picture file into image; false when it is missing or not a bitmap
// this screen reads (the image is then empty).
bool ReadPicture(const std::string& path, CBmpImage* image) {
  ++State().thumbnailFileReads;
  char* data = nullptr;
  uint32_t size = 0;
  if (LoadDataFile(path.c_str(), &data, &size) != S_OK || !data) return false;
  const bool ok = size <= static_cast<uint32_t>(kMaxSheetFileBytes) && image->LoadFromMemoryCopy(data, static_cast<int>(size)) != 0;
  FreeDataFile(&data);
  if (!ok) image->Clear();
  return ok;
}

// Folder and file number of a part's pictures: a user part uses its user
// folder and the number from its user block.
struct PictureName {
  std::string folder;
  int number;
};
PictureName NameOf(int category, int part) {
  const PartRecord* r = GetPartRecord(0, category, part);
  if (IsPartRecordEmpty(r)) return {GetPartFolderForCategory(category), part};
  const uint8_t* block = GetPartExtraBlock(r);
  const PartUserBlock user = ReadPartUserBlock(block);
  return {GetPartFolder(0, category, block), user.userFlag != 0 ? user.baseNumber : part};
}

// "%s%c_%03d.BMP" and "%s%c_%03d_%02d.BMP".
std::string ThumbnailPath(const PictureName& name, int category) {
  char path[512];
  std::snprintf(path, sizeof path, "%s%c_%03d.BMP", name.folder.c_str(), PartCategoryLetter(category), name.number);
  return path;
}
std::string ColourThumbnailPath(const PictureName& name, int category, int variation) {
  char path[512];
  std::snprintf(path, sizeof path, "%s%c_%03d_%02d.BMP", name.folder.c_str(), PartCategoryLetter(category),
                name.number, variation);
  return path;
}

}  // namespace

PartImages* GetPartImages(int category, int part) {
  if (category < 0 || category >= kListCategoryCount || part < 0 || part >= kListPartNumbers) return nullptr;
  auto& images = State().partImages;
  auto& p = images[static_cast<size_t>(category) * kListPartNumbers + part];
  if (!p) p = std::make_unique<PartImages>();
  return p.get();
}

int LoadPartThumbnail(int slot, int category, int part) {
  PartImages* images = GetPartImages(category, part);
  if (!images) return 2;
  if (images->thumbnail.HasFileImage()) return 1;
  const PictureName name = NameOf(category, part);
  const std::string path = ThumbnailPath(name, category);
  CBmpImage& image = images->thumbnail;
  if (!ReadPicture(path, &image) && !ReadPicture(kFallbackThumbnail, &image)) return 2;
  // The character editor's thumbnail mask gives every thumbnail its alpha (an
  // 8-bit mask replaces only the alpha channel); the costume editor keeps the
  // pictures as they are.
  if (Description().maskThumbnails) image.TransferAll(&State().imageW, 0, 0);
  return 0;
}

int LoadColorThumbnails(int slot, int category, int part, int count) {
  PartImages* images = GetPartImages(category, part);
  if (!images) return 2;
  count = std::clamp(count, 1, kMaxColourThumbnails);
  const PictureName name = NameOf(category, part);
  for (int i = 0; i < count; ++i) {
    CBmpImage& image = images->colours[i];
    if (image.HasFileImage()) continue;
    const std::string path = ColourThumbnailPath(name, category, i);
    if (!ReadPicture(path, &image) && !ReadPicture(kFallbackColourThumbnail, &image)) return 2;
  }
  return 0;
}

}  // namespace EditScreen
