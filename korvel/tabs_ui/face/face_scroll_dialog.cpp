/*
 * Shows the catalogue's face table as draggable thumbnails and translates between cells, table
 * indices and face numbers. SetFaceCount builds the grid through the base page and keeps each
 * cell's number in m_cellNumbers. A drag can then be answered from the live table or from those
 * kept numbers, and a drop goes to the character's face row.
 */
#include "korvel/tabs_ui/face/face_scroll_dialog.h"

#include <algorithm>

namespace korvel::tabs_ui {
namespace {

// The face row of a character's panel.
constexpr int kFaceLine = 1;

}  // namespace

// The range is tested on the signed index, before the cast: -1 would otherwise become a huge
// size_t.
int FaceNumberAt(const ContentCatalog* catalog, int index) {
  if (catalog == nullptr || index < 0 || index >= static_cast<int>(catalog->faces.size())) return -1;
  return catalog->faces[static_cast<std::size_t>(index)].number;
}

CFaceScrollDialog::CFaceScrollDialog(const tabs::PageServices& services, QWidget* parent)
    : ThumbnailGridPage(services, timeline::panel::kCharacter1, parent) {
  setObjectName(QStringLiteral("FaceScrollDialog"));
}

int CFaceScrollDialog::FaceCount() const {
  return m_services.catalog ? static_cast<int>(m_services.catalog->faces.size()) : 0;
}

void CFaceScrollDialog::SetFaceCount(int count) {
  // Cleared on both paths, so a number does not outlive its cell.
  m_cellNumbers.clear();
  if (count == 0 || FaceCount() == 0) {
    DestroyCells();
  } else {
    const ContentCatalog& catalog = *m_services.catalog;
    std::vector<QPixmap> pictures;
    for (std::size_t j = 0; j < catalog.faces.size(); ++j) {
      // The payload list may be shorter than the face table: with 5 faces and 3 payloads, cells 3
      // and 4 get the picture made from an empty buffer, and cell and table indices still match.
      const std::vector<uint8_t>* bmp = j < catalog.facePayloads.size() ? &catalog.facePayloads[j] : nullptr;
      pictures.push_back(QPixmap::fromImage(ThumbnailPictureFromMemory(bmp ? *bmp : std::vector<uint8_t>())));
      m_cellNumbers.push_back(catalog.faces[j].number);
    }
    BuildCells(pictures);
  }
  std::vector<int> places(static_cast<std::size_t>(GetBuiltCellCount()));
  for (std::size_t n = 0; n < places.size(); ++n) places[n] = static_cast<int>(n);
  PlaceCells(places, std::vector<bool>(places.size(), true), static_cast<int>(places.size()));
}

int CFaceScrollDialog::GetDragDataNo() const {
  const int cell = GetDragIndex();
  if (cell < 0 || cell >= static_cast<int>(m_cellNumbers.size())) return -1;
  return m_cellNumbers[static_cast<std::size_t>(cell)];
}

int CFaceScrollDialog::GetItemNoByIndex(int index) const { return FaceNumberAt(m_services.catalog, index); }

int CFaceScrollDialog::GetIndexByItemNo(int itemNo) const {
  return m_services.catalog ? FindFaceIndexById(m_services.catalog->faces, itemNo) : -1;
}

void CFaceScrollDialog::DropAt(timeline::RowPoint screen) { DropOnCharacterRow(kFaceLine, screen); }

}  // namespace korvel::tabs_ui
