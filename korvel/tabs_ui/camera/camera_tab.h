#pragma once
// CCameraTab: page 4 of the side panel, the cameras of the project's stage
// and the user's custom cameras as a grid of thumbnails, one category at a
// time. Dragging a cell onto a camera row of the timeline places the camera
// move there; while a cell is pressed the move plays live in 3-D inside it.
// The 256 custom-camera cells, labelled 001..256, exist on every stage; the
// CUSTOM CAMERA category shows as many as are loaded.
#include <QPixmap>
#include <vector>

#include "korvel/tabs/camera/camera_page_model.h"
#include "korvel/tabs_ui/shared/thumbnail_grid_page.h"

namespace korvel::tabs_ui {

class CCameraTab : public ThumbnailGridPage {
  Q_OBJECT

 public:
  explicit CCameraTab(const tabs::PageServices& services, QWidget* parent = nullptr);

  // Rebuilds the cells for the project's current stage and shows category 0;
  // returns 1.
  int RebuildCameraTable();
  // Lays out the cells of a category and sets the scroll range; returns how
  // many it shows.
  int ShowCategory(int category);
  int GetCategory() const { return m_category; }
  // The eye and target points of the stage's cameras from the frames of the
  // stage's camera mesh (while it is in the camera slot).
  void ResolveCameraFrames(int cameraSet, const tabs::CameraFrameSource& frames);

  // The number of stage camera cells.
  int GetCellCount() const { return m_cells.StageCount(); }
  // The number stored with cell n (camera-table index or 10000 + k), -1 outside.
  int GetCellItemNo(int cell) const { return m_cells.CellNumber(cell); }
  const tabs::CameraCells& Cells() const { return m_cells; }

  // [SECTION] the drag interface the rows ask
  int GetDragItemNo() const override;
  int GetDragDataNo() const override { return m_cells.CellNumber(GetDragIndex()); }
  int GetItemNoByIndex(int index) const override;
  int GetIndexByItemNo(int itemNo) const override;

 protected:
  int PreviewIndexOf(int cell) const override { return m_cells.CellNumber(cell); }

 private:
  const std::vector<struct CameraRecord>* Cameras() const;
  int CustomCameraCount() const;
  // Custom cell k: the custom-camera picture (read once per rebuild) with k + 1 in digits.
  QPixmap CustomCellPicture(const QImage& picture, int k) const;

  tabs::CameraCells m_cells;
  QPixmap m_digitSheet;
  int m_category = 0;
};

}  // namespace korvel::tabs_ui
