#include "korvel/timeline/rows/item_drawing.h"

#include <cstring>

#include "engine/util/path_names.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/resources/bitmap_ids.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

namespace {

// top, edge, height, body width, thumbnail, thumbnail picture, trim bodies.
constexpr ItemBoxGeometry kGeometries[] = {
    {3, 6, 35, 106, 35, 35, 4, true},   // dance
    {4, 6, 35, 108, 32, 35, 1, false},  // face
    {9, 6, 24, 103, 24, 37, 1, false},  // lip
    {9, 5, 24, 104, 0, 0, 0, false},    // effect
    {3, 6, 35, 155, 0, 0, 0, true},     // camera
    {9, 6, 24, 103, 0, 0, 0, false},    // text
    {9, 6, 24, 103, 0, 0, 0, false},    // event
};
constexpr int kGeometryCount = static_cast<int>(sizeof kGeometries / sizeof kGeometries[0]);

// The group of a state in the item picture table: lip contents have a group
// of three states each.
int PictureGroup(int kind, int state, int contentIndex) {
  if (kind != kKindLip) return state;
  const int content = contentIndex >= 0 && contentIndex < korvel::res::kLipContentPictures ? contentIndex : 0;
  return state + 3 * content;
}

// A catalogue text field as a string (it may fill its field without a zero).
std::string FieldText(const CatalogText& text) { return std::string(text, strnlen(text, sizeof text)); }

template <typename Records>
const typename Records::value_type* RecordAt(const Records& records, int index) {
  return index >= 0 && index < static_cast<int>(records.size()) ? &records[static_cast<size_t>(index)] : nullptr;
}

// The catalogue's name of the content at index, or nothing.
std::optional<std::string> CatalogName(const ContentCatalog& catalog, int kind, int index) {
  switch (kind) {
    case kKindDance:
      if (const auto* r = RecordAt(catalog.danceItems, index)) return FieldText(r->name);
      break;
    case kKindFace:
      if (const auto* r = RecordAt(catalog.faces, index)) return FieldText(r->name);
      break;
    case kKindEffect:
      if (const auto* r = RecordAt(catalog.effects, index)) return FieldText(r->name);
      break;
    case kKindCamera:
      if (const auto* r = RecordAt(catalog.cameras, index)) return FieldText(r->name);
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

const ItemBoxGeometry* ItemBoxGeometryOf(int kind) {
  return kind >= 0 && kind < kGeometryCount ? &kGeometries[kind] : nullptr;
}

int DrawnKindOf(int rowKind, const DragItem& item) { return rowKind == kKindItemBox ? item.m_Kind : rowKind; }

int ItemDrawState(const DragItem& item) {
  if (item.m_Selected) return 2;
  return item.m_Hover ? 1 : 0;
}

int TrimStateOf(const DragItem& item) {
  return (item.m_TrimIn != 0 ? 1 : 0) | (item.m_TrimOut != 0 ? 2 : 0);
}

ItemPictureRef BodyPictureOf(int kind, const DragItem& item, int state, int contentIndex) {
  const ItemBoxGeometry* geometry = ItemBoxGeometryOf(kind);
  const int picture = geometry && geometry->bodyByTrim ? TrimStateOf(item) : 0;
  return {kind, PictureGroup(kind, state, contentIndex), picture};
}

std::optional<ItemPictureRef> ThumbnailPictureOf(int kind, int state, int contentIndex) {
  const ItemBoxGeometry* geometry = ItemBoxGeometryOf(kind);
  if (geometry == nullptr || geometry->thumbnailWidth == 0) return std::nullopt;
  return ItemPictureRef{kind, PictureGroup(kind, state, contentIndex), geometry->thumbnailPicture};
}

ItemLabel ChooseItemLabel(const CCusCtrlTimeline& row, const DragItem& item, int kind) {
  ItemLabel label;
  label.contentIndex = row.ContentIndexOf(item.m_ContentId, kind);
  // Text and event kinds have no catalogue index (they answer -kind).
  const bool found = label.contentIndex >= 0;
  const ContentCatalog* catalog = row.GetHost().Catalog();
  if (kind == kKindText && item.m_Text) {
    label.text = item.m_Text->m_String;
  } else if (!found || catalog == nullptr) {
    label.text = item.m_Name;
  } else if (kind == kKindLip) {
    label.text.clear();
  } else if (kind == kKindCamera && item.m_ContentId >= kCustomCameraBase) {
    label.text = item.m_Name;
  } else if (std::optional<std::string> name = CatalogName(*catalog, kind, label.contentIndex)) {
    label.text = *name;
  } else {
    label.text = item.m_Name;
  }
  if (!found && kind != kKindText && kind != kKindEvent) label.contentIndex = -1;
  if (item.m_Flags & item_flags::kContentMissing) label.contentIndex = -1;
  return label;
}

std::string LabelTitle(const std::string& labelCp932) {
  std::string name = GetFileNameFromPath(labelCp932);
  // '.' is never the second byte of a double-byte character.
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

ItemBoxLayout LayOutItemBox(const ItemBoxGeometry& g, int x, int width, int clip) {
  ItemBoxLayout layout;
  const int edge = g.edgeWidth;
  // The box as its edges are drawn: with its left edge out of view, it is
  // drawn an edge further left so that the middle reaches the view's edge.
  int boxX = x;
  int boxWidth = width;
  if (clip >= edge) {
    boxX = x - edge;
    boxWidth = width + edge;
  } else if (width < edge) {
    layout.leftEdge = {x, width, 0, width};
  } else {
    layout.leftEdge = {x, edge, 0, edge};
  }
  layout.rightEdge = {boxX + boxWidth - edge, edge, g.sourceWidth - edge, edge};
  layout.middle = {boxX + edge, boxWidth - 2 * edge, edge, g.sourceWidth - 2 * edge};
  // The thumbnail stays centred on the whole item, clipped part included.
  layout.thumbnail = g.thumbnailWidth > 0 && g.thumbnailWidth < width;
  layout.thumbnailX = x + width / 2 - g.thumbnailWidth / 2 - clip / 2;
  layout.thumbnailY = g.top + 2;
  layout.labelLeft = x + edge - clip;
  layout.labelRight = x + width - 2 * edge;
  layout.labelBottom = g.top + g.height;
  layout.crossX0 = x - clip;
  layout.crossX1 = x + width;
  layout.crossX2 = x;
  return layout;
}

}  // namespace korvel::timeline
