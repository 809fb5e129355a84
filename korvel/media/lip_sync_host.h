#pragma once
// What the lip-sync logic needs from the rest of the dance editor: the
// project's settings and voice path, the lip rows and their undo history, the
// progress dialog and the scene's mouth gain. The editor installs its host at
// start-up; until then a headless default answers (30 fps, 4 ticks per frame,
// tempo 120, no rows) and runs a capture to its end without a dialog.
#include <cstdint>
#include <string>
#include <string_view>

struct VoiceSegmentTable;

namespace korvel {

// Keys (panel index x 10 + row index) of the three characters' lip rows.
inline constexpr int kLipRowKeys[3] = {2, 12, 22};

class LipSyncHost {
 public:
  virtual ~LipSyncHost() = default;

  // Project settings.
  virtual int FramesPerSecond() const = 0;
  virtual int TicksPerFrame() const = 0;
  virtual double Tempo() const = 0;
  virtual int BgmStartTicks() const = 0;
  // The project's lip-sync voice file (CP932 path; empty when none).
  virtual std::string VoicePath() const = 0;
  virtual void ClearVoicePath() = 0;
  // Disables the property page's "discard lip-sync" button.
  virtual void DisableDiscardVoiceButton() = 0;

  // Rebuilds the runtime voice lists of the three characters from the table.
  virtual void RebuildVoiceLists() = 0;
  // Clears the runtime voice lists of the three characters.
  virtual void ClearVoiceLists() = 0;
  // Hands the table to character's lip row: it marks inactive every segment
  // that overlaps one of its lip items and inserts the others as lip items.
  virtual void InsertVoiceSegmentsAsLipItems(VoiceSegmentTable* table, int character) = 0;
  // Records one undo step over the rows with the given keys under the caption
  // (CP932) and refreshes them.
  virtual void RecordRowsStep(std::string_view captionCp932, const int* rowKeys, int keyCount) = 0;

  // Shows the capture progress dialog with the caption (CP932), polling the
  // waveform capture at 100 points per second into *points and *length until
  // it completes or the user cancels; true when it completed.
  virtual bool RunCaptureProgress(std::string_view captionCp932, uint8_t** points, int32_t* length) = 0;
  // Sets the gain of the characters' mouth movement.
  virtual void SetMorphBlendGain(double gain) = 0;
  // Whether the project's music is open, and reopening it in the shared player
  // without reading its waveform again.
  virtual bool IsBgmOpen() const = 0;
  virtual void ReopenBgm() = 0;
};

// Runs the waveform capture to its end without a dialog: true when it
// completed, with its points.
bool RunWaveformCaptureToEnd(uint8_t** points, int32_t* length);

// Installs the host (not owned); null restores the headless default.
void SetLipSyncHost(LipSyncHost* host);
LipSyncHost& GetLipSyncHost();

}  // namespace korvel
