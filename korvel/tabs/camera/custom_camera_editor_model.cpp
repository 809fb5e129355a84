/*
 * Holds the custom-camera editor's fields as text and converts them to and from a camera file.
 * Points and character places are typed in tenths of a unit, while times are shown in frames or
 * seconds and stored in the file as ticks. Typed text passes through ClampEditValue, and loaded or
 * captured values are limited before they are written. After construction both routes end in
 * SetField, which keeps the visible text and its last valid copy equal.
 */
#include "korvel/tabs/camera/custom_camera_editor_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "korvel/tabs/shared/field_values.h"

namespace korvel::tabs {
namespace {

constexpr int kPointLimit = 10000;       // tenths
constexpr int kFovLimit = 180;           // degrees
constexpr int kCharacterLimit = 5000;    // tenths
constexpr int kDirectionLimit = 360;     // degrees
// The start fields: a camera at (0, 16, 30) looking at (0, 10, 0).
constexpr const char* kPositionDefaults[3] = {"0", "160", "300"};
constexpr const char* kLookAtDefaults[3] = {"0", "100", "0"};
constexpr const char* kDefaultFov = "40";


}  // namespace

// Digits past the tenth are cut toward zero: 16.05 becomes 160 and -1.25 becomes -12. Non-finite
// input gives 0, and clamping comes before the cast because converting an out-of-range double to
// int is undefined.
int TenthsOf(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(std::trunc(value * 10.0), double(-kPointLimit), double(kPointLimit)));
}

// A frame rate other than 24, 30 or 60 is taken as 30, so later divisions by m_fps never meet
// zero.
CustomCameraEditorModel::CustomCameraEditorModel(int fps) : m_fps(fps == 24 || fps == 30 || fps == 60 ? fps : 30) {
  for (int p = 0; p < 3; ++p)
    for (int a = 0; a < 3; ++a) {
      m_text[static_cast<std::size_t>(PointField(p, 0, a))] = kPositionDefaults[a];
      m_text[static_cast<std::size_t>(PointField(p, 1, a))] = kLookAtDefaults[a];
    }
  m_text[kMiddleTimeField] = "0";
  m_text[kEndTimeField] = "0";
  m_text[kFovField] = kDefaultFov;
  m_text[kTimePositionField] = "0";
  for (int f = kFirstCharacterField; f < kCameraEditorFieldCount; ++f) m_text[static_cast<std::size_t>(f)] = "0";
  // The texts above were written directly, not through SetField, so the fallback copies that
  // ClampEditValue relies on are filled here.
  m_lastValid = m_text;
}

CameraFieldBounds CustomCameraEditorModel::Bounds(int field) const {
  if (field >= kFirstPointField && field < kFirstPointField + kPointFieldCount) return {-kPointLimit, kPointLimit};
  switch (field) {
    case kMiddleTimeField:
    case kEndTimeField:
      // The limit follows the unit in use; in seconds the division rounds down, so a whole number
      // of seconds never exceeds the frame limit.
      return {0, m_unit == kCameraUnitSeconds ? kMaxCameraSegmentFrames / m_fps : kMaxCameraSegmentFrames};
    case kFovField: return {-kFovLimit, kFovLimit};
    // This limit moves with the two durations: with 90 and 60 entered, the position may run from 0
    // to 150.
    case kTimePositionField: return {0, TotalInUnit()};
    default: break;
  }
  if (field >= kFirstCharacterField && field < kCameraEditorFieldCount) {
    // Each character has four consecutive fields, so the seventh character field (offset 6) is
    // column 2 of the second row.
    const int column = (field - kFirstCharacterField) % 4;
    if (column == kDirectionColumn) return {-kDirectionLimit, kDirectionLimit};
    if (column == 1) return {0, kCharacterLimit};  // no character stands below the floor
    return {-kCharacterLimit, kCharacterLimit};
  }
  return {};
}

CheckedNumber CustomCameraEditorModel::ClampEditValue(int field, const std::string& typed) {
  if (field < 0 || field >= kCameraEditorFieldCount) return {};
  const CameraFieldBounds b = Bounds(field);
  // The last valid text goes along as the fallback for input that cannot be used, and the checked
  // text then becomes the new fallback.
  CheckedNumber checked = CheckNumberText(typed, m_lastValid[static_cast<std::size_t>(field)], b.minimum, b.maximum);
  SetField(field, checked.text);
  return checked;
}

// Neither the index nor the text is checked here; callers must pass an existing field and a text
// already within its limits.
void CustomCameraEditorModel::SetField(int field, const std::string& text) {
  m_text[static_cast<std::size_t>(field)] = text;
  m_lastValid[static_cast<std::size_t>(field)] = text;
}

void CustomCameraEditorModel::SetPathKind(int index) {
  if (index >= 0 && index < kCameraPathCount) m_path = index;
}

// Segment 0 is the first part of the move, and any other value selects the second. An unknown
// index keeps the present choice.
void CustomCameraEditorModel::SetEase(int segment, int index) {
  if (index >= 0 && index < kCameraEaseCount) m_ease[segment != 0] = index;
}

// [SECTION] time

int CustomCameraEditorModel::FieldValue(int field) const { return std::max(0, LeadingInt(Text(field))); }

// Part units are dropped: with a unit of 30 frames, 50 frames are shown as 1.
void CustomCameraEditorModel::SetTimeField(int field, int frames) {
  SetField(field, std::to_string(std::max(0, frames) / UnitFrames()));
}

void CustomCameraEditorModel::SetTimeUnit(int unit) {
  if (unit != kCameraUnitFrames && unit != kCameraUnitSeconds) return;
  if (unit == m_unit) return;
  // All three times must be taken as frames before m_unit changes, since the same digits mean
  // another length in the new unit. Going to seconds loses the remainder, so at 30 fps 50 frames
  // become 1 second and return as 30 frames.
  const int frames[3] = {FieldFrames(kMiddleTimeField), FieldFrames(kEndTimeField), FieldFrames(kTimePositionField)};
  m_unit = unit;
  SetTimeField(kMiddleTimeField, frames[0]);
  SetTimeField(kEndTimeField, frames[1]);
  SetTimeField(kTimePositionField, frames[2]);
}

std::string CustomCameraEditorModel::UnitLabel() const {
  if (m_unit == kCameraUnitSeconds) return "秒単位";
  return "一秒=" + std::to_string(m_fps) + "フレーム";
}

int CustomCameraEditorModel::DurationTicks(int segment) const {
  return FieldFrames(segment == 0 ? kMiddleTimeField : kEndTimeField) * TicksPerFrame();
}

int CustomCameraEditorModel::TotalInUnit() const {
  return FieldValue(kMiddleTimeField) + FieldValue(kEndTimeField);
}

int CustomCameraEditorModel::TimePositionFrames() const { return FieldFrames(kTimePositionField); }

void CustomCameraEditorModel::SetTimePositionInUnit(int value) {
  SetField(kTimePositionField, std::to_string(std::max(0, value)));
}

// [SECTION] the camera

double CustomCameraEditorModel::FieldOfView() const { return DecimalOf(Text(kFovField)); }

CustomCameraFile CustomCameraEditorModel::ToFile() const {
  CustomCameraFile f{};
  f.pathKind = m_path;
  f.ease1 = m_ease[0];
  f.ease2 = m_ease[1];
  f.middleTime = DurationTicks(0);
  f.endTime = DurationTicks(1);
  // The table's order must match PointField's arguments: start, middle, end, and within each the
  // eye before the target. LoadFile uses the same order, so a change to one needs the other.
  double* points[3][2] = {{f.startEye, f.startTarget}, {f.middleEye, f.middleTarget}, {f.endEye, f.endTarget}};
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 2; ++q)
      for (int a = 0; a < 3; ++a) points[p][q][a] = DecimalOf(Text(PointField(p, q, a))) / 10.0;
  f.fieldOfView = FieldOfView();
  return f;
}

// The chosen unit, the time position and the character rows are left alone. An unknown path or
// ease index in the file keeps the current setting.
void CustomCameraEditorModel::LoadFile(const CustomCameraFile& f) {
  SetPathKind(f.pathKind);
  SetEase(0, f.ease1);
  SetEase(1, f.ease2);
  // Whole frames only: at 4 ticks a frame, 10 ticks load as 2 frames and would be saved again as 8
  // ticks.
  SetTimeField(kMiddleTimeField, std::clamp(f.middleTime / TicksPerFrame(), 0, kMaxCameraSegmentFrames));
  SetTimeField(kEndTimeField, std::clamp(f.endTime / TicksPerFrame(), 0, kMaxCameraSegmentFrames));
  const double* points[3][2] = {{f.startEye, f.startTarget}, {f.middleEye, f.middleTarget}, {f.endEye, f.endTarget}};
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 2; ++q)
      for (int a = 0; a < 3; ++a) SetField(PointField(p, q, a), std::to_string(TenthsOf(points[p][q][a])));
  // Fractions are cut, so 59.9 loads as 59. A non-finite value gets 40, the field's starting
  // value, because it could not be cast to int.
  const double fov = std::isfinite(f.fieldOfView) ? std::clamp(std::trunc(f.fieldOfView), -180.0, 180.0) : 40.0;
  SetField(kFovField, std::to_string(static_cast<int>(fov)));
}

void CustomCameraEditorModel::TakePoint(int point, const double eye[3], const double target[3]) {
  if (point < 0 || point > 2) return;
  for (int a = 0; a < 3; ++a) {
    SetField(PointField(point, 0, a), std::to_string(TenthsOf(eye[a])));
    SetField(PointField(point, 1, a), std::to_string(TenthsOf(target[a])));
  }
}

// [SECTION] characters

void CustomCameraEditorModel::CharacterRow(int row, double place[3], double* direction) const {
  // Reading clamps the row so that place is filled for any argument, whereas SetCharacterRow
  // ignores a bad row rather than overwrite another character's fields.
  row = std::clamp(row, 0, 2);
  for (int a = 0; a < 3; ++a) place[a] = DecimalOf(Text(CharacterField(row, a))) / 10.0;
  if (direction) *direction = DecimalOf(Text(CharacterField(row, kDirectionColumn)));
}

void CustomCameraEditorModel::SetCharacterRow(int row, const double place[3], double direction) {
  if (row < 0 || row > 2) return;
  for (int a = 0; a < 3; ++a) {
    // Using Bounds applies the same limits as typing: a height of -0.5 becomes -5 tenths and is
    // raised to 0, while the same value on another axis stays -5.
    const CameraFieldBounds b = Bounds(CharacterField(row, a));
    const double tenths = std::isfinite(place[a]) ? std::trunc(place[a] * 10.0) : 0.0;
    SetField(CharacterField(row, a), std::to_string(static_cast<int>(std::clamp(tenths, double(b.minimum), double(b.maximum)))));
  }
  const double d = std::isfinite(direction) ? std::clamp(std::trunc(direction), -360.0, 360.0) : 0.0;
  SetField(CharacterField(row, kDirectionColumn), std::to_string(static_cast<int>(d)));
}

}  // namespace korvel::tabs
