// What makes one editor's editing screen: its element and cell tables, its
// sheets and background, its hit layers and the sprite-cell numbers of its
// lists, plus the few steps of start-up, layout and list drawing that the two
// editors do differently. EditScreen::Init takes one; each editor brings its
// own (pindle/screen/pindle_screen.h, ostra/screen/costume_screen.h).
#pragma once

#include "editors/edit_screen/screen_graphics.h"

struct ScreenElement;
struct UiCell;
struct PartList;
struct EditScreenState;
class CBmpImage;

// How many bytes a pixel of the hit layers holds.
enum class HitMaskKind { k16Bit, kByte };

// One picture file the start-up reads: into a texture slot (when slot >= 0) and
// a copy into an image of the state (when image is set).
struct ScreenSheet {
  const char* path;
  int textureSlot;
  ScreenTextureFormat format;
  CBmpImage EditScreenState::*image;
};

struct ScreenDescription {
  // Element table: `elementRecords` records, ids 0 .. elementCount - 1 and a
  // closing record whose id is elementCount. Ids above elementCount - 1 are
  // not found by any element operation.
  const ScreenElement* elements;
  int elementRecords;
  int elementCount;
  // Sheet cells 0 .. cellCount - 1 (each record's number equals its position).
  const UiCell* cells;
  int cellCount;

  // Sheets in reading order; a missing or unreadable one fails the start-up.
  // Every element's hit shape is cut from the image `imageA` of the state.
  const ScreenSheet* sheets;
  int sheetCount;
  int backgroundCell;          // full-screen cell of the background texture
  int backgroundTextureSlot;
  int backgroundSprite;        // also what the hit test gives for unpainted pixels

  int hitLayerCount;
  HitMaskKind maskKind;

  // Engine sprite cells of the part lists: visible cell k of category c is
  // listCellBase + 8 c + k; colour picture i is colourMarkCellBase + 10 c + i,
  // at (colourMarkX, colourMarkY + 40 i) of the list's canvas.
  int listCellBase;
  int colourMarkCellBase;
  int colourMarkX;
  int colourMarkY;
  int registeredCellCount;     // engine cells the screen remembers: 0 .. n - 1

  bool maskThumbnails;         // thumbnails take their alpha from imageW
  // The costume editor's lists: parts with the costume-editor exclusion are
  // not offered, and the costume categories get the thumbnails (the face and
  // hair lists are built plain, for new costumes and the database check).
  bool costumeEditorLists;

  // The editor's own steps (null: none).
  void (*resetPages)();                  // a start-up without the restore flag
  void (*afterElementsPlaced)(int slot); // layout, lists and the rest of start-up
  void (*showStartElements)();           // the elements every page shows
  void (*paintLayers)();                 // after BuildLayout allocated the layers
  void (*refreshCells)(PartList& list);  // replaces the character editor's list cells
  void (*decorateCanvas)(PartList& list);// after the thumbnails, before the upload
  // Elements drawn over the hit layers (the costume editor's palettes): the
  // element at (x, y), or -1 to let the current layer decide.
  int (*overlayHitTest)(int x, int y);
};
