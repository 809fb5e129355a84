// The custom-camera editor's fields: the check of each field as it is typed,
// the time unit switch in whole units, and the fields as a file and
// back (tenths of a scene unit, durations in ticks).
#include <gtest/gtest.h>

#include <string>

#include "korvel/tabs/camera/custom_camera_editor_model.h"

namespace korvel::tabs {
namespace {

TEST(CustomCameraEditorFields, ATypedTextIsCheckedAgainstItsFieldsBounds) {
  struct Case {
    int field;
    const char* typed;
    const char* shown;
    bool restored;
  } cases[] = {
      {PointField(0, 0, 0), "abc", "0", true},     // not a number: the last valid text
      {PointField(0, 0, 1), "20000", "10000", false},
      {PointField(2, 1, 2), "-20000", "-10000", false},
      {PointField(0, 0, 2), "", "300", true},      // emptied: the last valid text, the caret back one place
      {PointField(1, 1, 1), "-", "100", true},     // a lone sign is no number
      {kFovField, "200", "180", false},
      {kFovField, "-181", "-180", false},
      {kMiddleTimeField, "300000", "215940", false},
      {kEndTimeField, "-1", "0", false},
      {CharacterField(0, 1), "-5", "0", false},    // no character below the floor
      {CharacterField(1, 0), "-6000", "-5000", false},
      {CharacterField(2, kDirectionColumn), "400", "360", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " into field " + std::to_string(c.field));
    CustomCameraEditorModel model(30);
    const CheckedNumber checked = model.ClampEditValue(c.field, c.typed);
    EXPECT_EQ(checked.text, c.shown);
    EXPECT_EQ(model.Text(c.field), c.shown);
    EXPECT_EQ(checked.restored, c.restored);
  }
}

TEST(CustomCameraEditorFields, TheLastValidTextIsTheOneCheckedLast) {
  CustomCameraEditorModel model;
  model.ClampEditValue(kFovField, "55");
  EXPECT_EQ(model.ClampEditValue(kFovField, "x").text, "55");
  // The time position may not pass the two durations.
  model.ClampEditValue(kMiddleTimeField, "30");
  model.ClampEditValue(kEndTimeField, "15");
  EXPECT_EQ(model.ClampEditValue(kTimePositionField, "100").text, "45");
}

// What the fields show is what a save writes: in seconds the durations and
// the time position are whole seconds, and back in frames they are those
// seconds' frames.
TEST(CustomCameraEditorFields, InSecondsTheFieldsAreWholeSecondsAndASaveWritesWhatTheyShow) {
  struct Case {
    int fps;
    const char *middleFrames, *endFrames;
    int positionFrames;
    const char *middleSeconds, *endSeconds;
    int middleTicks, endTicks;  // saved while seconds show
    const char *middleBack, *endBack;
    int positionBack;
  };
  const Case cases[] = {
      {30, "45", "7", 44, "1", "0", 120, 0, "30", "0", 30},
      {24, "100", "48", 30, "4", "2", 480, 240, "96", "48", 24},
      {60, "59", "181", 200, "0", "3", 0, 360, "0", "180", 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps, " + c.middleFrames + " frames");
    CustomCameraEditorModel model(c.fps);
    model.ClampEditValue(kMiddleTimeField, c.middleFrames);
    model.ClampEditValue(kEndTimeField, c.endFrames);
    model.ClampEditValue(kTimePositionField, std::to_string(c.positionFrames));
    model.SetTimeUnit(kCameraUnitSeconds);
    EXPECT_EQ(model.Text(kMiddleTimeField), c.middleSeconds);
    EXPECT_EQ(model.Text(kEndTimeField), c.endSeconds);
    EXPECT_EQ(model.Text(kTimePositionField), std::to_string(c.positionFrames / c.fps));
    EXPECT_EQ(model.UnitLabel(), "秒単位");
    EXPECT_EQ(model.Bounds(kMiddleTimeField).maximum, 215940 / c.fps);
    EXPECT_EQ(model.ToFile().middleTime, c.middleTicks);
    EXPECT_EQ(model.ToFile().endTime, c.endTicks);
    model.SetTimeUnit(kCameraUnitFrames);
    EXPECT_EQ(model.Text(kMiddleTimeField), c.middleBack);
    EXPECT_EQ(model.Text(kEndTimeField), c.endBack);
    EXPECT_EQ(model.TimePositionFrames(), c.positionBack);
    EXPECT_EQ(model.UnitLabel(), "一秒=" + std::to_string(c.fps) + "フレーム");
  }

  // A number typed in seconds counts whole seconds.
  CustomCameraEditorModel model(30);
  model.SetTimeUnit(kCameraUnitSeconds);
  model.ClampEditValue(kMiddleTimeField, "2");
  EXPECT_EQ(model.ToFile().middleTime, 240);
  model.SetTimeUnit(kCameraUnitFrames);
  EXPECT_EQ(model.Text(kMiddleTimeField), "60");

  // A file read while seconds show: its frames as whole seconds, and a save
  // writes those seconds.
  CustomCameraFile f = model.ToFile();
  f.middleTime = 45 * 4;
  model.SetTimeUnit(kCameraUnitSeconds);
  model.LoadFile(f);
  EXPECT_EQ(model.Text(kMiddleTimeField), "1");
  EXPECT_EQ(model.ToFile().middleTime, 120);
}

TEST(CustomCameraEditorFields, TheFieldsAreTenthsOfTheFilesSceneUnits) {
  CustomCameraEditorModel model(24);
  model.ClampEditValue(PointField(0, 0, 0), "15");
  model.ClampEditValue(PointField(2, 1, 1), "-7");
  model.ClampEditValue(kMiddleTimeField, "10");
  model.SetPathKind(1);
  model.SetEase(1, 4);
  model.SetEase(0, -1);  // no such choice: the choice stays
  CustomCameraFile f = model.ToFile();
  EXPECT_DOUBLE_EQ(f.startEye[0], 1.5);
  EXPECT_DOUBLE_EQ(f.startEye[1], 16.0);
  EXPECT_DOUBLE_EQ(f.endTarget[1], -0.7);
  EXPECT_EQ(f.middleTime, 50);  // 10 frames of 5 ticks
  EXPECT_EQ(f.pathKind, 1);
  EXPECT_EQ(f.ease1, 0);
  EXPECT_EQ(f.ease2, 4);
  EXPECT_DOUBLE_EQ(f.fieldOfView, 40.0);

  f.middleEye[2] = 1.55;     // shows 15
  f.middleEye[0] = -2.99;    // shows -29
  f.endEye[0] = 5000.0;      // beyond the fields: shows their bound
  f.fieldOfView = 33.9;
  f.middleTime = 47;         // not whole frames: shows and saves its whole frames
  f.pathKind = -1;           // no such choice: the choice stays
  model.LoadFile(f);
  EXPECT_EQ(model.Text(PointField(1, 0, 2)), "15");
  EXPECT_EQ(model.Text(PointField(1, 0, 0)), "-29");
  EXPECT_EQ(model.Text(PointField(2, 0, 0)), "10000");
  EXPECT_EQ(model.Text(kFovField), "33");
  EXPECT_EQ(model.Text(kMiddleTimeField), "9");
  EXPECT_EQ(model.ToFile().middleTime, 45);
  EXPECT_EQ(model.PathKind(), 1);
}

}  // namespace
}  // namespace korvel::tabs
