// The billboard table and its setters.
#include "engine/scene/billboards.h"

namespace {

// Holds all billboards in one fixed array, which the setters fill and the scene pass reads through
// GetBillboardRecord. Every access by number goes through At, so a bad number changes nothing.
// SetBillboard makes an entry drawable as far as its flags allow, and the other setters change
// single properties whether or not the entry is in use, so they are normally called after it,
// since it resets scale, rotation and colour.
BillboardRecord g_billboards[kBillboardCount];

BillboardRecord* At(int n) { return n >= 0 && n < kBillboardCount ? &g_billboards[n] : nullptr; }

}  // namespace

void ResetBillboards() {
  for (BillboardRecord& b : g_billboards) b = BillboardRecord{};
}

// Resets the mode too, which SetBillboard leaves as it was.
bool ClearBillboard(int n) {
  BillboardRecord* b = At(n);
  if (!b) return false;
  *b = BillboardRecord{};
  return true;
}

// When a number is reused, the earlier mode carries over unless ClearBillboard or SetBillboardMode
// is called.
bool SetBillboard(int n, uint32_t image, double x, double y, double z, uint32_t flags) {
  BillboardRecord* b = At(n);
  if (!b) return false;
  b->flags = flags;
  b->position[0] = x;
  b->position[1] = y;
  b->position[2] = z;
  b->scaleX = b->scaleY = 1;
  b->pivotX = b->pivotY = 0;
  b->image = image;
  for (uint8_t& c : b->colour) c = 255;
  for (float& r : b->rotation) r = 0;
  b->srcBlend = 5;
  b->destBlend = 6;
  b->shown = 1;
  b->inUse = 1;
  return true;
}

bool SetBillboardPosition(int n, double x, double y, double z) {
  BillboardRecord* b = At(n);
  if (!b) return false;
  b->position[0] = x;
  b->position[1] = y;
  b->position[2] = z;
  return true;
}

bool SetBillboardPositionF(int n, float x, float y, float z) { return SetBillboardPosition(n, x, y, z); }

// On failure out is left untouched. The stored doubles are narrowed to float, so large coordinates
// can lose precision.
bool GetBillboardPosition(int n, float out[3]) {
  const BillboardRecord* b = At(n);
  if (!b || !out) return false;
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(b->position[i]);
  return true;
}

bool SetBillboardScale(int n, double scaleX, double scaleY) {
  BillboardRecord* b = At(n);
  if (!b) return false;
  b->scaleX = scaleX;
  b->scaleY = scaleY;
  return true;
}

bool SetBillboardRotation(int n, float x, float y, float z) {
  BillboardRecord* b = At(n);
  if (!b) return false;
  b->rotation[0] = x;
  b->rotation[1] = y;
  b->rotation[2] = z;
  return true;
}

bool GetBillboardRotation(int n, float out[3]) {
  const BillboardRecord* b = At(n);
  if (!b || !out) return false;
  for (int i = 0; i < 3; ++i) out[i] = b->rotation[i];
  return true;
}

// The arguments run alpha to blue but are stored blue first: (255, 200, 100, 50) becomes {50, 100,
// 200, 255}.
bool SetBillboardColour(int n, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  BillboardRecord* b = At(n);
  if (!b) return false;
  b->colour[0] = blue;
  b->colour[1] = green;
  b->colour[2] = red;
  b->colour[3] = alpha;
  return true;
}

bool SetBillboardMode(int n, int32_t mode) {
  BillboardRecord* b = At(n);
  if (!b) return false;
  b->mode = mode;
  return true;
}

// Zero takes the billboard out of the pass but keeps its other fields, so setting it again brings
// it back unchanged.
bool SetBillboardInUse(int n, uint8_t flag) {
  BillboardRecord* b = At(n);
  if (!b) return false;
  b->inUse = flag;
  return true;
}

// All 32 bits are kept, though drawing uses the low 16: 0x10005 draws image 5.
bool SetBillboardImage(int n, uint32_t image) {
  BillboardRecord* b = At(n);
  if (!b) return false;
  b->image = image;
  return true;
}

// A stored 0xFFFFFFFF also reads as -1, so -1 alone does not prove that the number was out of
// range.
int32_t GetBillboardImage(int n) {
  const BillboardRecord* b = At(n);
  return b ? static_cast<int32_t>(b->image) : -1;
}

const BillboardRecord* GetBillboardRecord(int n) { return At(n); }
