/*
 * Maps timeline rows, items and track kinds to the numbered runtime lists, and provides the
 * sorting, range queries and name handling used on those lists. Character tracks occupy lists 1 to
 * 9 in groups of three, so the mappings combine a group's first list with a character offset. The
 * range and presence queries go through the same kind-to-list mapping and see an unmatched request
 * as the empty list 0. The functions keep no state of their own; those that change records work on
 * the tables or list passed in.
 */
#include "korvel/timeline/tracks/play_track.h"

#include <algorithm>

#include "platform/os/cp932.h"

namespace korvel::timeline {
namespace {

// True at each byte that starts a character (a single byte or a lead byte).
std::vector<bool> CharacterStarts(const std::string& text) {
  // A lead byte marks itself and skips its trail byte, which stays false. A lead byte at the very
  // end has no partner and counts as a character of its own.
  std::vector<bool> starts(text.size(), false);
  for (std::size_t i = 0; i < text.size(); ++i) {
    starts[i] = true;
    if (os::IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
  }
  return starts;
}

}  // namespace

std::string TruncateCp932(const std::string& text, std::size_t maxBytes) {
  return text.substr(0, WholeCharactersWithin(text, maxBytes));
}

int LineKeyToTrackKind(int key) {
  switch (key) {
    case 0: case 10: case 20: return kTrackDance;
    case 1: case 11: case 21: return kTrackFace;
    case 2: case 12: case 22: return kTrackLip;
    default: break;
  }
  if (key < 0) return -1;
  switch (key / 10) {
    case 3: return kTrackEffect;
    case 4: return kTrackCamera;
    case 5: return kTrackText;
    case 6: return kTrackEvent;
    default: return -1;
  }
}

int LineKeyToPlayTrackList(int key) {
  // The units digit picks the group and the tens digit the character: key 21 gives 1 * 3 + 2 + 1 =
  // 6, the face list of character 3.
  if (key >= 0 && key < 30 && key % 10 < 3) return (key % 10) * 3 + key / 10 + 1;
  return key / 10 + 7;
}

int DragItemPlayTrackList(const DragItem& item) {
  const int kind = item.m_Kind;
  if (kind >= kKindDance && kind <= kKindLip) {
    const int first = kind == kKindDance ? kFirstDanceList : kind == kKindFace ? kFirstFaceList : kFirstLipList;
    if (item.m_Flags & item_flags::kCharacter1Panel) return first;
    if (item.m_Flags & item_flags::kCharacter2Panel) return first + 1;
    if (item.m_Flags & item_flags::kCharacter3Panel) return first + 2;
  }
  return kind + 7;
}

int PlayTrackListToPanel(int list) {
  // Undoes the grouping by three: list 5 gives (5 - 1) % 3 = panel 1.
  if (list >= 1 && list <= 9) return (list - 1) % 3;
  return list - 7;
}

int PlayTrackListOf(int trackKind, uint32_t characterFlags) {
  int first = 0;
  switch (trackKind) {
    case kTrackDance: first = kFirstDanceList; break;
    case kTrackFace: first = kFirstFaceList; break;
    case kTrackLip: first = kFirstLipList; break;
    case kTrackText: return kTextList;
    case kTrackEffect: return kEffectList;
    case kTrackCamera: return kCameraList;
    case kTrackEvent: return kEventList;
    default: return 0;
  }
  if (characterFlags & item_flags::kCharacter1Panel) return first;
  if (characterFlags & item_flags::kCharacter2Panel) return first + 1;
  if (characterFlags & item_flags::kCharacter3Panel) return first + 2;
  // List 0 is never filled, so a character kind without a panel flag reads as having no records.
  return 0;
}

int PlayTrackRange(const PlayTrackTables& tables, int trackKind, uint32_t characterFlags, int* first, int* last) {
  const auto& list = tables.List(PlayTrackListOf(trackKind, characterFlags));
  if (list.empty()) return -1;
  // Either output may be null when the caller needs only the other bound or the return value.
  if (first) *first = 0;
  if (last) *last = static_cast<int>(list.size()) - 1;
  return 0;
}

int HasPlayTracks(const PlayTrackTables& tables, int trackKind, uint32_t characterFlags) {
  return tables.List(PlayTrackListOf(trackKind, characterFlags)).empty() ? 0 : 1;
}

void SortPlayTrackList(std::vector<PlayTrackItem>& list, int low, int high) {
  const int size = static_cast<int>(list.size());
  low = std::max(low, 0);
  high = std::min(high, size - 1);
  if (low >= high) return;
  // Both bounds are inclusive, hence the + 1. Records move without their ownIndex or chain
  // references being rewritten, so indices taken before the sort may name other records
  // afterwards.
  std::stable_sort(list.begin() + low, list.begin() + high + 1, [](const PlayTrackItem& a, const PlayTrackItem& b) {
    if (a.startFrame != b.startFrame) return a.startFrame < b.startFrame;
    return a.Line() < b.Line();
  });
}

std::string MirroredMotionName(const std::string& path) {
  // Keeps the unsigned start index below from wrapping on short names.
  if (path.size() < 4) return path;
  const std::vector<bool> starts = CharacterStarts(path);
  for (std::size_t i = path.size() - 4 + 1; i-- > 0;) {
    if (!starts[i] || path[i] != '_') continue;
    if (i + 1 < path.size() && path[i + 1] == 'h') continue;
    const std::string tail = path.substr(i);
    const std::string replacement = "_mr" + tail;
    std::string result;
    std::size_t from = 0;
    // The search runs over the original path and resumes after each match, so inserted text is
    // never matched again: "a_b.vmd" has the tail "_b.vmd" and becomes "a_mr_b.vmd".
    for (std::size_t at = path.find(tail); at != std::string::npos; at = path.find(tail, from)) {
      result.append(path, from, at - from);
      result += replacement;
      from = at + tail.size();
    }
    result.append(path, from, std::string::npos);
    return result;
  }
  return path;
}

void MarkPlayTrackContentMissing(PlayTrackTables& tables, int rowKind, int trackIndex, bool missing) {
  int list = 0;
  if (rowKind == kKindEffect) list = kEffectList;
  if (rowKind == kKindCamera) list = kCameraList;
  // Only effect and camera rows choose a list; other kinds leave the tables unchanged.
  if (list == 0) return;
  std::vector<PlayTrackItem>& entries = tables.List(list);
  if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= entries.size()) return;
  uint32_t& flags = entries[static_cast<std::size_t>(trackIndex)].flags;
  flags = missing ? (flags | item_flags::kContentMissing) : (flags & ~item_flags::kContentMissing);
}

}  // namespace korvel::timeline
