/*
 * Rearranges a step's stored position lists into the lists that the track update takes when the
 * step is undone or redone. The operation code picks the treatment: lists are split or scanned at
 * their -1 markers, and entries that name items now in the rows go through the caller's lookup,
 * while the others are copied as stored. Nothing is kept between calls, but the lookup must answer
 * for the rows before the step is applied, or the indexes will name the wrong items.
 */
#include "korvel/timeline/tracks/track_update_lists.h"

#include <algorithm>

#include "korvel/timeline/rows/history_recorder.h"

namespace korvel::timeline {
namespace {

constexpr int kMarker = -1;
constexpr int kLastRowCode = 14;

using List = std::vector<int>;

// The entries of a list from..to, split at its markers.
std::vector<List> Groups(List::const_iterator from, List::const_iterator to) {
  // Starting with one group means groups[0] exists even for an empty list; a marker at the end
  // gives an empty last group.
  std::vector<List> groups(1);
  for (auto it = from; it != to; ++it) {
    if (*it == kMarker) {
      groups.emplace_back();
    } else {
      groups.back().push_back(*it);
    }
  }
  return groups;
}

void AppendMapped(List& out, const List& positions, const TrackIndexAt& trackIndexAt) {
  for (int p : positions) {
    // An empty lookup function would throw when called, so it counts as finding no item. Entries
    // without an item vanish, and the result can be shorter than the input.
    const int index = trackIndexAt ? trackIndexAt(p) : -1;
    if (index >= 0) out.push_back(index);
  }
}

// Maps the first mapped groups to track indexes, keeps their markers, and
// copies the rest from the marker that ends them on.
List MapLeadingGroups(List::const_iterator from, List::const_iterator to, int mappedGroups,
                      const TrackIndexAt& trackIndexAt) {
  List out;
  int markers = 0;
  for (auto it = from; it != to; ++it) {
    if (*it == kMarker) ++markers;
    if (markers >= mappedGroups) {
      // The copy starts at the marker itself, so the separator is kept. With two mapped groups,
      // [4, -1, 5, -1, 6] becomes [index of 4, -1, index of 5, -1, 6].
      out.insert(out.end(), it, to);
      break;
    }
    if (*it == kMarker) {
      out.push_back(kMarker);
    } else {
      AppendMapped(out, {*it}, trackIndexAt);
    }
  }
  return out;
}

// A row delete's list leads with the row; the others start with a position.
List::const_iterator FirstPosition(int operation, const List& stored) {
  // The empty check keeps the iterator from stepping past the end.
  return operation == op_code::kRowDelete && !stored.empty() ? stored.begin() + 1 : stored.begin();
}

}  // namespace

List UndoTrackUpdateList(int operation, const List& stored, const TrackIndexAt& trackIndexAt) {
  switch (operation) {
    case op_code::kItemDelete:
    case op_code::kRowDelete: {
      const std::vector<List> groups = Groups(FirstPosition(operation, stored), stored.end());
      List out;
      // Later groups are joined without markers and the first goes last: [3, -1, 7, -1, 9] becomes
      // [7, 9, -1, 3].
      for (std::size_t g = 1; g < groups.size(); ++g) out.insert(out.end(), groups[g].begin(), groups[g].end());
      out.push_back(kMarker);
      out.insert(out.end(), groups[0].begin(), groups[0].end());
      return out;
    }
    case op_code::kItemAdd: {
      // [X, -1, Y, -1, Z]: Z is all that follows the second marker.
      const auto first = std::find(stored.begin(), stored.end(), kMarker);
      // With a marker missing, the groups after it come out empty instead of reading past the end.
      const auto second = first == stored.end() ? stored.end() : std::find(first + 1, stored.end(), kMarker);
      const List x(stored.begin(), first);
      const List y(first == stored.end() ? stored.end() : first + 1, second);
      const List z(second == stored.end() ? stored.end() : second + 1, stored.end());
      List out;
      bool inFirstGroup = true;
      bool ended = false;
      for (int entry : z) {
        if (inFirstGroup) {
          if (entry == kMarker) {
            out.push_back(kMarker);
            inFirstGroup = false;
          } else {
            AppendMapped(out, {entry}, trackIndexAt);
          }
        } else if (entry != kMarker) {
          out.push_back(entry);
        } else if (!out.empty() && out.back() == kUndoAddGroupMarker) {
          out.push_back(kMarker);
          ended = true;
          break;
        } else {
          out.push_back(kUndoAddGroupMarker);
        }
      }
      // When Z runs out before a double marker, the closing -1 is added here, so that Y still
      // starts after a marker.
      if (!ended) out.push_back(kMarker);
      out.insert(out.end(), y.begin(), y.end());
      out.push_back(kMarker);
      out.insert(out.end(), x.begin(), x.end());
      return out;
    }
    case op_code::kItemInsert: return MapLeadingGroups(stored.begin(), stored.end(), 1, trackIndexAt);
    default: return stored;
  }
}

List RedoTrackUpdateList(int operation, const List& stored, const TrackIndexAt& trackIndexAt) {
  switch (operation) {
    case op_code::kItemDelete:
    case op_code::kRowDelete: return MapLeadingGroups(FirstPosition(operation, stored), stored.end(), 1, trackIndexAt);
    case op_code::kItemAdd: return MapLeadingGroups(stored.begin(), stored.end(), 2, trackIndexAt);
    default: return stored;
  }
}

bool StepHasTrackUpdateLists(int operation, const std::vector<int>& keys) {
  if (operation == op_code::kRowAdd || operation > kLastRowCode || operation < 0) return false;
  // Integer division makes this a test for a first key below 100: 99 gives 9 and passes, 100 gives
  // 10 and fails.
  return !keys.empty() && keys.front() / 10 <= 9;
}

}  // namespace korvel::timeline
