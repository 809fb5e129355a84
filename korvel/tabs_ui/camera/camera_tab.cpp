/*
 * Fills a thumbnail grid with the camera cells of the project's stage, followed by the
 * custom-camera cells, and translates between cells, camera-table indices and item numbers.
 * RebuildCameraTable makes the cell numbering first, then the pictures in the same order, and ends
 * in ShowCategory, which only places cells already built. A change of stage therefore needs a
 * rebuild, while a change of category or of the loaded custom cameras needs only ShowCategory.
 * Without a catalogue the item lookups answer -1.
 */
#include "korvel/tabs_ui/camera/camera_tab.h"

#include <QPainter>

#include "korvel/preview/tab_preview.h"
#include "korvel/resources/tab_bitmap_ids.h"
#include "korvel/tabs/shared/dance_cell_labels.h"
#include "platform/ui/bitmap_resource.h"

namespace korvel::tabs_ui {
namespace {

// The picture under every custom camera's number.
constexpr char kCustomCameraPicture[] = "data/ui/Cam_Cus_00.bmp";
// The custom cells' numbers: digits of glyph run 30, right-aligned at x 172, y 4.
constexpr int kCustomDigitGlyphs = 30;
constexpr int kCustomDigitRight = 172;
constexpr int kCustomDigitTop = 4;

}  // namespace

CCameraTab::CCameraTab(const tabs::PageServices& services, QWidget* parent)
    : ThumbnailGridPage(services, timeline::panel::kCamera, parent) {
  setObjectName(QStringLiteral("CameraTab"));
  m_digitSheet = QPixmap::fromImage(ui::LoadBitmapResource(res::kBmpDigitSheet));
}

const std::vector<struct CameraRecord>* CCameraTab::Cameras() const {
  return m_services.catalog ? &m_services.catalog->cameras : nullptr;
}

int CCameraTab::CustomCameraCount() const {
  return m_services.catalog ? static_cast<int>(m_services.catalog->customCameras.cameras.size()) : 0;
}

QPixmap CCameraTab::CustomCellPicture(const QImage& picture, int k) const {
  // One picture serves every custom cell, so each cell paints on its own copy; digits painted on a
  // shared image would pile up.
  QImage image = picture.copy();
  QPainter painter(&image);
  const int number = k + 1;
  // Always three digits with leading zeros: k = 41 is number 42, which gives 0, 4, 2 and so glyphs
  // 30, 34 and 32.
  const int digits[3] = {number / 100 % 10, number / 10 % 10, number % 10};
  for (int d = 0; d < 3; ++d) {
    const tabs::PanelRect src = tabs::GlyphSourceRect(kCustomDigitGlyphs + digits[d]);
    // The last digit (d = 2) starts one glyph width left of the right edge, the first (d = 0)
    // three widths left of it.
    const int x = kCustomDigitRight - (3 - d) * tabs::kGlyphWidth;
    painter.drawPixmap(QRect(x, kCustomDigitTop, tabs::kGlyphWidth, tabs::kGlyphHeight), m_digitSheet,
                       QRect(src.x, src.y, src.width, src.height));
  }
  painter.end();
  return QPixmap::fromImage(image);
}

int CCameraTab::RebuildCameraTable() {
  const int stage = m_services.editData ? m_services.editData->GetStageNo() : 0;
  m_cells.Build(m_services.catalog ? tabs::CameraListForStage(*m_services.catalog, stage) : std::vector<int>{});
  std::vector<QPixmap> pictures;
  for (int n = 0; n < m_cells.StageCount(); ++n) {
    // Cameras() is null without a catalogue, so this dereference relies on StageCount() being 0
    // for the empty list built above.
    const struct CameraRecord& r = (*Cameras())[static_cast<std::size_t>(m_cells.CellNumber(n))];
    pictures.push_back(QPixmap::fromImage(ThumbnailPicture(r.thumbnail, sizeof r.thumbnail)));
  }
  // The custom cells are built whatever the stage lists, so custom cameras
  // are at hand on a stage without cameras of its own too.
  const QImage custom = ThumbnailPicture(kCustomCameraPicture, sizeof kCustomCameraPicture);
  // Custom cell k lands at StageCount() + k. The pictures must keep the order of the numbers in
  // m_cells, because the same cell index is used for both.
  for (int k = 0; k < tabs::kCustomCameraCells; ++k) pictures.push_back(CustomCellPicture(custom, k));
  BuildCells(pictures);
  ClearSelection();
  ShowCategory(0);
  return 1;
}

int CCameraTab::ShowCategory(int category) {
  ClearSelection();
  m_category = category;
  if (category == tabs::kCustomCameraCategory) ResetTabPreviewState();
  // The custom count is read at each call, so custom cameras loaded or deleted since the last call
  // are counted without a rebuild.
  const tabs::CameraCells::Layout layout =
      Cameras() ? m_cells.PlaceCategory(*Cameras(), category, CustomCameraCount()) : tabs::CameraCells::Layout{};
  PlaceCells(layout.place, layout.pressable, layout.shown);
  return layout.shown;
}

void CCameraTab::ResolveCameraFrames(int cameraSet, const tabs::CameraFrameSource& frames) {
  if (!m_services.catalog) return;
  // The list is taken for the stage the project has now, not from the cells of the last rebuild.
  const int stage = m_services.editData ? m_services.editData->GetStageNo() : 0;
  std::vector<std::string> names;
  tabs::ResolveCameraFrames(*m_services.catalog, tabs::CameraListForStage(*m_services.catalog, stage), cameraSet,
                            frames, &names);
}

int CCameraTab::GetDragItemNo() const {
  const int number = m_cells.CellNumber(GetDragIndex());
  return Cameras() ? tabs::CameraItemNoByIndex(*Cameras(), number) : -1;
}

int CCameraTab::GetItemNoByIndex(int index) const {
  return Cameras() ? tabs::CameraItemNoByIndex(*Cameras(), index) : -1;
}

int CCameraTab::GetIndexByItemNo(int itemNo) const {
  return Cameras() ? tabs::CameraIndexByItemNo(*Cameras(), itemNo) : -1;
}

}  // namespace korvel::tabs_ui
