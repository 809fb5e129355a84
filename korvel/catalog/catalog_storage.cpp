/*
 * Moves raw file bytes into the catalogue's typed arrays. A package file is first copied into a
 * vector of its own; once a caller has extracted the record, its kind selects the array that
 * receives it. Faces fill two arrays in step, and clearing a kind has to treat both alike.
 */
#include "korvel/catalog/catalog_storage.h"

#include <cstring>

#include "engine/package/data_file.h"

namespace {

template <class T>
void Append(std::vector<T>& array, const void* record) {
  // Copying into a local T lets the source be a plain byte buffer of any alignment; it must hold
  // at least sizeof(T) bytes.
  T r;
  std::memcpy(&r, record, sizeof r);
  array.push_back(r);
}

}  // namespace

LoadedFile LoadPackageFile(const std::string& name) {
  LoadedFile file;
  char* data = nullptr;
  uint32_t size = 0;
  // On failure ok stays false, which tells an unreadable file from one that is merely empty.
  if (LoadDataFile(name.c_str(), &data, &size) != S_OK) return file;
  // The bytes are copied out before the loader's buffer is released, so the result owns its
  // memory.
  file.bytes.assign(data, data + size);
  FreeDataFile(&data);
  file.ok = true;
  return file;
}

void AppendCatalogRecord(ContentCatalog& c, int kind, const void* record, std::vector<uint8_t> payload) {
  switch (kind) {
    case kKindDanceItem: Append(c.danceItems, record); break;
    case kKindDanceTransition: Append(c.danceTransitions, record); break;
    case kKindDanceTypePivot: Append(c.danceTypePivots, record); break;
    case kKindFace:
      // Both arrays grow together, even for an empty payload, so facePayloads[i] belongs to
      // faces[i].
      Append(c.faces, record);
      c.facePayloads.push_back(std::move(payload));
      break;
    case kKindLipItem: Append(c.lipItems, record); break;
    case kKindEffect: Append(c.effects, record); break;
    case kKindCameraItem: Append(c.cameraItems, record); break;
    case kKindCamera: Append(c.cameras, record); break;
    case kKindInitialPosition: Append(c.initialPositions, record); break;
    case kKindStage: Append(c.stages, record); break;
    case kKindEyePart: Append(c.eyeParts, record); break;
    case kKindEyebrowPart: Append(c.eyebrowParts, record); break;
    case kKindMouthPart: Append(c.mouthParts, record); break;
    // Pivots end up here and are dropped: LoadCatalogList builds them from name and record and
    // appends them itself.
    default: break;
  }
}

void ClearCatalogKind(ContentCatalog& c, int kind) {
  switch (kind) {
    case kKindDanceItem: c.danceItems.clear(); break;
    case kKindDanceTransition: c.danceTransitions.clear(); break;
    case kKindDanceTypePivot: c.danceTypePivots.clear(); break;
    case kKindFace:
      c.faces.clear();
      c.facePayloads.clear();
      break;
    case kKindLipItem: c.lipItems.clear(); break;
    case kKindEffect: c.effects.clear(); break;
    case kKindCameraItem: c.cameraItems.clear(); break;
    case kKindCamera: c.cameras.clear(); break;
    case kKindInitialPosition: c.initialPositions.clear(); break;
    case kKindStage: c.stages.clear(); break;
    case kKindEyePart: c.eyeParts.clear(); break;
    case kKindEyebrowPart: c.eyebrowParts.clear(); break;
    case kKindMouthPart: c.mouthParts.clear(); break;
    case kKindDancePivot: c.dancePivots.clear(); break;
    default: break;
  }
}
