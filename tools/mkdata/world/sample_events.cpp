#include "tools/mkdata/world/sample_events.h"

#include <cmath>
#include <memory>

#include "korvel/timeline/items/event_names.h"
#include "tools/mkdata/files/bmp_writer.h"
#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/world/sample_formations.h"

namespace mkdata {

namespace {

using korvel::timeline::BlockRow;
using korvel::timeline::DragItem;
using korvel::timeline::DragItemEventData;

constexpr int kBeat = 60;  // ticks at 120 BPM
constexpr int kBar = 4 * kBeat;

// An event item of `length` ticks at `start` with its attachment, named as
// the event page names it.
DragItem EventItem(int start, int length, DragItemEventData event) {
  DragItem item;
  item.m_Kind = korvel::timeline::kKindEvent;
  item.m_Start = start;
  item.m_SourceLength = length;
  item.m_LengthAdjust = 0;
  item.m_Speed = 1.0f;
  item.m_Tempo = 120;
  item.m_Flags = korvel::timeline::item_flags::kEventPanel;
  if (std::optional<std::string> name = korvel::timeline::EventItemName(event)) item.m_Name = *name;
  item.m_Event = std::make_unique<DragItemEventData>(std::move(event));
  return item;
}

// A sound effect of data/sound/ (the path as the engine opens it, from the
// programs' folder), `length` ticks its own length.
DragItem Sound(const char* file, int start, int length) {
  DragItemEventData e;
  e.m_Type = 4;
  korvel::timeline::EventSoundRecord s;
  s.path = std::string("data/sound/") + file;
  s.values[0] = length;
  e.m_Sound = s;
  return EventItem(start, length, std::move(e));
}

// A weather change to `kind` at `timeOfDay`, blending over its length when
// gradual ("徐々に変化させる").
DragItem Weather(int kind, int timeOfDay, int start, int length, bool gradual) {
  DragItemEventData e;
  e.m_Type = 5;
  e.m_Weather = korvel::timeline::EventWeatherRecord{{kind, length, gradual ? 1 : 0}};
  e.m_WeatherExtra = korvel::timeline::EventWeatherExtra{{timeOfDay, length}};
  return EventItem(start, length, std::move(e));
}

// Dancer `c` walks to (x, z) over the event's length, keeping its facing.
DragItem Walk(int c, float x, float z, int start, int length) {
  DragItemEventData e;
  e.m_Type = 0;
  korvel::timeline::EventCharaRecord r;
  r.position[0] = x;
  r.position[2] = z;
  r.character = c;
  r.pageValues[0] = start;
  r.pageValues[1] = length;
  r.shown = 1;
  r.positionSet = 1;
  r.xSet = 1;
  r.zSet = 1;
  e.m_Chara = r;
  return EventItem(start, length, std::move(e));
}

}  // namespace

std::vector<BlockRow> SampleEventRows() {
  std::vector<BlockRow> rows(4);
  // A chime as the ring lights up and as the dancers bow, a clap as each
  // chorus starts, a whoosh where the camera rises as a crane.
  rows[0].items.push_back(Sound("se_chime.wav", 0, 180));
  rows[0].items.push_back(Sound("se_clap.wav", 12 * kBar, 60));
  rows[0].items.push_back(Sound("se_whoosh.wav", 16 * kBar - 2 * kBeat, 120));
  rows[0].items.push_back(Sound("se_clap.wav", 24 * kBar, 60));
  rows[0].items.push_back(Sound("se_chime.wav", 31 * kBar, 180));
  // The evening falls over the last chorus, gradually across four bars.
  rows[1].items.push_back(Weather(0, 1, 24 * kBar, 4 * kBar, true));
  // The side dancers come in beside the middle one for the first chorus and
  // go back to their places over a bar after it.
  const float* wedge = kSampleFormations[kSampleProjectFormation];
  for (int k = 0; k < 2; ++k) {
    const int c = k + 1;
    const float side = c == 1 ? 1.0f : -1.0f;
    BlockRow& row = rows[size_t(2 + k)];
    row.items.push_back(Walk(c, side * kChorusSideX, kChorusSideZ, 11 * kBar, kBar));
    row.items.push_back(Walk(c, wedge[3 * c], wedge[3 * c + 2], 20 * kBar, kBar));
  }
  return rows;
}

// A bright picture for the stage screen: an evening sky in bands, a sun of
// rings and a large star before it, so that it reads at a glance from the
// stage cameras.
bool WriteSampleScreenPicture(const std::filesystem::path& data, std::string* error) {
  constexpr int kWidth = 512, kHeight = 420;
  const auto bmp = MakeBmp(kWidth, kHeight, [](int x, int y) {
    const float u = float(x) / kWidth, v = float(y) / kHeight;
    // Sky bands from deep blue at the top to orange at the horizon.
    const int band = int(v * 6);
    Rgba c{0.15f + 0.15f * float(band), 0.2f + 0.08f * float(band), 0.65f - 0.09f * float(band), 1};
    const float dx = u - 0.5f, dy = (v - 0.55f) * kHeight / kWidth;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r < 0.3f && int(r * 40) % 2 == 0) c = {1.0f, 0.85f, 0.3f, 1};
    // A five-pointed star over the sun.
    const float a = std::atan2(dy, dx) + 1.5708f;
    const float edge = 0.09f + 0.07f * std::pow(std::fabs(std::cos(a * 2.5f)), 6.0f);
    if (r < edge) c = {1, 1, 1, 1};
    // Green hills at the bottom.
    if (v > 0.82f + 0.05f * std::sin(u * 9)) c = {0.2f, 0.6f, 0.3f, 1};
    return c;
  });
  return WriteContentFile(data, kSampleScreenPicture, bmp, error);
}

}  // namespace mkdata
