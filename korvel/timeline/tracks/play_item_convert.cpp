/*
 * Converts one timeline item into its playback record, with ticks turned into frames.
 * ConvertPlayItem resets the record, fills the fields shared by all kinds and hands it to the
 * converter of its track kind. Conversion also writes outside the record: to the item itself
 * (track index, fade links, missing-content flag), the text table, the sound cache and the movie
 * start times. The WAVE tests help decide whether a sound can be used as it is or needs a
 * converted copy.
 */
#include "korvel/timeline/tracks/play_item_convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/scene/content_tables.h"
#include "korvel/catalog/custom_cameras.h"
#include "korvel/preview/event_movies.h"
#include "platform/os/paths.h"

namespace korvel::timeline {
namespace {

// Content numbers from here up name custom cameras by table index: 10002 is entry 2.
inline constexpr int kFirstCustomCamera = 10000;
inline constexpr int kDefaultFieldOfView = 40;

// Cuts the fraction off with a defined result for any input: NaN and infinity give 0, and values
// beyond the range of int give its limits. A plain cast of such values would be undefined.
int TruncToInt(double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Gives the extension in lower case without its dot, or an empty string when there is none. A dot
// in a folder name, as in "a.b/sound", does not count.
std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes from 0x80 up can be.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Built byte by byte, so neither alignment nor the machine's byte order matters: 24 08 00 00 gives
// 0x0824.
uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void ConvertDance(PlayTrackItem& r, const DragItem& d, const TimeBase& time) {
  r.lengthFrames = DragItemVisibleEnd(&d, true, time) - r.startFrame;
  if (const DanceTableEntry* head = GetDanceTableEntry(d.m_ContentId)) {
    // The end type takes the low four bits and the start type the next four: start 2 and end 5
    // give 0x25.
    r.danceCatalogBits = (head->endType & 0xF) | (head->startType & 0xF) << 4;
  }
  // Bits 0 and 1 of the blend style become the reference bone, bit 2 the hold flag, and the bits
  // from 4 up danceAttr. A style of 0x35 gives bone 1, hold set and attribute 3. The mask keeps
  // the row number that ConvertPlayItem stored.
  r.lineBits = static_cast<uint8_t>((r.lineBits & line_bits::kLineMask) | (d.m_BlendStyle & 0x3) << line_bits::kRefBoneShift |
                                    ((d.m_BlendStyle & 0x4) ? line_bits::kHold : 0));
  r.danceAttr = d.m_BlendStyle >> 4;
  const int tpf = time.TicksPerFrame();
  r.trimInFrames = d.m_TrimIn / tpf;
  r.trimOutFrames = d.m_TrimOut / tpf;
  r.leadInFrames = d.m_BlendIn / tpf;
  r.leadOutFrames = d.m_BlendOut / tpf;
  r.reverse = d.m_Reverse;
  r.mirror = d.m_Mirror;
  r.leftHand = d.m_LeftHand;
  r.rightHand = d.m_RightHand;
  // A dance always plays at least one frame; the frame comes out of a blend.
  if (r.lengthFrames == 0) {
    r.lengthFrames = 1;
    // The lead-in gives up the frame first; the lead-out does so only when the lead-in is zero.
    if (r.leadInFrames != 0) {
      --r.leadInFrames;
    } else if (r.leadOutFrames != 0) {
      --r.leadOutFrames;
    }
  }
}

// The custom camera's per-frame eye and target. False when the item names a
// camera the table does not hold.
bool ConvertCustomCamera(PlayTrackItem& r, const DragItem& d, const TimeBase& time, const CustomCameraTable* table) {
  const std::size_t c = static_cast<std::size_t>(d.m_ContentId - kFirstCustomCamera);
  // No table, or a number past its end, makes ConvertCamera flag the item as missing content.
  if (!table || c >= table->cameras.size()) return false;
  const CustomCameraFile& cam = table->cameras[c].file;
  r.customCamera = 1;
  const int tpf = time.TicksPerFrame();
  const int length = std::max(r.lengthFrames, 0);
  // The rate is one over the item's stretch, so this gets the stretch back. The trims are held
  // unstretched and need it: 10 and 5 frames at stretch 2 make a skip of 30.
  const double stretch = 1.0 / r.rate;
  const int skip = TruncToInt((r.trimInFrames + r.trimOutFrames) * stretch);
  // One entry more than the length, so that the end frame has a key too.
  r.framePath = std::make_shared<std::vector<d3dx::Vector3>>(static_cast<std::size_t>(length) + 1);
  r.frameAux = std::make_shared<std::vector<d3dx::Vector3>>(static_cast<std::size_t>(length) + 1);

  // The camera's own times are stretched so that its whole move fills the
  // item's untrimmed length; a camera of no duration stays on its first key.
  const int total = length + skip;
  const int span = (cam.middleTime + cam.endTime) / tpf;
  // With a total of 100 frames, 4 ticks per frame and camera times of 120 and 80 ticks, span is 50
  // and ratio 2.0. That gives middle = 60 and end = 40, which together fill the 100 frames.
  const double ratio = span > 0 ? static_cast<double>(total) / span : 0.0;
  const int middle = cam.middleTime != 0 ? TruncToInt(cam.middleTime * ratio / tpf) : 0;
  const int end = cam.endTime != 0 ? TruncToInt(cam.endTime * ratio / tpf) : 0;

  std::vector<d3dx::Vector3> eyes, targets;
  GenerateCustomCameraKeys(cam, middle, end, &eyes, &targets);
  const std::size_t generated = std::min(eyes.size(), targets.size());
  // Only the frames cut from the front: a skip of 30 with 5 frames of trim-out at stretch 2 leaves
  // 20.
  const int offset = skip - TruncToInt(r.trimOutFrames * stretch);
  for (int f = 0; f <= length && generated > 0; ++f) {
    std::size_t index = 0;
    if (middle != 0 || end != 0) {
      const long wanted = static_cast<long>(f) + offset;
      // Rounding can make the generated move shorter than the item, so the index is held at the
      // last key.
      index = wanted < 0 ? 0 : std::min(static_cast<std::size_t>(wanted), generated - 1);
    }
    (*r.framePath)[static_cast<std::size_t>(f)] = eyes[index];
    (*r.frameAux)[static_cast<std::size_t>(f)] = targets[index];
  }
  // Replaces the default field of view that ConvertCamera stored before the call.
  r.param0 = TruncToInt(cam.fieldOfView);
  return true;
}

void ConvertCamera(PlayTrackItem& r, DragItem& d, int line, const PlayConvertContext& context) {
  const TimeBase& time = *context.time;
  const int tpf = time.TicksPerFrame();
  r.lengthFrames = DragItemVisibleEnd(&d, true, time) - r.startFrame;
  r.trimInFrames = d.m_TrimIn / tpf;
  r.trimOutFrames = d.m_TrimOut / tpf;
  // Must come before the copy below, which takes over the active flags set here.
  UpdateCamFadeFlags(d, time);
  for (int k = 0; k < 2; ++k) {
    r.camFade[k] = d.m_FadeLinks[k];
    // Only the record's copy is turned into frames; the item's own link stays in ticks.
    r.camFade[k].fadeStart /= tpf;
    r.camFade[k].fadeEnd /= tpf;
    r.camFade[k].partnerTrack = -1;
  }
  r.cameraValue = d.m_LookAtPart;
  d.m_RowIndex = line;
  r.customCamera = 0;
  // Stands for built-in cameras and for a custom camera that the table does not hold.
  r.param0 = kDefaultFieldOfView;
  if (d.m_ContentId >= kFirstCustomCamera && !ConvertCustomCamera(r, d, time, context.customCameras)) {
    r.flags |= item_flags::kContentMissing;
  }
}

void ConvertText(PlayTrackItem& r, const DragItem& d, int index, PlayTrackTables& tables, const TimeBase& time) {
  // The resize can move the entries, so the reference below is taken after it.
  if (tables.texts.size() <= static_cast<std::size_t>(index)) tables.texts.resize(static_cast<std::size_t>(index) + 1);
  TextDisplayEntry& entry = tables.texts[static_cast<std::size_t>(index)];
  // shownAt is the one value carried over from the old entry; the rest starts from its defaults.
  const int32_t shownAt = entry.shownAt;
  entry = TextDisplayEntry{};
  entry.shownAt = shownAt;
  const int displayTicks = d.m_Text ? d.m_Text->m_DisplayLength : 0;
  // The stretch applies to the display length and not to the adjustment: 240 * 1.5 + 40 = 400
  // ticks, or 100 frames at 4 ticks each.
  entry.displayLength = TruncToInt(displayTicks * static_cast<double>(d.m_Speed) + d.m_LengthAdjust) / time.TicksPerFrame();
  if (const DragItemTextData* text = d.m_Text.get()) {
    entry.text = TruncateCp932(text->m_String, kTextDisplayMaxBytes);
    entry.anchor = text->m_Anchor;
    // The entry holds 16-bit offsets, so a larger value is held at the limit and does not wrap
    // round.
    entry.x = static_cast<int16_t>(std::clamp<int32_t>(text->m_X, INT16_MIN, INT16_MAX));
    entry.y = static_cast<int16_t>(std::clamp<int32_t>(text->m_Y, INT16_MIN, INT16_MAX));
    entry.colours[0] = text->m_TextColor;
    entry.colours[1] = text->m_RubyColor;
    entry.colours[2] = text->m_TextShadowColor;
    entry.colours[3] = text->m_RubyShadowColor;
    entry.fonts[0] = text->m_TextFont;
    entry.fonts[1] = text->m_RubyFont;
  }
  r.lengthFrames = entry.displayLength;
  // Replaces the item's content number with the index of its entry in the text table.
  r.contentId = index;
}

void ConvertSound(PlayTrackItem& r, DragItem& d, int index, const EventSoundRecord& sound,
                  const PlayConvertContext& context) {
  // Serves when the context names no source; it lives as long as this call uses it.
  PlaySoundSource fallback;
  PlaySoundSource& source = context.sound ? *context.sound : fallback;
  r.names[0] = sound.path;
  // The record's mode is its music flag: music is streamed, so only a sound
  // effect of another format than WAVE is converted by its name.
  const int32_t mode = sound.bgmFlag;
  if (source.Exists(sound.path)) {
    // The record was given the item's old flags, so the mark is cleared on both when the file is
    // there again.
    r.flags &= ~item_flags::kContentMissing;
    d.m_Flags &= ~item_flags::kContentMissing;
    // Either test is enough: a file named .wav, or a piece of music, is converted too when IsWave
    // turns it down.
    const bool needsCopy = (mode == 0 && LowerExtension(sound.path) != "wav") || !source.IsWave(sound.path);
    if (needsCopy) {
      // In a sound record cameraValue marks that the file needs a converted copy.
      r.cameraValue = 1;
      ConvertedSoundCache* cache = context.soundCache;
      // The search is by path, so events that name the same file share one entry, a failed one
      // included.
      const bool cached = cache && std::any_of(cache->begin(), cache->end(),
                                               [&](const ConvertedSound& s) { return s.name == sound.path; });
      if (!cached) {
        std::vector<uint8_t> wav = source.ConvertToWav(sound.path);
        std::shared_ptr<const std::vector<uint8_t>> data;
        if (wav.empty()) {
          // Kept without data, so the failure is told once for the run and
          // not again at every build; the event then plays nothing.
          source.ShowConvertFailure(sound.path);
        } else {
          data = std::make_shared<const std::vector<uint8_t>>(std::move(wav));
        }
        if (cache) cache->push_back({index, std::move(data), sound.path});
      }
    }
  } else {
    r.flags |= item_flags::kContentMissing;
    d.m_Flags |= item_flags::kContentMissing;
  }
  r.param0 = mode;
  r.param1 = 0;
}

void ConvertImage(PlayTrackItem& r, const EventImageRecord& image, const TimeBase& time) {
  const int length = std::max(r.lengthFrames, 0);
  r.param0 = image.pictureNumber;
  r.param1 = image.movieNumber;
  // The fades are stored for the image's own length; they are scaled to the
  // item's length and kept within it.
  const double ownFrames = static_cast<double>(image.length) / time.TicksPerFrame();
  auto scale = [&](int frames) {
    // For an image of 60 frames on an item of 30, a fade of 20 becomes 10. Without a stored length
    // the fade is taken as it is.
    const int scaled = ownFrames > 0 ? TruncToInt(static_cast<double>(frames) * length / ownFrames) : frames;
    return std::clamp(scaled, 0, length);
  };
  const int a = scale(image.fadeInFrames);
  // The fade-out gets only what the fade-in leaves: with length 30 and a = 20, a fade-out of 15 is
  // cut to 10.
  const int b = std::min(scale(image.fadeOutFrames), length - a);
  r.axis[0] = image.fadeIn;
  r.axis[1] = a;
  r.axis[2] = image.fadeOut;
  r.axis[3] = b;
  r.names[0] = image.path;
  for (int k = 0; k < 4; ++k) r.colour[k] = static_cast<float>(image.startState[static_cast<std::size_t>(k)]);
  r.framePath = std::make_shared<std::vector<d3dx::Vector3>>(static_cast<std::size_t>(length) + 1);
  r.frameAux = std::make_shared<std::vector<d3dx::Vector3>>(static_cast<std::size_t>(length) + 1);
  // The three counts add up to length + 1, the size of both arrays: for length 30, a = 10 and b =
  // 5 the middle is 16.
  FillImageEventPath(image, length - a - b + 1, a, b, *r.framePath, *r.frameAux);
  // The event's video starts with the event: the scene at a position and
  // movie output move it to the time since then.
  if (image.movieNumber >= 0 && time.FpsReal() > 0)
    SetEventMovieStart(r.startFrame / time.FpsReal(), image.movieNumber);
}

void ConvertEvent(PlayTrackItem& r, DragItem& d, int index, const PlayConvertContext& context) {
  const TimeBase& time = *context.time;
  // Set before the switch, because the character and image cases size their arrays by it.
  r.lengthFrames = DragItemTailFrames(&d, time);
  r.framePath.reset();
  r.frameAux.reset();
  // Without event data the record keeps its length and the default event type.
  if (!d.m_Event) return;
  const DragItemEventData& event = *d.m_Event;
  r.eventType = event.m_Type;
  switch (event.m_Type) {
    case 0:
      if (const auto& chara = event.m_Chara) {
        const std::size_t n = static_cast<std::size_t>(std::max(r.lengthFrames, 0));
        // Only entry n, the end of the event, is given the position and rotation here; the entries
        // before it are not filled in this function.
        r.framePath = std::make_shared<std::vector<d3dx::Vector3>>(n + 1);
        r.frameAux = std::make_shared<std::vector<d3dx::Vector3>>(n + 1);
        (*r.framePath)[n] = {chara->position[0], chara->position[1], chara->position[2]};
        (*r.frameAux)[n] = {chara->rotation[0], chara->rotation[1], chara->rotation[2]};
        r.param0 = chara->character;
        r.param1 = chara->shown;
        r.param2 = chara->positionSet;
        r.axis[0] = chara->xSet;
        r.axis[1] = chara->ySet;
        r.axis[2] = chara->zSet;
        r.axis[3] = chara->directionSet;
        r.names[0] = chara->named[0].text;
        r.names[1] = chara->named[1].text;
      }
      break;
    case 1:
      if (const auto& first = event.m_Change) {
        r.param0 = first->values[0];
        r.names[0] = first->path;
        r.cameraValue = first->values[1];
      }
      // Read apart from the first record, so an event with only one of the two still converts.
      if (const auto& second = event.m_Costume) {
        r.param1 = second->values[0];
        r.names[1] = second->path;
      }
      break;
    case 3:
      if (event.m_Music) r.names[0] = event.m_Music->path;
      break;
    case 4:
      if (event.m_Sound) ConvertSound(r, d, index, *event.m_Sound, context);
      break;
    case 5:
      // The weather kind, the time of day, and whether the change runs
      // gradually over the item's length ("徐々に変化させる", which the event
      // page keeps as the weather record's third value).
      if (event.m_Weather) {
        r.param0 = event.m_Weather->values[0];
        r.param2 = event.m_Weather->values[2];
      }
      if (event.m_WeatherExtra) r.param1 = event.m_WeatherExtra->values[0];
      break;
    case 6:
      if (event.m_Image) ConvertImage(r, *event.m_Image, time);
      break;
    default:
      break;
  }
}

}  // namespace

// An event's path is held as the engine holds paths (CP932, relative to the
// program's folder unless absolute), so it is looked up as the engine opens it,
// whatever the working folder.
bool PlaySoundSource::Exists(const std::string& path) {
  // With an error code the check gives false on a file system error, where the plain overload
  // would throw.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(os::ToFileSystemPath(path), error);
}

bool PlaySoundSource::IsWave(const std::string& path) { return IsWaveFile(os::ToFileSystemPath(path).string()); }

// Walks the RIFF chunks until "fmt " and wants at least 18 bytes between its data and the end of
// the form. The chunk's own size is not compared. IsWaveFile applies the same rule to a file on
// disk, so the two should change together.
bool IsWaveImage(const uint8_t* data, std::size_t size) {
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
  // The form ends where its size says or at the end of the data.
  const std::size_t formEnd = std::min<std::size_t>(size, 8 + static_cast<std::size_t>(ReadLe32(data + 4)));
  std::size_t at = 12;
  while (at + 8 <= formEnd) {
    const std::size_t chunkSize = ReadLe32(data + at + 4);
    if (std::memcmp(data + at, "fmt ", 4) == 0) return formEnd - (at + 8) >= 18;
    // Chunks are padded to an even size: one at 12 with 5 bytes is followed by the next at 12 + 8
    // + 5 + 1 = 26.
    const std::size_t next = at + 8 + chunkSize + (chunkSize & 1);
    // Where size_t has 32 bits a huge chunk size can wrap the sum, which would send the walk
    // backwards.
    if (next <= at) return false;
    at = next;
  }
  return false;
}

bool IsWaveFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  uint8_t header[12];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return false;
  // Counted in 64 bits, so adding 32-bit chunk sizes cannot wrap as it can in IsWaveImage.
  const uint64_t formEnd = 8 + static_cast<uint64_t>(ReadLe32(header + 4));
  uint64_t at = 12;
  while (at + 8 <= formEnd) {
    uint8_t chunk[8];
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) return false;
    const uint64_t chunkSize = ReadLe32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (formEnd - (at + 8) < 18) return false;
      uint8_t format[18];
      // The form's end is only what the header claims; reading the 18 bytes shows that the file
      // really holds them.
      return static_cast<bool>(in.read(reinterpret_cast<char*>(format), sizeof format));
    }
    at += 8 + chunkSize + (chunkSize & 1);
  }
  return false;
}

// A stretch of 2 gives a rate of 0.5. Zero, negative and non-finite stretches give 1, so
// ConvertCustomCamera can divide by the rate.
float PlayRateOf(float stretch) {
  if (!std::isfinite(stretch) || stretch <= 0) return 1.0f;
  return 1.0f / stretch;
}

// Works out the active flag of the item's two fade links from the timing of their partners. A link
// that is already active is left alone, and the second link is looked at only while the first is
// inactive.
void UpdateCamFadeFlags(DragItem& d, const TimeBase& time) {
  const int tpf = time.TicksPerFrame();
  FadeLink& in = d.m_FadeLinks[0];
  if (in.pTarget && in.fadeEnd != 0 && in.fadeStart != 0 && in.active == 0) {
    const DragItem& p = *in.pTarget;
    // Taken as active first and cleared below if the partner's end lies after this item's start
    // plus its stretched trim-in.
    in.active = 1;
    int motionLength = p.m_SourceLength;
    // A built-in camera's length comes from the camera table, 0 if it has no entry; a custom
    // camera's comes from the item.
    if (p.m_ContentId < kFirstCustomCamera) {
      const CameraBlock* block = GetCameraTableEntry(p.m_ContentId);
      motionLength = block ? block->length : 0;
    }
    // Dividing and multiplying by the ticks per frame rounds down to a whole frame: 403 ticks at 4
    // per frame become 400.
    const int partnerEnd =
        TruncToInt(p.m_Start + in.fadeStart + static_cast<double>(motionLength) * p.m_Speed - p.m_Speed * p.m_TrimOut) /
        tpf * tpf;
    if (partnerEnd > TruncToInt(d.m_Start + d.m_Speed * d.m_TrimIn)) in.active = 0;
  }
  if (in.active != 0) return;
  FadeLink& out = d.m_FadeLinks[1];
  if (out.pTarget && out.fadeEnd != 0 && out.fadeStart != 0 && out.active == 0) {
    const DragItem& q = *out.pTarget;
    out.active = 1;
    // The trim-in cancels out, so this is the start plus the stretched source length without the
    // trim-out. It is not rounded to a frame as partnerEnd is.
    const double end = d.m_Start + static_cast<double>(d.m_Speed) * d.m_TrimIn +
                       static_cast<double>(d.m_Speed) * (d.m_SourceLength - d.m_TrimIn - d.m_TrimOut);
    if (end > TruncToInt(q.m_Start + out.fadeEnd + q.m_Speed * q.m_TrimIn)) out.active = 0;
  }
}

void FillImageEventPath(const EventImageRecord& image, int m, int a, int b, std::vector<d3dx::Vector3>& positions,
                        std::vector<d3dx::Vector3>& sizes) {
  const auto& s = image.startState;  // colour x4, x, y, width, height, z
  const auto& e = image.endState;
  const int n = m + a;
  const int limit = static_cast<int>(std::min(positions.size(), sizes.size()));
  auto put = [&](int at, double fraction) {
    // An index outside the shorter of the two arrays is skipped.
    if (at < 0 || at >= limit) return;
    auto lerp = [&](std::size_t k) { return static_cast<float>(s[k] + (e[k] - s[k]) * fraction); };
    positions[static_cast<std::size_t>(at)] = {lerp(4), lerp(5), lerp(8)};
    sizes[static_cast<std::size_t>(at)] = {lerp(6), lerp(7), 0.0f};
  };
  // With a = 10, m = 16 and b = 5, frames 0 to 9 hold the start state, 10 to 25 are blended and 26
  // to 30 hold the end state.
  for (int j = 0; j < a; ++j) put(j, 0.0);
  for (int j = a; j < n; ++j) put(j, static_cast<double>(j) / n);
  for (int j = n; j < n + b; ++j) put(j, 1.0);
}

void ConvertPlayItem(DragItem& d, int index, int trackKind, PlayTrackTables& tables, int list, int line,
                     const PlayConvertContext& context) {
  // The list must already have this entry, as it is not grown here. The reference stays good
  // through the switch, because the converters resize only the text table.
  PlayTrackItem& r = tables.List(list)[static_cast<std::size_t>(index)];
  r = PlayTrackItem{};
  const TimeBase& time = *context.time;
  // Start frame and rate must be set before the switch: dance and camera lengths are measured from
  // the start, and custom cameras read the rate.
  r.startFrame = DragItemVisibleStart(&d, true, time);
  r.contentId = d.m_ContentId;
  r.rate = PlayRateOf(d.m_Speed);
  r.flags = d.m_Flags;
  r.lineBits = static_cast<uint8_t>(line & line_bits::kLineMask);
  r.ownIndex = index;
  // The record keeps the item's address and the item the record's index, so the item must stay in
  // place while the record is used.
  r.item = &d;
  d.m_TrackIndex = index;
  if (r.contentId == -1) r.flags |= item_flags::kContentMissing;
  switch (trackKind) {
    case kTrackDance:
      ConvertDance(r, d, time);
      break;
    case kTrackFace:
    case kTrackEffect:
      r.lengthFrames = DragItemTailFrames(&d, time);
      break;
    case kTrackLip:
      r.lengthFrames = DragItemTailFrames(&d, time);
      r.mouthSize = d.m_MouthSize;
      break;
    case kTrackCamera:
      ConvertCamera(r, d, line, context);
      break;
    case kTrackText:
      ConvertText(r, d, index, tables, time);
      break;
    case kTrackEvent:
      ConvertEvent(r, d, index, context);
      break;
    default:
      break;
  }
  r.trackKind = trackKind;
}

}  // namespace korvel::timeline
