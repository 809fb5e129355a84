/*
 * Moves project and item-box data between save containers on disk and checked memory images. A
 * project read passes through layers that each stop at the first refusal: the container yields
 * payload and identity bytes, the payload decoder splits off the timeline block, a block decoder
 * picked by version turns that into items, and missing content is marked last. Results are built
 * in locals and handed over at the end, so a refused project leaves the caller's image as it was.
 * Writing passes ready payload bytes to the container writer and updates the identity block only
 * on success.
 */
#include "korvel/timeline/files/project_file.h"

#include <cstring>

#include "engine/package/data_file_trouble.h"
#include "engine/limits.h"
#include "engine/package/data_buffer.h"
#include "engine/package/tv_data.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/timeline/files/content_remap.h"
#include "korvel/timeline/files/missing_content.h"
#include "korvel/timeline/files/timeline_block_old.h"

namespace korvel::timeline {

namespace {

// A name may fill its whole array with no terminator, so the length is capped at N. The view
// points into the record and must not outlive it.
template <std::size_t N>
std::string_view Text(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// Stored for a face number that has no record. On reading it resolves to -1 unless a catalogue
// face bears this very name.
constexpr const char* kNoFaceName = "NoData";

}  // namespace

// The first record with the number wins. A null catalogue skips the search, so each number gets
// the fallback name.
std::string CatalogFaceNames::FaceName(int faceNumber) const {
  if (m_catalog != nullptr) {
    for (const FaceRecord& face : m_catalog->faces) {
      if (face.number == faceNumber) return std::string(Text(face.name));
    }
  }
  return kNoFaceName;
}

// Compares bytes exactly, case included, and the first match wins. A null catalogue finds nothing
// and gives -1.
int CatalogFaceNames::FindFaceByName(std::string_view name) const {
  if (m_catalog != nullptr) {
    for (const FaceRecord& face : m_catalog->faces) {
      if (Text(face.name) == name) return face.number;
    }
  }
  return -1;
}

bool DecodeProjectFile(std::span<const uint8_t> payloadBytes, const ProjectReadContext& context,
                       ProjectFileImage& image, ProjectReadError& error) {
  ProjectFileImage read;
  std::string message;
  if (!DecodeProjectPayload(payloadBytes, read.payload, message)) {
    error.textUtf8 = message;
    // Only a file that is a project of this program's versions gets the plain read failure.
    error.captionIsPath = message != kProjectUnreadableUtf8;
    if (!error.captionIsPath) error.reasonUtf8 = kMsgFileDamaged;
    return false;
  }
  ContentRemapTable remap;
  remap.SetRemapTable(read.payload.userItems);  // empty in version 128: nothing is remapped
  const auto remapDance = [&](int32_t n) { return remap.RemapContentId(n, context.userItems, context.userItemCount); };
  static const CatalogFaceNames kNoFaces(nullptr);
  const BlockFaceCatalog& faces = context.faces ? *context.faces : kNoFaces;
  std::size_t consumed = 0;
  // The version 127 decoder also needs the tempo, as its times are in beats. It gets no remap
  // function, since that version carries no user-item table.
  const bool decoded =
      read.payload.version == kProjectVersionInBeats
          ? DecodeOldTimelineBlock(read.payload.timelineBlock, faces, read.payload.settings.tempo, read.block,
                                   consumed, message)
          : DecodeTimelineBlock(read.payload.timelineBlock, faces, read.block, consumed, message, remapDance);
  if (!decoded) {
    // The decoder's own message, such as a count out of range, is dropped here in favour of the
    // general text.
    error.textUtf8 = kProjectUnreadableUtf8;
    error.captionIsPath = false;
    error.reasonUtf8 = kMsgFileDamaged;
    return false;
  }
  read.payload.timelineBlock = {};
  read.warnings = MarkMissingContent(read.block, context.customCameras);
  image = std::move(read);
  return true;
}

namespace {

// The container's payload at the path, or false with the read failure.
bool ReadContainer(const std::string& pathCp932, std::vector<uint8_t>& bytes, std::vector<uint8_t>& idData,
                   ProjectReadError& error) {
  idData.assign(kIdDataBytes, 0);
  char* payload = nullptr;
  uint32_t size = 0;
  // The reader allocates the payload, which must go back through FreeBuffer once its bytes are
  // copied.
  if (ReadTvData(&payload, &size, idData.data(), nullptr, pathCp932.c_str()) != S_OK) {
    error.textUtf8 = kProjectUnreadableUtf8;
    error.captionIsPath = false;
    // The container reader answers failure alone; a second look says why.
    error.reasonUtf8 =
        DataFileTroubleText(DiagnoseDataFile(pathCp932.c_str(), kTvKindEditData), kTvKindEditData);
    return false;
  }
  bytes.assign(payload, payload + size);
  FreeBuffer(payload);
  return true;
}

}  // namespace

bool ReadProjectFile(const std::string& pathCp932, const ProjectReadContext& context, ProjectFileImage& image,
                     ProjectReadError& error) {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> idData;
  if (!ReadContainer(pathCp932, bytes, idData, error)) return false;
  if (!DecodeProjectFile(bytes, context, image, error)) return false;
  // Must follow the decode, which replaces the whole image and would wipe an identity block set
  // earlier.
  image.idData = std::move(idData);
  return true;
}

bool EncodeItemBoxPayload(const ItemBoxBlock& block, const BlockFaceCatalog& faces, std::vector<uint8_t>& out,
                          std::string& error) {
  // Zero-filled first, so bytes 12 to 1019 stay zero after the magic takes 0 to 7 and the version
  // 8 to 11.
  std::vector<uint8_t> bytes(kItemBoxHeadBytes, 0);
  std::memcpy(bytes.data(), kEditDataMagic, sizeof kEditDataMagic);
  std::memcpy(bytes.data() + sizeof kEditDataMagic, &kProjectFileVersion, sizeof kProjectFileVersion);
  if (!EncodeItemBoxBlock(block, faces, bytes, error)) return false;
  out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

bool DecodeItemBoxPayload(std::span<const uint8_t> payloadBytes, const BlockFaceCatalog& faces, ItemBoxBlock& block,
                          ProjectReadError& error) {
  error.captionIsPath = true;
  int32_t version = 0;
  if (payloadBytes.size() < sizeof kEditDataMagic + sizeof version ||
      std::memcmp(payloadBytes.data(), kEditDataMagic, 4) != 0) {
    error.textUtf8 = kNotEditDataUtf8;
    return false;
  }
  std::memcpy(&version, payloadBytes.data() + sizeof kEditDataMagic, sizeof version);
  if (version != kProjectFileVersion) {
    error.textUtf8 = EditDataVersionMessage(version);
    return false;
  }
  // From here on the file is known to be an item box of the right version, so later refusals are
  // plain read failures.
  error.captionIsPath = false;
  std::size_t consumed = 0;
  std::string reason;
  // A payload of 12 to 1019 bytes passes the version test but stops here, before subspan could
  // start past its end.
  if (payloadBytes.size() < kItemBoxHeadBytes ||
      !DecodeItemBoxBlock(payloadBytes.subspan(kItemBoxHeadBytes), faces, block, consumed, reason)) {
    error.textUtf8 = kProjectUnreadableUtf8;
    error.reasonUtf8 = kMsgFileDamaged;
    return false;
  }
  return true;
}

bool ReadItemBoxFile(const std::string& pathCp932, const BlockFaceCatalog& faces, ItemBoxBlock& block,
                     ProjectReadError& error) {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> idData;
  if (!ReadContainer(pathCp932, bytes, idData, error)) return false;
  return DecodeItemBoxPayload(bytes, faces, block, error);
}

bool WriteEditDataFile(const std::string& pathCp932, std::span<const uint8_t> payload, uint8_t* idData) {
  // The container writer takes the length as an int32, so a larger payload is refused rather than
  // cut by the cast.
  if (payload.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  // The writer adds this save's record to the block it is given; the project
  // keeps it only once the file is really written.
  std::vector<uint8_t> block(idData, idData + kIdDataBytes);
  if (WriteTvData(payload.data(), static_cast<int32_t>(payload.size()), block.data(), kTvKindEditData,
                  pathCp932.c_str()) != S_OK) {
    return false;
  }
  std::memcpy(idData, block.data(), kIdDataBytes);
  return true;
}

}  // namespace korvel::timeline
