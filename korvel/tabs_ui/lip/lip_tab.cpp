/*
 * Shows the catalogue's lip items as a grid of draggable thumbnails, where cell, table row and
 * drag index are the same number. ShowLipItems builds and places the cells; the lookup methods
 * turn a row into the item's number and back, and a drop goes to the character's lip row.
 */
#include "korvel/tabs_ui/lip/lip_tab.h"

#include <algorithm>

#include "korvel/catalog/content_catalog.h"

namespace korvel::tabs_ui {
namespace {

// The lip row of a character's panel.
constexpr int kLipLine = 2;

}  // namespace

CLipTab::CLipTab(const tabs::PageServices& services, QWidget* parent)
    : ThumbnailGridPage(services, timeline::panel::kCharacter1, parent) {
  setObjectName(QStringLiteral("LipTab"));
}

int CLipTab::LipCount() const {
  return m_services.catalog ? static_cast<int>(m_services.catalog->lipItems.size()) : 0;
}

void CLipTab::ShowLipItems(int count) {
  // Asking for 40 with 12 records gives 12. Without a catalogue the count becomes 0, which keeps
  // the loop below from dereferencing null.
  count = std::clamp(count, 0, LipCount());
  if (count == 0) {
    // Passing 0 first is also the way to force new pictures, since an unchanged count keeps the
    // built cells.
    DestroyCells();
  } else if (count != GetBuiltCellCount()) {
    std::vector<QPixmap> pictures;
    for (int n = 0; n < count; ++n) {
      const LipItemRecord& lip = m_services.catalog->lipItems[static_cast<std::size_t>(n)];
      pictures.push_back(QPixmap::fromImage(ThumbnailPicture(lip.thumbnail, sizeof lip.thumbnail)));
    }
    BuildCells(pictures);
  }
  std::vector<int> places(static_cast<std::size_t>(GetBuiltCellCount()));
  for (std::size_t n = 0; n < places.size(); ++n) places[n] = static_cast<int>(n);
  PlaceCells(places, std::vector<bool>(places.size(), true), static_cast<int>(places.size()));
}

int CLipTab::GetItemNoByIndex(int index) const {
  if (index < 0 || index >= LipCount()) return -1;
  return m_services.catalog->lipItems[static_cast<std::size_t>(index)].number;
}

int CLipTab::GetIndexByItemNo(int itemNo) const {
  // A LipCount of 0 also covers a null catalogue, so the dereference below is valid.
  if (itemNo == -1 || LipCount() == 0) return -1;
  return FindCatalogRecordIndex(*m_services.catalog, kKindLipItem, itemNo);
}

void CLipTab::DropAt(timeline::RowPoint screen) { DropOnCharacterRow(kLipLine, screen); }

}  // namespace korvel::tabs_ui
