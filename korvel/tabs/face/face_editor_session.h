#pragma once
// The face editor's hold on the engine while its window is open: the engine
// runs at 60 frames per second, the face preview (window slot 1, mesh slots
// 138..141) shows eye, eyebrow and mouth part 10 merged into one face, blended
// by the editor's own morph table and preview face, and lights 0 and 1 are the
// editor's. The preview aims the engine's camera at the face every frame;
// closing puts the camera back with the rest, so that the main preview looks
// where it looked before. Headless; the window that
// shows slot 1 registers itself (RegisterThumbnailWindowCallbacks).
//
// User-interface thread only, between frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/character/part_record.h"
#include "engine/view/camera.h"
#include "korvel/catalog/user_face_file.h"
#include "korvel/tabs/face/face_editor_model.h"
#include "platform/gfx/image.h"
#include "platform/gfx/types.h"

class CharacterRecord;
class MorphTable;

namespace korvel::tabs {

// The parts the preview face is made of, and the frame rate it runs at.
inline constexpr int kFaceEditorPartNumber = 10;
inline constexpr int kFaceEditorFrameRate = 60;
// The face editor's thumbnail of a face: 174 x 117 pixels.
inline constexpr int kFaceThumbnailWidth = 174;
inline constexpr int kFaceThumbnailHeight = 117;
// The lights the editor saves and gives back.
inline constexpr int kFaceEditorSavedLights = 5;

class FaceEditorSession {
 public:
  // Remembers the frame rate and sets 60; makes the morph table and the
  // preview face (worn parts 10, all expressions 0) and hands both to the
  // face preview.
  FaceEditorSession();
  // The face preview's data off, its slots freed and slot 1's window and
  // callbacks cleared; the frame rate, lights 0..4 and the camera as they were.
  ~FaceEditorSession();
  FaceEditorSession(const FaceEditorSession&) = delete;
  FaceEditorSession& operator=(const FaceEditorSession&) = delete;

  // Reads the eye's look record "data/eye/D_010_V.XOJ", loads the expression
  // sets of eye, eyebrow and mouth part 10, builds the preview model from the
  // four part records, and sets the editor's two lights. False when the
  // preview has no face (a missing record or model); the editor works on
  // without one.
  bool LoadPreviewModel();

  // A part picked in strip `part` (0 eye, 1 eyebrow, 2 mouth; -1: none), see
  // PickFacePart; the preview starts its blend.
  void PickPart(int part, int selected, const FacePartLists& lists);
  // A face file's bytes shown (see ApplyFaceFileToPreview); false, with the
  // preview unchanged, for bytes that are no usable face file.
  bool ApplyFaceFile(const uint8_t* image, std::size_t size, const FacePartLists& lists);

  // The face as it would be saved: the current expressions and whether any
  // of them is a quick part.
  UserFaceParts CurrentFace(const FacePartLists& lists) const;
  const FacePreviewParts& Parts() const { return m_parts; }
  // The face record last loaded into the preview.
  const FaceRecord& CurrentRecord() const { return m_record; }
  void SetCurrentRecord(const FaceRecord& record) { m_record = record; }
  CharacterRecord* PreviewFace() const { return m_face.get(); }

  // The face preview's picture: slot 1's back buffer scaled down to the
  // thumbnail size (see ScaledBmpOf), as a whole 24-bit BMP file; empty when
  // the slot has no back buffer.
  std::vector<uint8_t> PreviewThumbnailBmp() const;

 private:
  // The preview face's expressions and weights from m_parts, and the blend's length.
  void WritePreviewFace();
  // The weights the preview's blend has reached, into m_parts.
  void ReadWeights();

  double m_frameRate = 0.0;
  gfx::Light m_lights[kFaceEditorSavedLights]{};
  CameraState m_camera{};
  std::unique_ptr<MorphTable> m_morphs;
  std::unique_ptr<CharacterRecord> m_face;
  // Eye, eyebrow, mouth and the eye's look part.
  PartRecord m_partRecords[4];
  FacePreviewParts m_parts;
  FaceRecord m_record{};
};

// The middle of a read-back picture in the proportions of width x height,
// scaled to that size by area averaging, as a whole 24-bit BMP file; empty
// for an empty picture or size.
std::vector<uint8_t> ScaledBmpOf(const gfx::Image& picture, int width, int height);

}  // namespace korvel::tabs
