/*
 * Holds the movie output dialog as two linked records, m_controls for what is shown and m_settings
 * for what is saved, and moves values between them as the user acts. UpdateMovieEstimate is where
 * changes of range, size, rate and path end: it reads the edit texts back into m_settings, so a
 * handler must put new values into the edits before calling it. Opening notes the project's frame
 * rate, the playback rate and the anti-alias scale, because the dialog and its runs change them.
 * OnCancelCommand saves the settings and puts those three back.
 */
#include "korvel/movie/movie_dialog_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "korvel/movie/compressor_list_names.h"
#include "korvel/movie/movie_dialog_values.h"
#include "korvel/movie/movie_frame_writer.h"
#include "korvel/shell/render_settings_form.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"

namespace korvel::movie {
namespace {

constexpr const char* kNoticeCaption = "ムービー出力";
constexpr const char* kRunErrorCaption = "ムービー出力エラー";
// Runs parallel to kFrameRateTexts, and the index is the value of the frame rate control. Each
// text has to begin with its rate in whole digits, since LoadMovieSettings finds the entry by that
// prefix.
constexpr double kFrameRates[3] = {24.0, 30.0, 60.0};
constexpr const char* kFrameRateTexts[3] = {"24fps", "30fps", "60fps"};
// The sample counts of the multisampled anti-alias kinds 5, 6 and 7.
constexpr int kKindSamples[3] = {2, 4, 8};

void Message(const std::string& textUtf8, const char* captionUtf8, unsigned flags) {
  os::ShowMessageBoxUtf8(textUtf8, captionUtf8, flags);
}

// A settings file that cannot be written is told once, and again only after
// a write went through since, not at every close of the dialog.
bool g_settingsFailureTold = false;

void SaveSettingsTellingAFailure(const std::filesystem::path& path, const MovieRenderSettings& settings) {
  if (SaveMovieRenderSettings(path, settings)) {
    g_settingsFailureTold = false;
    return;
  }
  if (g_settingsFailureTold) return;
  g_settingsFailureTold = true;
  Message(os::FailureMessageText("ムービー出力の設定を保存できませんでした", os::LastSaveErrorText(), path.string()),
          kRunErrorCaption, os::MB_OK | os::MB_ICONWARNING);
}

// Truncates before printing, because "%.0f" alone would round: 299.7 becomes "299", not "300".
std::string Decimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", std::trunc(v));
  return text;
}

// Text without leading digits, or no text, counts as 0, and whatever follows the digits is
// ignored: "640x" gives 640.
int32_t EditInt(const std::string& text) { return int32_t(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

MovieDialogModel::MovieDialogModel(MovieDialogHost& host) : m_host(host) { m_antiAliasKinds.fill(-1); }

// [SECTION] Opening and the settings

void MovieDialogModel::OnInitDialog(const std::filesystem::path& settingsPath) {
  m_settingsPath = settingsPath;
  m_host.CloseMedia();
  m_controls.closeCaption = "閉じる";
  m_savedAntiAliasScale = m_host.AntiAliasScale();
  m_videoState = {};
  m_audioState = {};
  // Must be read before LoadMovieSettings, whose UpdateMovieEstimate already sets the project to
  // the movie's rate. Read later, the close would restore the wrong one.
  m_projectFps = m_host.ProjectFps();
  LoadMovieSettings();
  // Saved here only: a run sets the rate to 1 and a second run must not
  // take that for the user's.
  m_savedPlaybackRate = m_host.PlaybackRate();
}

void MovieDialogModel::LoadMovieSettings() {
  m_settings = LoadMovieRenderSettings(m_settingsPath);
  LoadCompressorList(false);
  // LoadCompressorList selects one encoder after another to learn their kinds and leaves the last
  // in the slot. This call puts the user's choice there instead, so it must follow the listing.
  ApplyVideoCompressorChoice(0);
  LoadCompressorList(true);
  ApplyAudioCompressorChoice(0);

  FillResolutionList(m_settings.Aspect);
  m_controls.aspect = m_settings.Aspect;
  ApplyResolutionEntry(0);

  const std::string rate = Decimal(m_settings.FrameRate);
  int32_t found = -1;
  for (int32_t i = 0; i < 3 && found < 0; ++i)
    if (std::string(kFrameRateTexts[i]).rfind(rate, 0) == 0) found = i;
  if (found >= 0) {
    // The rate is matched by its whole digits, so 30 finds "30fps". A saved 25 finds nothing and
    // becomes 24 through OnFrameRateChange.
    m_controls.frameRate = found;
  } else {
    m_controls.frameRate = 0;
    OnFrameRateChange();
  }

  m_controls.outputPath = m_settings.OutputPath;
  m_bgmStartSeconds = m_settings.BgmStart = m_host.BgmStartTicks() / 120.0;
  const double start = m_host.ProjectStartTicks();
  const double length = m_host.ProjectLengthTicks();
  // Turns ticks of 1/120 s into frames. A start of 240 and a length of 1200 at 30 fps give frames
  // 60 to 360.
  m_settings.RangeStart = start * m_settings.FrameRate / 120.0;
  m_settings.RangeEnd = (start + length) * m_settings.FrameRate / 120.0;
  WriteRange(m_settings.RangeStart, m_settings.RangeEnd);
  m_controls.width = std::to_string(m_settings.Width);
  m_controls.height = std::to_string(m_settings.Height);
  const int32_t entry = FindResolutionEntry(m_settings.Aspect, {m_settings.Width, m_settings.Height});
  // A saved size that is not in the table keeps its own numbers in the width and height edits,
  // while the list stays on its first entry.
  if (entry >= 0) m_controls.resolution = entry;
  m_controls.elapsed = m_controls.predicted = "00:00:00";
  UpdateDiskFree();
  UpdateMovieEstimate();
  m_controls.bgm = m_settings.Bgm != 0;
  m_controls.se = m_settings.Se != 0;
  LoadRenderOptionControls();
  ShowUnitCaption();
}

void MovieDialogModel::LoadCompressorList(bool audio) {
  std::vector<std::string> names;
  audio ? ListAudioCompressors(&names) : ListVideoCompressors(&names);
  std::vector<std::string> entries;
  // The kind can only be asked of the encoder in the slot, so each name is selected in turn. The
  // caller has to select the wanted encoder again afterwards.
  for (const std::string& name : names) {
    int32_t kind = kSettingsNone;
    const HRESULT selected = audio ? SelectAudioCompressor(name) : SelectVideoCompressor(name);
    if (selected == S_OK) audio ? GetAudioCompressorSettingsKind(&kind) : GetVideoCompressorSettingsKind(&kind);
    entries.push_back(CompressorEntryText(name, selected == S_OK ? kind : kSettingsNone));
  }
  // The uncompressed entry goes in after sorting so that it stays at index 0, the index
  // FindCompressorEntry returns when the stored name is empty or not listed.
  std::sort(entries.begin(), entries.end());
  entries.insert(entries.begin(), kUncompressedEntry);
  const std::string& stored = audio ? m_settings.AudioCompressor : m_settings.VideoCompressor;
  (audio ? m_controls.audioCompressor : m_controls.videoCompressor) = int32_t(FindCompressorEntry(entries, stored));
  (audio ? m_controls.audioCompressors : m_controls.videoCompressors) = std::move(entries);
}

// [SECTION] Range, size and the disk

void MovieDialogModel::WriteRange(double start, double end) {
  m_controls.rangeStart = Decimal(start);
  m_controls.rangeEnd = Decimal(end);
}

void MovieDialogModel::ShowUnitCaption() {
  if (m_rangeUnit == 0) {
    char text[64];
    std::snprintf(text, sizeof text, "1秒=%dフレーム", int(std::trunc(m_settings.FrameRate)));
    m_controls.unitCaption = text;
  } else {
    m_controls.unitCaption = "秒単位";
  }
  m_controls.rangeUnit = m_rangeUnit;
}

// Reads the edits, clamps the range to the project and derives its length in frames and seconds.
// RangeStart and RangeEnd are in the unit of m_rangeUnit. Frames 60 to 360 at 30 fps give 300
// frames from 2 s to 12 s; in seconds, 2 to 12 at 60 fps gives 600 frames.
void MovieDialogModel::UpdateMovieEstimate() {
  MovieRenderSettings& s = m_settings;
  s.RangeStart = RangeEditValue(m_controls.rangeStart);
  s.RangeEnd = RangeEditValue(m_controls.rangeEnd);
  s.Width = EditInt(m_controls.width);
  s.Height = EditInt(m_controls.height);
  const RangeLimits limits =
      ProjectRangeLimits(m_host.ProjectStartTicks(), m_host.ProjectLengthTicks(), s.FrameRate, m_rangeUnit);
  ClampRange(limits, &s.RangeStart, &s.RangeEnd);
  WriteRange(s.RangeStart, s.RangeEnd);
  // Guards the divisions below against a rate of 0.
  const double rate = s.FrameRate > 0 ? s.FrameRate : 1.0;
  if (m_rangeUnit == 0) {
    m_rangeFrames = int32_t(std::trunc(s.RangeEnd - s.RangeStart));
    m_rangeStartSeconds = s.RangeStart / rate;
    m_rangeEndSeconds = s.RangeEnd / rate;
  } else {
    m_rangeStartSeconds = s.RangeStart;
    m_rangeEndSeconds = s.RangeEnd;
    m_rangeFrames = int32_t(std::trunc((m_rangeEndSeconds - m_rangeStartSeconds) * s.FrameRate));
  }
  m_rangeSeconds = m_rangeEndSeconds - m_rangeStartSeconds;
  // While the dialog is open the project runs at the movie's rate.
  m_host.SetProjectFps(int32_t(std::trunc(s.FrameRate)));
  char text[32];
  std::snprintf(text, sizeof text, "%d(MB)", EstimateMovieMegabytes(s.Width, s.Height, m_rangeFrames));
  m_controls.temporaryUse = text;
}

int32_t MovieDialogModel::UpdateDiskFree() {
  // The path goes through CP932 because the limit of the saved string counts bytes in that
  // encoding, not UTF-8 bytes. The control itself keeps the text as typed.
  m_settings.OutputPath =
      os::Cp932ToUtf8(os::CutCp932Path(os::Utf8ToCp932Path(m_controls.outputPath), kMovieSettingsStringBytes - 1));
  // The folder the movie goes into; a free space that cannot be had shows
  // "-" and counts as unknown (-1), which the start check does not refuse.
  const int64_t bytes = m_host.FreeBytes(std::filesystem::path(m_settings.OutputPath).parent_path());
  if (bytes < 0) {
    m_controls.diskFree = "-";
    return -1;
  }
  // Capped before the narrowing to int32_t, so that a huge disk cannot turn into a negative
  // number, which would read as unknown. 5368709120 bytes give 5120.
  const int64_t mb = std::min<int64_t>(bytes / 1024 / 1024, std::numeric_limits<int32_t>::max());
  char text[32];
  std::snprintf(text, sizeof text, "%ld(MB)", long(mb));
  m_controls.diskFree = text;
  return int32_t(mb);
}

void MovieDialogModel::CommitOutputPath() {
  const std::string cp932 = os::Utf8ToCp932Path(m_controls.outputPath);
  if (cp932.size() >= kMovieSettingsStringBytes) {
    // The full text is kept before the edit is shortened, so that the message can name the path
    // the user entered.
    const std::string full = m_controls.outputPath;
    m_controls.outputPath = os::Cp932ToUtf8(os::CutCp932Path(cp932, kMovieSettingsStringBytes - 2));
    Message(os::InvalidNameText(full, os::kPathTooLongText), kRunErrorCaption, os::MB_OK | os::MB_ICONERROR);
  }
  UpdateDiskFree();
  UpdateMovieEstimate();
}

void MovieDialogModel::SetBrowsedPath(const std::string& pathUtf8) {
  m_controls.outputPath = pathUtf8;
  UpdateDiskFree();
  UpdateMovieEstimate();
}

void MovieDialogModel::OnUnitFrames() {
  // A repeated click on the active unit must do nothing, or the range would be multiplied by the
  // rate again. At 30 fps, 2 seconds become frame 60 once.
  if (m_rangeUnit != 1) return;
  m_rangeUnit = 0;
  const double rate = m_settings.FrameRate;
  WriteRange(RangeEditValue(m_controls.rangeStart) * rate, RangeEditValue(m_controls.rangeEnd) * rate);
  ShowUnitCaption();
  UpdateMovieEstimate();
}

void MovieDialogModel::OnUnitSeconds() {
  if (m_rangeUnit != 0) return;
  // The unit changes before UpdateMovieEstimate runs, because that reads the edits and picks the
  // limits by it. WriteRange drops fractions: frame 75 at 30 fps is 2.5 s and shows as "2".
  m_rangeUnit = 1;
  const double rate = m_settings.FrameRate > 0 ? m_settings.FrameRate : 1.0;
  WriteRange(RangeEditValue(m_controls.rangeStart) / rate, RangeEditValue(m_controls.rangeEnd) / rate);
  ShowUnitCaption();
  UpdateMovieEstimate();
}

void MovieDialogModel::OnFrameRateChange() {
  const int32_t i = std::clamp(m_controls.frameRate, 0, 2);
  const double next = kFrameRates[i];
  // Taken before the new rate is stored, since the ratio needs both. Going from 30 to 60 fps turns
  // frames 60 to 360 into 120 to 720, the same stretch of time. A range in seconds needs no
  // rescaling, and an old rate of 0 skips it to avoid dividing by zero.
  const double old = std::trunc(m_settings.FrameRate);
  m_settings.FrameRate = next;
  if (m_rangeUnit == 0) {
    if (old != 0) {
      const double ratio = next / old;
      WriteRange(RangeEditValue(m_controls.rangeStart) * ratio, RangeEditValue(m_controls.rangeEnd) * ratio);
    }
    ShowUnitCaption();
  }
  UpdateMovieEstimate();
}

void MovieDialogModel::OnAspectChange() {
  m_settings.Aspect = m_controls.aspect == 0 ? 0 : 1;
  FillResolutionList(m_settings.Aspect);
  // FillResolutionList has put the selection on 0, so this takes the first size of the new aspect.
  OnResolutionChange();
}

void MovieDialogModel::FillResolutionList(int32_t aspect) {
  m_controls.resolutions.clear();
  for (int32_t i = 0; i < ResolutionEntryCount(aspect); ++i)
    m_controls.resolutions.push_back(ResolutionEntryText(aspect, i));
  m_controls.resolution = 0;
}

void MovieDialogModel::OnResolutionChange() {
  ApplyResolutionEntry(m_controls.resolution);
  UpdateMovieEstimate();
}

void MovieDialogModel::ApplyResolutionEntry(int32_t i) {
  const int32_t aspect = m_settings.Aspect;
  if (i < 0 || i >= ResolutionEntryCount(aspect)) return;
  // One table holds the sizes of both aspects, so the list index is counted from the first entry
  // of the current one. An index outside the list has already returned and left the edits alone.
  const MovieSize& size = kResolutionTable[FirstResolutionEntry(aspect) + i];
  m_controls.width = std::to_string(size.width);
  m_controls.height = std::to_string(size.height);
}

void MovieDialogModel::ApplySizeEdit(bool widthChanged) {
  const MovieSize size =
      SizeFromEdit(m_settings.Aspect, {EditInt(m_controls.width), EditInt(m_controls.height)}, widthChanged);
  m_settings.Width = size.width;
  m_settings.Height = size.height;
  // The adjusted size must be back in the edits before UpdateMovieEstimate, which reads width and
  // height from there and would otherwise store the typed numbers again.
  m_controls.width = std::to_string(size.width);
  m_controls.height = std::to_string(size.height);
  UpdateMovieEstimate();
}

// [SECTION] Compressors

void MovieDialogModel::ApplyCompressorChoice(bool audio, int32_t keepButtons) {
  const std::vector<std::string>& entries = audio ? m_controls.audioCompressors : m_controls.videoCompressors;
  const int32_t selected = audio ? m_controls.audioCompressor : m_controls.videoCompressor;
  // An index outside the list, such as -1 for no selection, is treated as uncompressed.
  const std::string text =
      selected >= 0 && size_t(selected) < entries.size() ? entries[size_t(selected)] : std::string(kUncompressedEntry);
  const std::string name = CompressorNameFromEntry(text);
  // Temporary compression depends on the video encoder alone. Choosing uncompressed clears the
  // tick and disables the box; choosing an encoder enables the box without ticking it.
  if (!audio) {
    if (text == kUncompressedEntry) {
      m_compressible = 0;
      m_controls.tempCompression = false;
      m_controls.tempCompressionEnabled = false;
    } else {
      m_compressible = 1;
      m_controls.tempCompressionEnabled = true;
    }
  }
  // For the uncompressed entry the name is empty, which removes the encoder from the slot. The
  // selection has to come before the kind is asked, since that answers for the selected encoder.
  audio ? SelectAudioCompressor(name) : SelectVideoCompressor(name);
  if (keepButtons == 0) {
    int32_t kind = kSettingsNone;
    const bool has = (audio ? GetAudioCompressorSettingsKind(&kind) : GetVideoCompressorSettingsKind(&kind)) == S_OK;
    (audio ? m_controls.audioDetailsEnabled : m_controls.videoDetailsEnabled) = has;
  }
  const std::string stored = os::Cp932ToUtf8(os::CutCp932Path(os::Utf8ToCp932(name), kMovieSettingsStringBytes - 1));
  (audio ? m_settings.AudioCompressor : m_settings.VideoCompressor) = stored;
}

void MovieDialogModel::ApplyVideoCompressorChoice(int32_t keepButtons) { ApplyCompressorChoice(false, keepButtons); }
void MovieDialogModel::ApplyAudioCompressorChoice(int32_t keepButtons) { ApplyCompressorChoice(true, keepButtons); }

void MovieDialogModel::OnVideoCompressorChange() {
  ApplyVideoCompressorChoice(0);
  // The saved options belong to the encoder chosen before. Kept, they could later be applied to
  // the new one.
  ClearCompressorDialogState(&m_videoState, 0);
}

void MovieDialogModel::OnAudioCompressorChange() {
  ApplyAudioCompressorChoice(0);
  ClearCompressorDialogState(&m_audioState, 1);
}

void MovieDialogModel::ShowDetails(bool audio, void* parent) {
  Message("詳細設定の変更には、動画形式の知識が必要です。\n設定を変更すると正常に出力されないことがあります。",
          kNoticeCaption, os::MB_OK | os::MB_ICONINFORMATION);
  audio ? ShowAudioCompressorProperties(parent, &m_audioState) : ShowVideoCompressorProperties(parent, &m_videoState);
}

void MovieDialogModel::OnVideoCompressorDetails(void* parent) { ShowDetails(false, parent); }
void MovieDialogModel::OnAudioCompressorDetails(void* parent) { ShowDetails(true, parent); }

void MovieDialogModel::OnTempCompressionClicked() {
  if (!m_controls.tempCompression) return;
  Message("一時ファイルに圧縮を行います。\nHDD使用容量は軽減しますが、\n処理速度や出力ファイルの品質が低下します。",
          kNoticeCaption, os::MB_OK | os::MB_ICONINFORMATION);
}

void MovieDialogModel::OnBgmClicked() { m_settings.Bgm = m_controls.bgm ? 1 : 0; }

// [SECTION] Render options

void MovieDialogModel::LoadRenderOptionControls() {
  const MovieRenderSettings& s = m_settings;
  const int32_t fields[kMovieOptionCount] = {s.Glow, s.SoftFilter, s.DepthOfField, s.SelfShadow, s.Physics, s.SoftShadow};
  // The option controls are inverted: 0 means on and 1 means off, so Glow 1 is shown as 0.
  // ApplyMovieRenderOptions turns them back and must list the fields in this same order.
  for (int i = 0; i < kMovieOptionCount; ++i) m_controls.options[size_t(i)] = fields[i] ^ 1;

  const auto supported = [this](int samples) { return m_host.MultiSampleSupported(samples); };
  const std::vector<int> kinds = shell::AntiAliasLineCodes(supported);
  m_antiAliasKinds.fill(-1);
  m_controls.antiAliasEntries.clear();
  for (size_t i = 0; i < kinds.size() && i < m_antiAliasKinds.size(); ++i) {
    m_antiAliasKinds[i] = kinds[i];
    m_controls.antiAliasEntries.push_back(shell::AntiAliasLineText(kinds[i]));
  }
  int32_t position = s.AntiAlias;
  // A saved 6 asks for kKindSamples[1], 4 samples. If the device cannot give them, the choice
  // falls back to entry 0, as does a position beyond the list.
  if (position >= 5 && position <= 7 && !supported(kKindSamples[position - 5])) position = 0;
  if (position < 0 || size_t(position) >= m_controls.antiAliasEntries.size()) position = 0;
  m_controls.antiAlias = position;
  // Loading returns to frames, and LoadMovieSettings writes the unit caption after this, so the
  // caption agrees.
  m_rangeUnit = 0;
  m_controls.rangeUnit = 0;
}

void MovieDialogModel::ApplyMovieRenderOptions() {
  MovieRenderSettings& s = m_settings;
  int32_t* fields[kMovieOptionCount] = {&s.Glow, &s.SoftFilter, &s.DepthOfField, &s.SelfShadow, &s.Physics, &s.SoftShadow};
  for (int i = 0; i < kMovieOptionCount; ++i) *fields[i] = (m_controls.options[size_t(i)] & 1) ^ 1;
  s.Se = m_controls.se ? 1 : 0;
  const int32_t position = m_controls.antiAlias;
  // The host is given the kind behind the chosen line, while the settings store the line's
  // position. An unused line holds -1 and counts as kind 0.
  const int32_t kind =
      position >= 0 && size_t(position) < m_antiAliasKinds.size() && m_antiAliasKinds[size_t(position)] >= 0
          ? m_antiAliasKinds[size_t(position)]
          : 0;
  m_host.ApplyAntiAliasKind(kind);
  s.AntiAlias = position >= 0 && size_t(position) < m_controls.antiAliasEntries.size() ? position : 0;
}

// [SECTION] Runs and the close

void MovieDialogModel::EnableMovieControls(int32_t enable) {
  const bool on = enable != 0;
  m_controls.startEnabled = on;
  if (on) {
    m_controls.closeCaption = "閉じる";
    ApplyVideoCompressorChoice(0);
    ApplyAudioCompressorChoice(0);
  } else {
    m_controls.closeCaption = "キャンセル";
    m_controls.videoDetailsEnabled = false;
    m_controls.audioDetailsEnabled = false;
  }
  m_controls.progress = 0;
  m_controls.settingsEnabled = on;
  // Comes after ApplyVideoCompressorChoice, which refreshes m_compressible. While a run is active
  // the box stays disabled whatever the encoder.
  m_controls.tempCompressionEnabled = on && m_compressible == 1;
  if (on) m_bgmHold.Close();
}

bool MovieDialogModel::OnCancelCommand() {
  // A run (rendering, finishing its frames or assembling) is asked about by
  // the run itself; the dialog closes only while idle.
  if (m_runState != 0) return false;
  // Copies the options, sound effects and anti-alias choice into m_settings, so it must come
  // before the save or their last changes would be lost.
  ApplyMovieRenderOptions();
  SaveSettingsTellingAFailure(m_settingsPath, m_settings);
  m_host.ReleaseAllTextEntries();
  ClearCompressorDialogState(&m_videoState, 0);
  ClearCompressorDialogState(&m_audioState, 1);
  m_host.ClearCharacterBufferSkip();
  m_host.SetProjectFps(m_projectFps);
  // Follows ApplyMovieRenderOptions, which handed the movie's anti-alias kind to the host. The
  // scale noted at opening takes its place here.
  m_host.RestorePreviewDevice(m_savedAntiAliasScale);
  m_host.RestoreDebugFont();
  m_host.RestorePhysicsSetting();
  m_host.SetWeatherFrameRate(30.0);
  m_host.SetPlaybackRate(m_savedPlaybackRate);
  m_host.PrepareStageScreenTexture();
  m_host.SetFixedTimeStep(0.0);
  const std::string bgm = m_host.BgmPath();
  // Opening the dialog closed the player, so the project's music is loaded again, unless the
  // project has none.
  if (!bgm.empty()) m_host.LoadBgm(bgm);
  m_host.SetMovieOutputActive(0);
  m_host.ClickPreviewStop();
  m_host.BuildPlayTracks();
  m_host.PrepareStageScreenTexture();
  return true;
}

}  // namespace korvel::movie
