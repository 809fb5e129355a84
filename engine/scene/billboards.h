// The billboard table: textured quads placed in the 3D scene, each cut from a
// sprite image and optionally turned toward the camera. The weather keeps one
// billboard per particle here. Once a frame the scene pass collects the shown
// billboards, sorts them by texture and filter and draws each run of equal
// texture and flags with one call.
//
// Every setter and getter ignores a billboard number outside 0..1023 and then
// returns false (getters: their default). No lock: the table is written by the
// particle effects and read by the scene pass on the thread that renders.
#pragma once

#include <cstdint>

#include "engine/limits.h"

// Billboard flag bits.
inline constexpr uint32_t kBillboardDrawn = 16;   // drawn by the scene pass
inline constexpr uint32_t kBillboardLinear = 32;  // bilinear filtering, else point

struct BillboardRecord {
  uint32_t flags = 0;
  double position[3] = {};  // world position of the pivot
  double scaleX = 0, scaleY = 0;
  int16_t pivotX = 0, pivotY = 0;  // texels from the image's top-left corner
  uint32_t image = 0;              // sprite image; low 16 bits used
  uint8_t colour[4] = {};          // blue, green, red, alpha
  float rotation[3] = {};          // degrees about X, Y, Z
  uint32_t srcBlend = 0, destBlend = 0;  // stored; the pass always blends source alpha
  uint8_t shown = 0;
  uint8_t inUse = 0;
  int32_t mode = 0;  // 1 turn about the vertical toward the camera, 2 face it, else none
};

void ResetBillboards();
bool ClearBillboard(int n);
// Image, position and flags as given; scale (1, 1), pivot (0, 0), white opaque,
// rotation 0, blend factors 5 / 6, shown and in use; the mode stays.
bool SetBillboard(int n, uint32_t image, double x, double y, double z, uint32_t flags);
bool SetBillboardPosition(int n, double x, double y, double z);
bool SetBillboardPositionF(int n, float x, float y, float z);
bool GetBillboardPosition(int n, float out[3]);
bool SetBillboardScale(int n, double scaleX, double scaleY);
bool SetBillboardRotation(int n, float x, float y, float z);
bool GetBillboardRotation(int n, float out[3]);
bool SetBillboardColour(int n, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);
bool SetBillboardMode(int n, int32_t mode);
bool SetBillboardInUse(int n, uint8_t flag);
bool SetBillboardImage(int n, uint32_t image);
// The image number, or -1 outside the table.
int32_t GetBillboardImage(int n);
// The record, or null outside the table.
const BillboardRecord* GetBillboardRecord(int n);

// One run of the last scene pass: its texture slot (-1 = none), its flags and
// how many billboards it drew.
struct BillboardRun {
  int16_t textureSlot;
  uint32_t flags;
  int count;
};
// The runs of the last RenderScene, in draw order (valid until the next pass).
int GetLastBillboardRuns(const BillboardRun** runs);
// The billboards of the last pass in draw order.
int GetLastBillboardOrder(const uint16_t** order);

// True when the scene pass has a billboard to draw.
bool AnyBillboardDrawn();

// The scene pass: camera view and a right-handed projection over the device
// window's aspect, the fixed-function state for unlit blended quads, then every
// in-use, shown billboard with kBillboardDrawn, sorted by texture slot, then
// flags, then number, drawn in runs. Returns 1. The device state it changes is
// not restored.
int RenderScene();
