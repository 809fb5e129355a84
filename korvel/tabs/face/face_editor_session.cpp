/*
 * Runs the face preview while the editor is open and hands the engine back afterwards. The
 * constructor saves the frame rate, light records and camera and lends the engine the morph table
 * and preview face; the destructor restores what was saved and withdraws the loan.
 * LoadPreviewModel builds the model and sets two lights. Picks and face files take the same path:
 * ReadWeights pulls the blend's progress into m_parts, a helper changes m_parts, and
 * WritePreviewFace pushes the result back into the preview face.
 */
#include "korvel/tabs/face/face_editor_session.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/part_category.h"
#include "engine/character/parts_database.h"
#include "engine/graphics/device.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/parts/face_part_state.h"
#include "engine/model/parts/morph_table.h"
#include "engine/package/data_file.h"
#include "engine/util/bmp_image.h"
#include "engine/util/frame_timer.h"
#include "engine/view/lights.h"
#include "korvel/preview/tab_preview.h"
#include "platform/gfx/device.h"
#include "platform/gfx/swap_chain.h"

namespace korvel::tabs {
namespace {

// The categories of the three parts, in the editor's order (eye, eyebrow, mouth).
constexpr int kPartCategories[3] = {3, 5, 6};
constexpr int kEyeCategory = 3;
// The face preview's window slot.
constexpr int kFacePreviewSlot = 1;
// The face slot's word that says the slot is worn.
constexpr int32_t kFaceSlotPresent = 1;
// The editor's two lights: towards the face from the upper right and the lower left.
constexpr float kLightDirections[2][3] = {{1.0f, 1.0f, 2.0f}, {-1.0f, -1.0f, 2.0f}};

// "data/eye/D_010_V.XOJ": the eye's look part of the editor's eye.
std::string LookRecordPath() {
  char name[64];
  std::snprintf(name, sizeof name, "%s%c_%03d%s.XOJ", "data/eye/", PartCategoryLetter(kEyeCategory),
                kFaceEditorPartNumber, "_V");
  return name;
}

// A copy of a record's header alone (its vertex data stays with the original).
void CopyHeader(const PartRecord* from, PartRecord& to) {
  to.Clear();
  if (from == nullptr) return;
  std::memcpy(to.Data(), from->Data(), part::kRecordBytes);
  // The copied header still carries the original's data size; zero makes it match a copy that has
  // no vertex data.
  to.SetInt32At(part::kDataSize, 0);
}

}  // namespace

FaceEditorSession::FaceEditorSession()
    : m_frameRate(GetFrameRate()), m_morphs(std::make_unique<MorphTable>()), m_face(std::make_unique<CharacterRecord>()) {
  InitFrameTimer(kFaceEditorFrameRate);
  for (int n = 0; n < kFaceEditorSavedLights; ++n) GetLightRecord(n, &m_lights[n]);
  GetCameraState(&m_camera);
  const std::size_t slot = chr::FaceSlot(0);
  m_face->SetInt32At(slot, kFaceSlotPresent);
  for (int category : kPartCategories)
    m_face->SetInt32At(slot + chr::FaceSlotPartOffset(category), kFaceEditorPartNumber);
  // The engine gets bare pointers while the session keeps ownership, so the destructor has to
  // withdraw them.
  SetFacePreviewData(m_morphs.get(), m_face.get());
}

FaceEditorSession::~FaceEditorSession() {
  ClearTabPreview();
  SetViewRenderCallback(kFacePreviewSlot, nullptr, nullptr);
  // The saved rate is a double and the timer takes an integer, so it is rounded and not cut: 59.94
  // gives 60, not 59.
  InitFrameTimer(static_cast<int32_t>(std::lround(m_frameRate)));
  for (int n = 0; n < kFaceEditorSavedLights; ++n) {
    SetLightRecord(n, &m_lights[n]);
    ApplyLight(n);
  }
  SetCameraD(m_camera);
  // This must stay in the destructor's body: m_morphs and m_face are freed right after it, and the
  // engine would be left with dangling pointers.
  SetFacePreviewData(nullptr, nullptr);
}

bool FaceEditorSession::LoadPreviewModel() {
  m_partRecords[3].Clear();
  const bool look = ReadDataFileExact(LookRecordPath().c_str(), m_partRecords[3].Data(), part::kRecordBytes) == S_OK;
  if (!look) m_partRecords[3].Clear();
  m_partRecords[3].SetInt32At(part::kDataSize, 0);
  for (int category : kPartCategories) LoadPartMorphsInto(m_morphs.get(), category, kFaceEditorPartNumber);
  for (int p = 0; p < 3; ++p)
    CopyHeader(GetPartRecord(0, kPartCategories[p], kFaceEditorPartNumber), m_partRecords[p]);
  LoadFacePreview(0, 1, m_partRecords);
  for (int n = 0; n < 2; ++n) {
    SetDirectionalLight(static_cast<uint32_t>(n), kLightDirections[n][0], kLightDirections[n][1],
                        kLightDirections[n][2]);
    ApplyLight(n);
  }
  // The outcome is judged by the preview's state alone; a failed look read or a missing part
  // record does not stop the steps above.
  return GetTabPreviewView().state == kTabPreviewFace;
}

void FaceEditorSession::PickPart(int part, int selected, const FacePartLists& lists) {
  // The weights are read before the pick because m_parts still holds the ones last written, and
  // writing those back would make a running blend jump. With 0.0 written and 0.6 reached by now,
  // the face would snap back to 0.0.
  ReadWeights();
  PickFacePart(m_parts, part, selected, lists);
  WritePreviewFace();
}

bool FaceEditorSession::ApplyFaceFile(const uint8_t* image, std::size_t size, const FacePartLists& lists) {
  ReadWeights();
  // A refused file returns before WritePreviewFace, so the preview face keeps its expressions;
  // m_parts has by then taken over the weights reached.
  if (!ApplyFaceFileToPreview(m_parts, m_record, image, size, lists)) return false;
  WritePreviewFace();
  return true;
}

UserFaceParts FaceEditorSession::CurrentFace(const FacePartLists& lists) const {
  UserFaceParts face;
  face.eye = m_parts.current[0];
  face.eyebrow = m_parts.current[1];
  face.mouth = m_parts.current[2];
  for (int p = 0; p < 3; ++p)
    face.quick = face.quick || (lists[p] && IsQuickPart(m_parts.current[p], *lists[p]));
  return face;
}

// The weights are indexed through kFaceWeightOfPart and not by part number; ReadWeights uses the
// same mapping, and the two must change together.
void FaceEditorSession::WritePreviewFace() {
  FacePartState state(m_face.get());
  for (int p = 0; p < 3; ++p) {
    state.SetPrevious(kPartCategories[p], m_parts.previous[p]);
    state.SetCurrent(kPartCategories[p], m_parts.current[p]);
    state.SetWeight(kPartCategories[p], m_parts.weights[static_cast<std::size_t>(kFaceWeightOfPart[p])]);
  }
  SetFacePreviewBlendTime(m_parts.blendSeconds);
}

void FaceEditorSession::ReadWeights() {
  const FacePartState state(m_face.get());
  for (int p = 0; p < 3; ++p)
    m_parts.weights[static_cast<std::size_t>(kFaceWeightOfPart[p])] = state.Weight(kPartCategories[p]);
}

std::vector<uint8_t> FaceEditorSession::PreviewThumbnailBmp() const {
  gfx::Device* device = GetD3DDevice();
  gfx::SwapChain* chain = GetViewSwapChain(kFacePreviewSlot);
  gfx::Surface* back = nullptr;
  if (!device || !chain || gfx::Failed(chain->GetBackBuffer(0, &back)) || !back) return {};
  gfx::Image picture;
  const bool read = !gfx::Failed(device->ReadSurface(back, &picture));
  // Gives back the reference GetBackBuffer handed out, whether or not the read worked.
  back->Release();
  return read ? ScaledBmpOf(picture, kFaceThumbnailWidth, kFaceThumbnailHeight) : std::vector<uint8_t>{};
}

std::vector<uint8_t> ScaledBmpOf(const gfx::Image& picture, int width, int height) {
  if (picture.Empty() || width <= 0 || height <= 0) return {};
  const int w = static_cast<int>(picture.width), h = static_cast<int>(picture.height);
  // A BMP keeps its rows from the bottom up.
  std::vector<uint8_t> rows(picture.bgra.size());
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(rows.data() + static_cast<std::size_t>(h - 1 - y) * stride, picture.Row(static_cast<uint32_t>(y)),
                stride);
  CBmpImage source;
  if (!source.Create(w, h, 32, nullptr, 0, rows.data())) return {};
  // The middle of the picture in the thumbnail's proportions, so that the
  // face is not squeezed (the preview is wider than a thumbnail).
  int cropWidth = w, cropHeight = h;
  // Cross-multiplying compares the proportions without fractions, in 64 bits so that large
  // pictures do not overflow. For 640 x 360 and a 174 x 117 thumbnail, 74880 > 62640, so the width
  // is cut to 62640 / 117 = 535 and the crop starts at x = 52. The lower bound of 1 keeps a very
  // narrow or flat picture from giving an empty crop.
  if (static_cast<int64_t>(w) * height > static_cast<int64_t>(h) * width)
    cropWidth = std::max(1, static_cast<int>(static_cast<int64_t>(h) * width / height));
  else
    cropHeight = std::max(1, static_cast<int>(static_cast<int64_t>(w) * height / width));
  const std::unique_ptr<CBmpImage> middle =
      source.CreateSubImage((w - cropWidth) / 2, (h - cropHeight) / 2, cropWidth, cropHeight);
  const std::unique_ptr<CBmpImage> scaled = middle ? middle->CreateScaled(width, height) : nullptr;
  CBmpImage out;
  if (!scaled || !out.Create(width, height, 24) || !out.TransferAll(scaled.get(), 0, 0)) return {};
  return std::vector<uint8_t>(out.FileImage(), out.FileImage() + out.FileImageSize());
}

}  // namespace korvel::tabs
