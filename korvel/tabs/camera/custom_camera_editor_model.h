#pragma once
// The custom-camera editor's fields without its window: the eighteen point
// fields in tenths of a scene unit, the two segment durations and the preview's
// time position in frames or seconds, the field of view, the twelve character
// fields, the three choices and the repeat flag; the check of every field as it
// is typed; the switch of the time unit, whole seconds in seconds; and the
// conversion to and from a custom-camera file, whose durations are the fields'
// numbers in the unit shown. Texts are UTF-8.
#include <array>
#include <string>

#include "korvel/catalog/custom_cameras.h"
#include "korvel/tabs/shared/number_text.h"

namespace korvel::tabs {

// The fields. Point field p * 6 + q * 3 + a is point p (0 start, 1 middle,
// 2 end), q 0 the camera position or 1 the look-at point, axis a (x, y, z).
enum CameraEditorField : int {
  kFirstPointField = 0,
  kPointFieldCount = 18,
  kMiddleTimeField = 18,    // start to middle
  kEndTimeField = 19,       // middle to end
  kFovField = 20,           // degrees
  kTimePositionField = 21,  // the preview's time
  kFirstCharacterField = 22,
  kCameraEditorFieldCount = 34,
};
constexpr int PointField(int point, int lookAt, int axis) { return point * 6 + lookAt * 3 + axis; }
// Character row 0..2, column 0 X, 1 Y, 2 Z (tenths), 3 direction (degrees).
constexpr int CharacterField(int row, int column) { return kFirstCharacterField + row * 4 + column; }
inline constexpr int kDirectionColumn = 3;

enum CameraTimeUnit : int { kCameraUnitFrames = 0, kCameraUnitSeconds = 1 };
// The longest segment the editor takes, in frames.
inline constexpr int kMaxCameraSegmentFrames = 215940;

// The captions of the three choices, in index order.
inline constexpr const char* kCameraPathCaptions[] = {" 直線", " 曲線"};
inline constexpr const char* kCameraEaseCaptions[] = {" 等速", " 初速速い", " 初速遅い", " 中間速い", " 中間遅い"};
inline constexpr int kCameraPathCount = 2;
inline constexpr int kCameraEaseCount = 5;

struct CameraFieldBounds {
  int minimum = 0;
  int maximum = 0;
};

class CustomCameraEditorModel {
 public:
  // fps: the project's frame rate (24, 30 or 60; other values read as 30).
  explicit CustomCameraEditorModel(int fps = 30);

  int Fps() const { return m_fps; }
  int TicksPerFrame() const { return 120 / m_fps; }

  // [SECTION] fields
  const std::string& Text(int field) const { return m_text.at(static_cast<std::size_t>(field)); }
  CameraFieldBounds Bounds(int field) const;
  // The check of a field as it is typed and when it loses the focus: an empty
  // or non-numeric text gives back the last valid one (the caret then moves
  // back one place), a number outside the field's bounds becomes the nearest
  // bound. The field then holds the result, which is also its last valid text.
  CheckedNumber ClampEditValue(int field, const std::string& typed);

  // The choices: path shape (0..1) and the easings of the two segments (0..4).
  // An index outside its list is ignored.
  int PathKind() const { return m_path; }
  int Ease(int segment) const { return m_ease[segment != 0]; }
  void SetPathKind(int index);
  void SetEase(int segment, int index);

  bool repeat = false;

  // [SECTION] time
  int TimeUnit() const { return m_unit; }
  // The durations and the time position in the new unit: frames times the
  // frame rate, or seconds as whole seconds (the frames left over go), so
  // that what the fields show is what a save writes.
  void SetTimeUnit(int unit);
  // "一秒=%dフレーム" or "秒単位".
  std::string UnitLabel() const;
  // Frames of a unit: 1, or the frame rate.
  int UnitFrames() const { return m_unit == kCameraUnitSeconds ? m_fps : 1; }
  // A segment's duration (0 start to middle, 1 middle to end) in ticks, frames:
  // its field's number in the unit.
  int DurationTicks(int segment) const;
  int DurationFrames(int segment) const { return DurationTicks(segment) / TicksPerFrame(); }
  // Both durations in the shown unit, from the two fields (the slider's range).
  int TotalInUnit() const;
  int SliderPage() const { return TotalInUnit() / 10; }
  // The time position in frames; setting it shows it in the unit (whole
  // seconds in seconds).
  int TimePositionFrames() const;
  // A slider position (in the unit) into the time position field.
  void SetTimePositionInUnit(int value);

  // [SECTION] the camera
  double FieldOfView() const;
  // The fields as a file: points are the tenths / 10, the durations ticks.
  CustomCameraFile ToFile() const;
  // A file into the fields: each point shows the integer part of ten times its
  // value, the durations in whole units (ticks / ticks per frame, then / the
  // frame rate in seconds), the field of view its integer part.
  // Choices outside their lists leave the choice as it is.
  void LoadFile(const CustomCameraFile& file);
  // The point's six fields from a camera position and look-at point.
  void TakePoint(int point, const double eye[3], const double target[3]);

  // [SECTION] characters
  // A character row's place (scene units, the tenths / 10) and direction.
  void CharacterRow(int row, double place[3], double* direction) const;
  // Shows a place and direction in the row (integer parts of ten times the
  // place, of the direction).
  void SetCharacterRow(int row, const double place[3], double direction);

 private:
  void SetField(int field, const std::string& text);
  // A time field's number in the unit, and in frames.
  int FieldValue(int field) const;
  int FieldFrames(int field) const { return FieldValue(field) * UnitFrames(); }
  // A time field from frames, in whole units.
  void SetTimeField(int field, int frames);

  int m_fps = 30;
  int m_unit = kCameraUnitFrames;
  int m_path = 0;
  std::array<int, 2> m_ease{};
  std::array<std::string, kCameraEditorFieldCount> m_text;
  std::array<std::string, kCameraEditorFieldCount> m_lastValid;
};

// Tenths as the point fields show a scene-unit value: truncated toward zero,
// and kept inside the fields' ±10000.
int TenthsOf(double value);

}  // namespace korvel::tabs
