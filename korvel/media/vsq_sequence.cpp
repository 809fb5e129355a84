#include "korvel/media/vsq_sequence.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

#include "korvel/media/media_limits.h"

namespace korvel {
namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

bool Contains(std::string_view line, std::string_view what) { return line.find(what) != std::string_view::npos; }

// The decimal number at the start of text (spaces and a sign allowed), held
// to the int32 range; 0 when there is none.
int32_t LeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(std::numeric_limits<int32_t>::max()) + 1);
  if (negative) value = -value;
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t IntAfter(std::string_view line, std::string_view key) {
  size_t at = line.find(key);
  return at == std::string_view::npos ? 0 : LeadingInt(line.substr(at + key.size()));
}

// The text between the first two double quotes; empty when there are not two.
std::string Quoted(std::string_view line) {
  size_t open = line.find('"');
  if (open == std::string_view::npos) return {};
  size_t close = line.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(line.substr(open + 1, close - open - 1));
}

bool IsHeader(std::string_view line) { return !line.empty() && line.front() == '['; }

struct IdSection {
  int32_t lengthTicks = 0;
  int32_t handle = -1;
};

// The number after tag ("ID#", "h#") in the line; -1 when the tag is absent.
int32_t NumberAfter(std::string_view line, std::string_view tag) {
  const size_t at = line.find(tag);
  return at == std::string_view::npos ? -1 : LeadingInt(line.substr(at + tag.size()));
}

// A line that ends one voice track's text: the next track's event list, or
// the dump's own track marks.
bool EndsTrack(std::string_view line) {
  return Contains(line, "[EventList]") || Contains(line, "*****MTrk") || Contains(line, ":Track End");
}

struct EventEntry {
  int32_t tick = 0;
  int32_t id = -1;  // the "ID#" the entry names, -1 when it names none
};

}  // namespace

std::vector<std::vector<VsqNote>> ParseVsqTracks(std::string_view dump, int trackCount) {
  const std::vector<std::string_view> lines = SplitLines(dump);
  const size_t n = lines.size();
  std::vector<std::vector<VsqNote>> tracks;
  size_t li = 0;
  for (int t = 0; t < trackCount; ++t) {
    while (li < n && !Contains(lines[li], "[EventList]")) ++li;
    if (li >= n) break;
    ++li;

    std::vector<EventEntry> events;
    for (; li < n && !Contains(lines[li], "EOS") && !EndsTrack(lines[li]); ++li)
      if (Contains(lines[li], "=")) events.push_back({LeadingInt(lines[li]), NumberAfter(lines[li], "ID#")});
    if (li < n && Contains(lines[li], "EOS")) ++li;

    // The track's sections up to its end, whatever sections it has: "[ID#n]"
    // events and "[h#n]" handles, each found by its own number.
    std::map<int32_t, IdSection> ids;
    std::vector<int32_t> idOrder;
    std::map<int32_t, std::string> lyrics;
    enum class In { kNothing, kId, kHandle } in = In::kNothing;
    int32_t current = -1;
    bool haveLyric = false;
    for (; li < n && !EndsTrack(lines[li]); ++li) {
      const std::string_view line = lines[li];
      if (IsHeader(line)) {
        in = In::kNothing;
        if (line.starts_with("[ID#")) {
          current = NumberAfter(line, "ID#");
          if (ids.emplace(current, IdSection{}).second) idOrder.push_back(current);
          in = In::kId;
        } else if (line.starts_with("[h#")) {
          current = NumberAfter(line, "h#");
          lyrics.try_emplace(current);
          haveLyric = false;
          in = In::kHandle;
        }
      } else if (in == In::kId) {
        // Keys are matched at the start of the line: "PMBendLength=" is not the length.
        if (line.starts_with("LyricHandle=h#"))
          ids[current].handle = IntAfter(line, "LyricHandle=h#");
        else if (line.starts_with("Length="))
          ids[current].lengthTicks = IntAfter(line, "Length=");
      } else if (in == In::kHandle && !haveLyric && line.starts_with("L0=")) {
        lyrics[current] = Quoted(line);
        haveLyric = true;
      }
    }

    std::vector<VsqNote>& notes = tracks.emplace_back();
    notes.reserve(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
      VsqNote note;
      note.tick = events[i].tick;
      // An entry that names no ID takes the section in its own position.
      const int32_t id = events[i].id >= 0 ? events[i].id : (i < idOrder.size() ? idOrder[i] : -1);
      if (const auto found = ids.find(id); id >= 0 && found != ids.end()) {
        note.lengthTicks = found->second.lengthTicks;
        note.handle = found->second.handle;
      }
      // A handle that names no section gives an empty lyric.
      if (const auto lyric = lyrics.find(note.handle); note.handle >= 0 && lyric != lyrics.end())
        note.lyric = lyric->second;
      notes.push_back(std::move(note));
    }
  }
  return tracks;
}

std::vector<SmfTempo> NormalizeTempoMap(const std::vector<SmfTempo>& tempos) {
  std::vector<SmfTempo> map;
  for (const SmfTempo& t : tempos)
    if (t.bpm > 0) map.push_back(t);
  std::stable_sort(map.begin(), map.end(),
                   [](const SmfTempo& a, const SmfTempo& b) { return a.position < b.position; });
  if (map.empty() || map.front().position > 0) map.insert(map.begin(), SmfTempo{0, kDefaultSequenceBpm});
  return map;
}

VsqNoteTime NoteTimeMs(const std::vector<SmfTempo>& tempoMap, int64_t tick, int64_t lengthTicks) {
  auto ticksPerSecond = [](int32_t bpm) { return double(kSequenceTicksPerQuarter) / (60.0 / double(bpm)); };
  tick = std::max<int64_t>(tick, 0);
  lengthTicks = std::max<int64_t>(lengthTicks, 0);
  VsqNoteTime time;
  if (tempoMap.empty()) return time;
  size_t cur = 0;
  int64_t total = 0;
  while (cur + 1 < tempoMap.size() && tempoMap[cur + 1].position <= tick) {
    total += int64_t(double(tempoMap[cur + 1].position - tempoMap[cur].position) * 1000.0 /
                     ticksPerSecond(tempoMap[cur].bpm));
    ++cur;
  }
  const double tps = ticksPerSecond(tempoMap[cur].bpm);
  time.startMs = total + int64_t(double(tick - tempoMap[cur].position) * 1000.0 / tps);
  time.lengthMs = int64_t(double(lengthTicks) * 1000.0 / tps);
  return time;
}

}  // namespace korvel
