// The light table.
#include "engine/view/lights.h"

#include "engine/graphics/device_holder.h"
#include "platform/math/math.h"

namespace {

// Every function below works on this one table, and a change here reaches the device only through
// ApplyLight or ApplyLight0.
gfx::Light g_lights[kLightCount];

constexpr uint32_t kPointLight = 1;
constexpr uint32_t kDirectionalLight = 3;
constexpr float kDirectionalAmbient = 0.6f;

bool InTable(int n) { return n >= 0 && n < kLightCount; }

}  // namespace

void ResetLightTable() {
  for (gfx::Light& l : g_lights) {
    l = gfx::Light{};
    l.type = kPointLight;
  }
}

void GetLightRecord(int n, gfx::Light* out) {
  if (InTable(n) && out) *out = g_lights[n];
}

void SetLightRecord(int n, const gfx::Light* in) {
  if (InTable(n) && in) g_lights[n] = *in;
}

int SetDirectionalLight(uint32_t n, float x, float y, float z) {
  // n is unsigned, so one comparison also refuses negative arguments: -1 arrives as 4294967295 and
  // gives 0.
  if (n > 1) return 0;
  gfx::Light& l = g_lights[n];
  // Clearing first drops whatever an earlier SetLightRecord left in the fields not set below.
  l = gfx::Light{};
  l.type = kDirectionalLight;
  l.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
  l.ambient = {kDirectionalAmbient, kDirectionalAmbient, kDirectionalAmbient, 0.0f};
  const d3dx::Vector3 d{x, y, z};
  d3dx::Vector3 unit;
  // Only the direction of the input counts: (0, 0, -5) is stored as (0, 0, -1).
  d3dx::Vec3Normalize(&unit, &d);
  l.direction = {unit.x, unit.y, unit.z};
  return 1;
}

void ApplyLight(int n) {
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  // Without a device the record just stays in the table, so the call has to be repeated once one
  // exists.
  if (device && InTable(n)) device->SetLight(static_cast<uint32_t>(n), &g_lights[n]);
}

void ApplyLight0() {
  CD3DDeviceHolder::SetRenderState(gfx::rs::kLighting, 0);
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  if (!device) return;
  device->SetLight(0, &g_lights[0]);
  device->LightEnable(0, true);
}
