/*
 * Works out which sound file plays from which second to which in the movie. BuildSoundEffectPlan
 * gives each usable effect its own segment. BuildMusicPlan sorts the music changes into rows, and
 * MusicPlan::Fill then covers the frame range from the highest used row down, handing gaps to the
 * row below and at the bottom to the project's music. Each row must be in start order, because
 * Fill goes through it once from left to right.
 */
#include "korvel/timeline/tracks/movie_audio_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "korvel/timeline/tracks/event_queries.h"

namespace korvel::timeline {
namespace {

constexpr int kPlanTicksPerSecond = 120;
// Rows an event can name (the row bits hold 0..15; the event panel has ten).
constexpr int kEventRows = 16;

bool IsSoundEffect(const PlayTrackItem& e) { return e.eventType == 4 && e.param0 == 0; }

// Holds references to the project and the output vector, so both must outlive it. The rows must be
// filled before Fill is called.
class MusicPlan {
 public:
  // A frame rate of 0 or less becomes 30. At 30 fps a frame is 120 / 30 = 4 ticks, so a start of
  // 100 ticks is frame 25. The max keeps the divisor from becoming 0 above 120 fps.
  MusicPlan(const AudioPlanProject& project, std::vector<AudioSegment>& out)
      : m_project(project),
        m_fps(project.fps > 0 ? project.fps : 30),
        m_musicStart(project.bgmStartTicks / std::max(1, kPlanTicksPerSecond / m_fps)),
        m_out(out) {}

  // Music changes by row; the pointers lead into the track list, which must not change while they
  // are used.
  std::array<std::vector<const PlayTrackItem*>, kEventRows> rows;

  // The project's music over the frames a..b (a may lie before its start).
  void ProjectMusic(int a, int b) {
    if (m_project.bgmPath.empty() || m_musicStart >= b) return;
    const int m = m_musicStart;
    // How far into the file the music already is at frame a: a start at 30 and a = 90 at 30 fps
    // give 2 seconds.
    const double lead = m < a ? double(a - m) / m_fps : 0.0;
    // Whichever comes first ends the segment, the music's own end or frame b; the music is not
    // repeated.
    const double end = m + m_project.bgmLengthSeconds * m_fps < b ? double(m) / m_fps + m_project.bgmLengthSeconds
                                                                  : double(b) / m_fps;
    Add(m_project.bgmPath, double(m) / m_fps + lead, end, lead, true);
  }

  // Fills the frames a..b from row down.
  void Fill(int a, int b, int row) {
    if (a >= b) return;
    if (row < 0) {
      ProjectMusic(a, b);
      return;
    }
    for (const PlayTrackItem* e : rows[size_t(row)]) {
      // The event lies beyond the stretch, so all that is left of it goes to the row below.
      if (e->startFrame >= b) {
        Fill(a, b, row - 1);
        return;
      }
      if (e->EndFrame() < a) continue;
      // The gap before the event goes to the row below; for an event that began before a, this
      // call returns at once.
      Fill(a, e->startFrame, row - 1);
      // An event without a file still takes up its frames, so they stay silent and do not fall to
      // a lower row.
      if (!e->names[0].empty()) {
        const double lead = e->startFrame < a ? double(a - e->startFrame) / m_fps : 0.0;
        Add(e->names[0], double(e->startFrame) / m_fps + lead, double(std::min(e->EndFrame(), b)) / m_fps, lead,
            false);
      }
      // Over 0..100, an event from 20 to 50 leaves 0..20 and then 50..100 to the row below.
      a = e->EndFrame();
    }
    // If the last event ran past b, a is now beyond b and nothing is added.
    Fill(a, b, row - 1);
  }

  int Fps() const { return m_fps; }
  int MusicStart() const { return m_musicStart; }

 private:
  // A stretch that would play nothing (the music ended before it) is left out.
  void Add(const std::string& file, double start, double end, double offset, bool projectMusic) {
    if (!(end > start)) return;
    AudioSegment s;
    s.file = file;
    s.start = start;
    s.end = end;
    s.offset = offset;
    s.projectMusic = projectMusic;
    m_out.push_back(std::move(s));
  }

  const AudioPlanProject& m_project;
  // Must stay declared before m_musicStart, whose initialiser reads it.
  int m_fps;
  int m_musicStart;
  std::vector<AudioSegment>& m_out;
};

}  // namespace

std::vector<AudioSegment> BuildSoundEffectPlan(const PlayTrackTables& tables, const EventRowDisabled& disabled,
                                               const AudioPlanProject& project) {
  // A double, so that frames divide into fractions of a second: 45 / 30 = 1.5.
  const double fps = project.fps > 0 ? project.fps : 30;
  std::vector<AudioSegment> plan;
  for (const PlayTrackItem& e : tables.List(kEventList)) {
    if (!IsSoundEffect(e) || !EventCounts(e, disabled) || e.names[0].empty()) continue;
    AudioSegment s;
    s.file = e.names[0];
    s.start = e.startFrame / fps;
    s.end = e.EndFrame() / fps;
    plan.push_back(std::move(s));
  }
  return plan;
}

int FindFirstBgmEventBetween(const PlayTrackTables& tables, int from, int to) {
  int first = to;
  for (const PlayTrackItem& e : tables.List(kEventList))
    if (IsMusicChangeEvent(e) && !e.IsContentMissing() && from < e.startFrame && e.startFrame < to)
      first = std::min(first, e.startFrame);
  return first;
}

std::vector<AudioSegment> BuildMusicPlan(const PlayTrackTables& tables, const EventRowDisabled& disabled,
                                         const AudioPlanProject& project, int from, int to) {
  std::vector<AudioSegment> plan;
  MusicPlan music(project, plan);
  bool any = false;
  for (const PlayTrackItem& e : tables.List(kEventList)) {
    if (!IsMusicChangeEvent(e)) continue;
    any = true;
    if (!EventCounts(e, disabled)) continue;
    music.rows[size_t(e.Line())].push_back(&e);
  }
  if (!any) {
    AudioSegment s;
    s.file = project.bgmPath;
    // Ticks go straight to seconds here, 240 / 120 = 2.0, without the rounding to whole frames
    // that MusicPlan makes.
    s.start = project.bgmStartTicks / double(kPlanTicksPerSecond);
    // The music plays from its start to its own end, fraction and all,
    // unless a music change starts before that.
    const double ownEnd = s.start + std::max(project.bgmLengthSeconds, 0.0);
    const int endFrame = static_cast<int>(std::ceil(ownEnd * music.Fps()));
    const int first = FindFirstBgmEventBetween(tables, 0, endFrame);
    s.end = first < endFrame ? double(first) / music.Fps() : ownEnd;
    s.projectMusic = true;
    plan.push_back(std::move(s));
    return plan;
  }
  int top = -1;
  for (int row = 0; row < kEventRows; ++row)
    if (!music.rows[size_t(row)].empty()) top = row;
  music.Fill(from, to, top);

  // After the rows' last events, the project's music up to the range end.
  int last = 0;
  for (const auto& row : music.rows)
    if (!row.empty()) last = std::max(last, row.back()->EndFrame());
  if (last < to) music.ProjectMusic(std::max(last, music.MusicStart()), to);
  return plan;
}

}  // namespace korvel::timeline
