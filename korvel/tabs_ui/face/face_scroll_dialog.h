#pragma once
// CFaceScrollDialog: the face page's list window, every face of the
// catalogue's face table (the built-in faces, then the user faces) as a
// vertically scrolling grid of thumbnails; cell j is face-table entry j and
// its picture the face's own thumbnail BMP. A cell dragged onto a character's
// face row places that face there. Faces have no 3-D preview: a pressed cell
// keeps its picture.
#include "korvel/tabs_ui/shared/thumbnail_grid_page.h"

namespace korvel::tabs_ui {

class CFaceScrollDialog : public ThumbnailGridPage {
  Q_OBJECT

 public:
  explicit CFaceScrollDialog(const tabs::PageServices& services, QWidget* parent = nullptr);

  // count 0 deletes the cells; otherwise one cell for every face of the table.
  void SetFaceCount(int count);
  int FaceCount() const;

  // [SECTION] the drag interface the face row asks
  // The face number of the face-table entry at the dragged index.
  int GetDragItemNo() const override { return GetItemNoByIndex(GetDragIndex()); }
  // The face number kept with the dragged cell when the cells were built.
  int GetDragDataNo() const override;
  int GetItemNoByIndex(int index) const override;
  int GetIndexByItemNo(int itemNo) const override;

 protected:
  int PreviewIndexOf(int cell) const override { return cell; }
  // The characters' face rows take the drop, chosen by the timeline's tab.
  void DropAt(timeline::RowPoint screen) override;
  void BindPreviewToCell(int) override {}
  void LoadTabPreview(int, int) override {}

 private:
  std::vector<int> m_cellNumbers;  // the face number of each cell
};

// The face number of face-table entry index; -1 for -1 or outside the table.
int FaceNumberAt(const ContentCatalog* catalog, int index);

}  // namespace korvel::tabs_ui
