#pragma once
// Project files (.edf) as whole files: the payload inside the save container,
// with its timeline block. Reading takes the whole file apart into a
// ProjectFileImage, every layer checked (container, payload, block, missing
// content), before the caller changes anything of the open project; writing
// goes through a temporary file beside the target, so a failed save leaves
// the previous file as it was.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvel/catalog/catalog_records.h"
#include "korvel/timeline/files/project_payload.h"
#include "korvel/timeline/files/timeline_block.h"

struct ContentCatalog;
struct CustomCameraTable;

namespace korvel::timeline {

// The faces of the content catalogue, as the timeline block stores them: by
// the name of the first record with the number, found again by exact name.
class CatalogFaceNames : public BlockFaceCatalog {
 public:
  explicit CatalogFaceNames(const ContentCatalog* catalog) : m_catalog(catalog) {}
  std::string FaceName(int faceNumber) const override;
  int FindFaceByName(std::string_view name) const override;

 private:
  const ContentCatalog* m_catalog;
};

// What reading a project needs of the installation.
struct ProjectReadContext {
  const BlockFaceCatalog* faces = nullptr;
  // The current user-item table (user dance numbers), null for none.
  const UserItemEntry* userItems = nullptr;
  int userItemCount = 0;
  const CustomCameraTable* customCameras = nullptr;
};

// A project file taken apart and checked.
struct ProjectFileImage {
  ProjectPayload payload;          // its timelineBlock bytes are released once decoded
  TimelineBlock block;             // user dances remapped, missing content flagged
  std::vector<std::string> warnings;  // missing content, UTF-8, in the order to show
  std::vector<uint8_t> idData;     // the file's identity block
};

// Why a read was refused: the text to show (UTF-8) and whether the box takes
// the file's path as its caption (a file that is not a project, or of another
// version) or the program's title; for the plain read failure, what is wrong
// with the file (missing, unreadable, of another kind, damaged), to show
// beneath the text with the file's path.
struct ProjectReadError {
  std::string textUtf8;
  bool captionIsPath = false;
  std::string reasonUtf8;
};

// Takes a payload apart (the bytes after the container's identity block).
// Versions 128 and 129; others are refused with the version message.
bool DecodeProjectFile(std::span<const uint8_t> payloadBytes, const ProjectReadContext& context,
                       ProjectFileImage& image, ProjectReadError& error);

// Reads the container at the path (CP932) and takes its payload apart.
bool ReadProjectFile(const std::string& pathCp932, const ProjectReadContext& context, ProjectFileImage& image,
                     ProjectReadError& error);

// [SECTION] item-box files (.idf)
// The payload: the magic, version 129 (the only one read), 1008 zero bytes,
// then the item-box block.
inline constexpr std::size_t kItemBoxHeadBytes = 1020;

bool EncodeItemBoxPayload(const ItemBoxBlock& block, const BlockFaceCatalog& faces, std::vector<uint8_t>& out,
                          std::string& error);
bool DecodeItemBoxPayload(std::span<const uint8_t> payloadBytes, const BlockFaceCatalog& faces, ItemBoxBlock& block,
                          ProjectReadError& error);
// Reads the container at the path; the file's identity block is read aside
// and not handed out: an item box does not change the project's history.
bool ReadItemBoxFile(const std::string& pathCp932, const BlockFaceCatalog& faces, ItemBoxBlock& block,
                     ProjectReadError& error);

// Writes a payload in a kind-3 container at the path. idData is the identity
// block (kIdDataBytes): it gets this save's record only when the file was
// written. False when the file could not be written; the previous file stays.
bool WriteEditDataFile(const std::string& pathCp932, std::span<const uint8_t> payload, uint8_t* idData);

}  // namespace korvel::timeline
