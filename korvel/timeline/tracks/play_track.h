#pragma once
// The runtime track lists: what playback, the scene build for a position and
// the movie output walk instead of the timeline rows. One time-sorted list of
// frame-based records per track (dance, face and lip of each character, then
// effects, camera, texts and events, then one voice segment track per
// character), the caption table beside the text list, and the mappings
// between row keys, track kinds and lists.
//
// Records refer to each other by index, never by pointer: the lists grow and
// move their records, so the active chains and the cursors are indices that a
// seek rebuilds.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "korvel/timeline/items/drag_item.h"
#include "platform/math/math.h"

namespace korvel::timeline {

// Track kinds stored in every record (not the row kinds of TimelineKind).
enum TrackKind : int32_t {
  kTrackDance = 0,
  kTrackText = 2,
  kTrackLip = 3,  // also the voice segments
  kTrackFace = 4,
  kTrackEffect = 6,
  kTrackCamera = 7,
  kTrackEvent = 9,
};

// List numbers: 0 is never filled; 1..3 dance, 4..6 face, 7..9 lip of
// characters 1..3; 10 effects, 11 camera, 12 texts, 13 events; 14..16 the
// voice segment tracks of characters 1..3.
inline constexpr int kPlayTrackListCount = 17;
inline constexpr int kFirstDanceList = 1;
inline constexpr int kFirstFaceList = 4;
inline constexpr int kFirstLipList = 7;
inline constexpr int kEffectList = 10;
inline constexpr int kCameraList = 11;
inline constexpr int kTextList = 12;
inline constexpr int kEventList = 13;
inline constexpr int kFirstVoiceList = 14;
inline constexpr int kPlayTrackCountEntries = 15;
inline constexpr int kPlayTrackCursorCount = 14;

// Bits of PlayTrackItem::lineBits.
namespace line_bits {
inline constexpr uint8_t kLineMask = 0x0F;
inline constexpr uint8_t kRefBoneMask = 0x30;  // dance: 0 COG, 1 left toe, 2 right toe
inline constexpr int kRefBoneShift = 4;
inline constexpr uint8_t kHold = 0x40;         // dance: hold
}  // namespace line_bits

using FramePath = std::shared_ptr<std::vector<d3dx::Vector3>>;

// A record by list and index; a lip chain runs through its voice segments too.
struct PlayTrackRef {
  int32_t list = -1;
  int32_t index = -1;
  bool IsSet() const { return list >= 0; }
  bool operator==(const PlayTrackRef&) const = default;
};

// One runtime record. A copy shares the two per-frame arrays with the
// original; a conversion replaces them when it refills a record.
struct PlayTrackItem {
  int32_t startFrame = 0;
  int32_t lengthFrames = 0;
  int32_t trackKind = 0;
  int32_t contentId = 0;  // texts: caption index; voice segments: mouth shape
  uint32_t flags = 0;     // the item's flags; voice segments: the character flag
  float rate = 0;         // 1 / stretch
  int32_t danceCatalogBits = 0;  // bits 0-3 exit pose type, 4-7 entry pose type
  // Camera: copies of the item's two fade links with their offsets in frames;
  // partnerTrack is the partner's index in the camera list (-1 none).
  FadeLink camFade[2];
  int32_t cameraValue = 0;   // camera setting; event type 1 value; sound: needs a converted copy
  int32_t customCamera = 0;
  FramePath framePath;  // lengthFrames + 1 positions (custom camera eye, event positions)
  FramePath frameAux;   // lengthFrames + 1 (camera targets, directions, image sizes)
  int32_t eventType = 0;
  int32_t param0 = 0;
  int32_t param1 = 0;
  std::string names[2];
  int32_t param2 = 0;
  int32_t axis[4] = {};
  float colour[4] = {};
  float mouthSize = 0;
  int32_t danceAttr = 0;
  uint8_t lineBits = 0;
  double trimInFrames = 0;
  double trimOutFrames = 0;
  int32_t leadInFrames = 0;
  int32_t leadOutFrames = 0;
  int32_t reverse = 0;
  int32_t mirror = 0;
  int32_t leftHand = 0;
  int32_t rightHand = 0;
  d3dx::Vector3 cogOffset[6] = {};
  int32_t ownIndex = 0;
  PlayTrackRef activePrev;  // the active chain that a seek builds
  PlayTrackRef activeNext;
  DragItem* item = nullptr;  // null for voice segments

  int Line() const { return lineBits & line_bits::kLineMask; }
  bool IsContentMissing() const { return (flags & item_flags::kContentMissing) != 0; }
  int EndFrame() const { return startFrame + lengthFrames; }
};

// One caption of the text list, filled from a text item.
struct TextDisplayEntry {
  int32_t shownAt = 0;  // left to the scene build, which compares it with the frame
  int32_t displayLength = 0;  // frames
  std::string text;           // CP932, at most kTextDisplayMaxBytes
  float scale = 1.0f;
  int32_t anchor = 0;
  int16_t x = 0;
  int16_t y = 0;
  ColorRef colours[4] = {};
  FontDesc fonts[2];
};
inline constexpr std::size_t kTextDisplayMaxBytes = 255;

// The longest prefix of a CP932 text of at most maxBytes bytes that does not
// end inside a double-byte character.
std::string TruncateCp932(const std::string& text, std::size_t maxBytes);

struct PlayTrackTables {
  std::array<std::vector<PlayTrackItem>, kPlayTrackListCount> lists;
  std::array<int32_t, kPlayTrackCountEntries> counts{};  // as last stored by a build
  std::vector<TextDisplayEntry> texts;                   // parallel to the text list
  bool buildBusy = false;

  std::vector<PlayTrackItem>& List(int j) { return lists[static_cast<std::size_t>(j)]; }
  const std::vector<PlayTrackItem>& List(int j) const { return lists[static_cast<std::size_t>(j)]; }
};

// [SECTION] mappings
// Row key (panel x 10 + row) to track kind: dance, face, lip rows of the
// character panels, then effect, camera, text and event panels; -1 otherwise.
int LineKeyToTrackKind(int key);
// Row key to list number: 0/1/2 -> 1/4/7, 10/11/12 -> 2/5/8, 20/21/22 ->
// 3/6/9, otherwise key / 10 + 7.
int LineKeyToPlayTrackList(int key);
// The list an item's record belongs to: the effect, camera, text and event
// rows give kind + 7; a dance, face or lip item picks its character's list by
// its panel flag (4, then 8, then 16), and one without any falls through to
// kind + 7 as well.
int DragItemPlayTrackList(const DragItem& item);
// The panel a list is filled from: 1/4/7 -> 0, 2/5/8 -> 1, 3/6/9 -> 2,
// otherwise list - 7.
int PlayTrackListToPanel(int list);
// The list of a track kind; the character kinds pick a character by flag 4,
// then 8, then 16 (none: list 0). Other kinds give list 0.
int PlayTrackListOf(int trackKind, uint32_t characterFlags);
// The list's range: first = 0, last = size - 1; -1 (outputs untouched) when
// the list is empty.
int PlayTrackRange(const PlayTrackTables& tables, int trackKind, uint32_t characterFlags, int* first, int* last);
int HasPlayTracks(const PlayTrackTables& tables, int trackKind, uint32_t characterFlags);

// Sorts records low..high of a list by start frame, equal starts by line, in
// a stable order; the incremental update keeps the same order, so a full
// build and an update agree.
void SortPlayTrackList(std::vector<PlayTrackItem>& list, int low, int high);

// The mirrored form of a motion path: from the fourth byte from the end
// towards the start, the first '_' not followed by 'h' starts a tail, and
// every occurrence of that tail becomes "_mr" + tail. Double-byte characters
// are stepped over whole, so a trail byte is never taken for '_'. A path
// without such '_' is returned unchanged.
std::string MirroredMotionName(const std::string& path);

// Marks the runtime track entry of an effect or camera item (by its
// m_TrackIndex) as missing or present; an index outside the list is ignored.
void MarkPlayTrackContentMissing(PlayTrackTables& tables, int rowKind, int trackIndex, bool missing);

}  // namespace korvel::timeline
