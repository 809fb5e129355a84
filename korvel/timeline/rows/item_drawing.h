#pragma once
// How one item box on a timeline row is made up, without drawing it: the
// per-kind geometry of the box, which body and thumbnail pictures of the
// project state's item picture table it shows, where its label comes from and
// where the pieces of the box land. The row's painter draws from this.
#include <optional>
#include <string>

namespace korvel::timeline {

class CCusCtrlTimeline;
struct DragItem;

// The box of one kind (pixels): its top in the row image, the width of its
// left and right edges, its height, the width of its body picture, its
// thumbnail (0 x 0 for none) and which picture of a state's group in the item
// picture table the thumbnail is (dance 4, face and lip 1).
struct ItemBoxGeometry {
  int top = 0;
  int edgeWidth = 0;
  int height = 0;
  int sourceWidth = 0;
  int thumbnailWidth = 0;
  int thumbnailHeight = 0;
  int thumbnailPicture = 0;
  bool bodyByTrim = false;  // dance and camera bodies show the trim state
};

// The geometry of kinds 0..6; null for any other kind.
const ItemBoxGeometry* ItemBoxGeometryOf(int kind);

// The kind an item is drawn as: the row's kind, except in the item box, whose
// rows hold items of every kind and draw each as its own.
int DrawnKindOf(int rowKind, const DragItem& item);
// 2 selected, else 1 under the mouse, else 0.
int ItemDrawState(const DragItem& item);
// 0 untrimmed, 1 trimmed in only, 2 trimmed out only, 3 both.
int TrimStateOf(const DragItem& item);

// A picture of the project state's item picture table, in the terms of
// CEditData::GetItemBitmap: the kind, the group (the item state; lip items:
// state + 3 x the lip content's index) and the picture within the group.
struct ItemPictureRef {
  int kind = 0;
  int group = 0;
  int picture = 0;
  bool operator==(const ItemPictureRef&) const = default;
};
// The body of an item drawn as kind in state. A lip content without a picture
// of its own (unknown, or missing: index -1) shows the first lip picture.
ItemPictureRef BodyPictureOf(int kind, const DragItem& item, int state, int contentIndex);
// The thumbnail, none for a kind without one.
std::optional<ItemPictureRef> ThumbnailPictureOf(int kind, int state, int contentIndex);

// The label of an item and its content's catalogue index (-1 when the
// content is not found or is marked missing): the catalogue's name of the
// content by kind, the item's own name where the catalogue has none (custom
// cameras, events, contents not found), no label for lip items, the text for
// text items. CP932.
struct ItemLabel {
  std::string text;
  int contentIndex = -1;
};
ItemLabel ChooseItemLabel(const CCusCtrlTimeline& row, const DragItem& item, int kind);

// The label as the box shows it: the file-name part of a path, without
// folder and extension (CP932, double-byte aware).
std::string LabelTitle(const std::string& labelCp932);
// Appended to the label of an item whose content is missing.
inline constexpr char kNoDataMark[] = "[No Data]";

// Where the pieces of one box land, for a box at x, width pixels wide, of
// which clip pixels lie left of the view. Edges and middle are drawn from the
// body picture at source x; widths of 0 or less draw nothing.
struct ItemBoxLayout {
  struct Piece {
    int x = 0;
    int width = 0;
    int sourceX = 0;
    int sourceWidth = 0;
    bool operator==(const Piece&) const = default;
  };
  Piece leftEdge;  // width 0 when the left edge lies outside the view
  Piece middle;    // stretched from sourceWidth to width
  Piece rightEdge;
  bool thumbnail = false;
  int thumbnailX = 0;
  int thumbnailY = 0;
  // The label's rectangle; its top is the box bottom - the text ascent - 4.
  int labelLeft = 0;
  int labelRight = 0;
  int labelBottom = 0;
  // The missing-content cross: two lines.
  int crossX0 = 0, crossX1 = 0, crossX2 = 0;  // (x0, top)-(x1, bottom) and (x2, bottom)-(x1, top)
};
ItemBoxLayout LayOutItemBox(const ItemBoxGeometry& geometry, int x, int width, int clip);

}  // namespace korvel::timeline
