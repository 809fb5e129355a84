#pragma once
// The dance item property dialog without its widget: the ten number fields
// and eight choices it shows for one placed dance item, their checks (loose
// while typing, tight against the neighbours when a field loses the focus and
// at OK), the beats mode, and OK writing the result into the item and its
// neighbours. Lengths in the fields are frames; one beat is always fps / 2
// frames (a beat at tempo 120), whatever the project's tempo.
#include <array>
#include <string>

#include "korvel/timeline/commands/dance_property_port.h"

namespace korvel::tabs {

// One project maximum for the fields: 215940 frames. The beats field's
// maximum is derived from it, so that both fields stop at the same frame.
inline constexpr int kMaxItemFrame = 215940;

enum DanceField {
  kFieldStart,
  kFieldEnd,
  kFieldBeats,
  kFieldSpeed,      // shown hidden, never applied
  kFieldFrontPrev,  // "前方" of the front junction: the previous item's backward blend
  kFieldFrontThis,  // "後方" of the front junction: this item's forward blend
  kFieldBackThis,   // "前方" of the back junction: this item's backward blend
  kFieldBackNext,   // "後方" of the back junction: the next item's forward blend
  kFieldTrimIn,
  kFieldTrimOut,
  kDanceFieldCount
};

enum DanceChoice {
  kChoiceFrontKind,
  kChoiceFrontAxis,
  kChoiceBackKind,
  kChoiceBackAxis,
  kChoiceMirror,
  kChoiceReverse,
  kChoiceLeftGrip,
  kChoiceRightGrip,
  kDanceChoiceCount
};

class DancePropertyModel {
 public:
  // The ten texts and eight list choices of setup; baseLengthTicks is the
  // dance's native length from the engine's dance table. Beats mode is off.
  void SetItem(const timeline::DanceItemSetup& setup, int baseLengthTicks);

  const std::string& Text(DanceField field) const { return m_texts[field]; }
  int Choice(DanceChoice choice) const { return m_choices[choice]; }
  void SetChoice(DanceChoice choice, int value) { m_choices[choice] = value; }
  bool HasPrevious() const { return m_setup.previous != nullptr; }
  bool HasNext() const { return m_setup.next != nullptr; }
  bool BeatsMode() const { return m_beatsMode; }
  // Whether a field can be typed into now (the others are read-only or off).
  bool Editable(DanceField field) const;
  // "基準値=%dフレーム" with the dance's native length in frames.
  std::string BaseLengthLabel() const;

  // A field's text changed to text: returns true when the last valid text
  // came back (the caret moves back one place). The end recomputes the beats
  // and the beats the end.
  bool ChangeText(DanceField field, const std::string& text);
  // The field lost the focus: its text is checked against the neighbours.
  void LeaveField(DanceField field);
  // The beats-mode check: on snaps the length down to whole beats (at least
  // one).
  void SetBeatsMode(bool on);

  // OK: the tight checks of every field in order, then the item, and the
  // neighbours at their junctions, take the result.
  void Apply();

 private:
  int Value(DanceField field) const;
  void SetText(DanceField field, int value);
  int BeatFrames() const;
  int TicksPerFrame() const;
  int BeatsMaximum(int start) const;
  void ApplyJunction(timeline::DragItem& earlier, timeline::DragItem& later, int kindChoice, int axisChoice,
                     int backwardFrames, int forwardFrames);

  timeline::DanceItemSetup m_setup;
  int m_baseLength = 0;
  std::array<std::string, kDanceFieldCount> m_texts;
  std::array<int, kDanceChoiceCount> m_choices{};
  bool m_beatsMode = false;
};

}  // namespace korvel::tabs
