#include "korvel/media/vsq_sequence.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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

    std::vector<int32_t> ticks;
    for (; li < n && !Contains(lines[li], "EOS"); ++li)
      if (Contains(lines[li], "=")) ticks.push_back(LeadingInt(lines[li]));
    if (li < n) ++li;

    std::vector<IdSection> ids;
    bool inId = false;
    for (; li < n && !Contains(lines[li], "[h") && !Contains(lines[li], "[PitchBendBPList]"); ++li) {
      std::string_view line = lines[li];
      if (Contains(line, "[ID")) {
        ids.emplace_back();
        inId = true;
      } else if (IsHeader(line)) {
        inId = false;
      } else if (inId) {
        // Keys are matched at the start of the line: "PMBendLength=" is not the length.
        if (line.starts_with("LyricHandle=h#"))
          ids.back().handle = IntAfter(line, "LyricHandle=h#");
        else if (line.starts_with("Length="))
          ids.back().lengthTicks = IntAfter(line, "Length=");
      }
    }

    std::vector<std::string> lyrics;
    bool inHandle = false, haveLyric = false;
    for (; li < n && !Contains(lines[li], "[PitchBendBPList]"); ++li) {
      std::string_view line = lines[li];
      if (Contains(line, "[h")) {
        lyrics.emplace_back();
        inHandle = true;
        haveLyric = false;
      } else if (IsHeader(line)) {
        inHandle = false;
      } else if (inHandle && !haveLyric && line.starts_with("L0=")) {
        lyrics.back() = Quoted(line);
        haveLyric = true;
      }
    }

    std::vector<VsqNote>& notes = tracks.emplace_back();
    notes.reserve(ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
      VsqNote note;
      note.tick = ticks[i];
      if (i < ids.size()) {
        note.lengthTicks = ids[i].lengthTicks;
        note.handle = ids[i].handle;
      }
      // A handle that names no section gives an empty lyric.
      if (note.handle >= 0 && size_t(note.handle) < lyrics.size()) note.lyric = lyrics[size_t(note.handle)];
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
