/*
 * Builds a dancer from a handful of absolute angles: every joint is found by stepping from the one
 * before it with Along, starting at the hips. The pose functions only fill in angles, and
 * DrawDancer scales all lengths and stroke widths from size, so one pose serves a small icon and a
 * large picture alike.
 */
#include "launcher/resources/art/dancer_figure.h"

#include <QPainterPath>
#include <QPen>
#include <cmath>

namespace launcher::art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The point length away from p in the direction of angle (0 = down).
QPointF Along(QPointF p, double angleDegrees, double length) {
  // Screen y grows downwards, so the cosine is added, and the sine is subtracted to make 90 point
  // left. An angle of -60 gives x + 0.87 and y + 0.5 times the length, right and down, the same as
  // 300.
  const double a = angleDegrees * kPi / 180.0;
  return {p.x() - std::sin(a) * length, p.y() + std::cos(a) * length};
}

}  // namespace

DancerPose PoseArmsUp() {
  DancerPose p;
  p.torso = 186;
  p.leftUpperArm = 150, p.leftForearm = 175;
  p.rightUpperArm = 215, p.rightForearm = 190;
  p.leftThigh = 18, p.leftShin = 8;
  p.rightThigh = -14, p.rightShin = -4;
  return p;
}

DancerPose PoseStep() {
  DancerPose p;
  p.torso = 172;
  p.leftUpperArm = 95, p.leftForearm = 140;
  p.rightUpperArm = -60, p.rightForearm = -20;
  p.leftThigh = 45, p.leftShin = -5;
  p.rightThigh = -20, p.rightShin = -30;
  return p;
}

DancerPose PoseSpin() {
  DancerPose p;
  p.torso = 180;
  p.leftUpperArm = 100, p.leftForearm = 95;
  p.rightUpperArm = 260, p.rightForearm = 265;
  p.leftThigh = 6, p.leftShin = 0;
  p.rightThigh = -55, p.rightShin = 10;
  return p;
}

DancerPose PoseWave() {
  DancerPose p;
  p.torso = 176;
  p.leftUpperArm = 120, p.leftForearm = 200;
  p.rightUpperArm = -40, p.rightForearm = 10;
  p.leftThigh = 12, p.leftShin = 2;
  p.rightThigh = -30, p.rightShin = -60;
  return p;
}

void DrawDancer(QPainter& painter, QPointF hips, double size, const DancerPose& pose, const QColor& colour) {
  const double limb = size * 0.62;
  const QPointF neck = Along(hips, pose.torso, size);
  const QPointF shoulders = Along(hips, pose.torso, size * 0.86);
  const QPointF head = Along(hips, pose.torso, size * 1.28);

  QPainterPath body;
  body.moveTo(hips);
  body.lineTo(neck);
  // The lower part starts at the joint but takes its own absolute angle, so turning an upper arm
  // moves the forearm without tilting it.
  auto chain = [&](QPointF from, double upper, double lower, double length) {
    const QPointF joint = Along(from, upper, length);
    body.moveTo(from);
    body.lineTo(joint);
    body.lineTo(Along(joint, lower, length));
  };
  chain(shoulders, pose.leftUpperArm, pose.leftForearm, limb * 0.85);
  chain(shoulders, pose.rightUpperArm, pose.rightForearm, limb * 0.85);
  chain(hips, pose.leftThigh, pose.leftShin, limb);
  chain(hips, pose.rightThigh, pose.rightShin, limb);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(colour, size * 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // Torso and limbs are stroked as one path, so a translucent colour does not darken where they
  // cross.
  painter.drawPath(body);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  // At size 40 the head's lowest point is 51.2 - 9.6 = 41.6 from the hips, and the torso's round
  // cap reaches 44, so the two touch.
  painter.drawEllipse(head, size * 0.24, size * 0.24);
  painter.restore();
}

}  // namespace launcher::art
