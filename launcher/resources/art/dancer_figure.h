#pragma once
// A dancer pictogram: a round head and limbs as thick rounded strokes, posed by
// the angles of its joints. The launcher's pictures and icon use it.
#include <QColor>
#include <QPainter>
#include <QPointF>

namespace launcher::art {

// Joint angles in degrees on screen: 0 points down, 90 to the left, 180 up and
// 270 to the right. Forearm and shin angles are absolute too, not relative to
// the upper arm or thigh.
struct DancerPose {
  double torso = 180;  // from the hips up to the neck
  double leftUpperArm = 0, leftForearm = 0;
  double rightUpperArm = 0, rightForearm = 0;
  double leftThigh = 0, leftShin = 0;
  double rightThigh = 0, rightShin = 0;
};

// A few poses of a dance.
DancerPose PoseArmsUp();
DancerPose PoseStep();
DancerPose PoseSpin();
DancerPose PoseWave();

// Draws the dancer with its hips at hips; size is the torso's length in pixels.
void DrawDancer(QPainter& painter, QPointF hips, double size, const DancerPose& pose, const QColor& colour);

}  // namespace launcher::art
