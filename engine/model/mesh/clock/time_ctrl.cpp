// The clocks over their four sources.
#include "engine/model/mesh/clock/time_ctrl.h"

#include "engine/model/mesh/clock/system_counter.h"
#include "engine/sound/sound_system.h"
#include "platform/d3dx/anim_controller.h"

// ---------------------------------------------------------------- base

void CTimeCtrl::SetSpeed(double speed) {
  // Read first, because StartAt overwrites the start point and base that GetTime works from.
  const double t = GetTime();
  StartAt(t);
  m_speed = speed;
}

// Leaves the base alone: after StartAt(5), a later Start makes the clock run from 5 again.
void CTimeCtrl::Start() {
  m_startRaw = GetRawTime();
  m_started = true;
}

void CTimeCtrl::StartAt(double time) {
  m_startRaw = GetRawTime();
  m_started = true;
  m_base = time;
}

// Not a plain read: in relative mode the first call on an unstarted clock sets its start point.
// With base 2, start 10, raw 13, speed 2 and offset 1 the result is 2 + 3 x 2 - 1 = 7.
double CTimeCtrl::GetTime() {
  if (m_absolute) return GetRawTime() * m_speed - m_subtractOffset;
  if (m_started) return m_base + (GetRawTime() - m_startRaw) * m_speed - m_subtractOffset;
  m_startRaw = GetRawTime();
  m_started = true;
  return m_base;
}

// Speed, offset and base are not copied, so a clone has 1, 0 and 0 there until they are set.
void CTimeCtrl::CopyStartTo(CTimeCtrl& clone) const {
  clone.m_started = m_started;
  clone.m_startRaw = m_startRaw;
}

// ---------------------------------------------------------------- controller clock

CAnimationCtrlTimeCtrl::CAnimationCtrlTimeCtrl(d3dx::AnimationController* controller,
                                               bool absolute)
    : m_controller(controller) {
  // Pairs with the release in the destructor; each clone takes its own reference through this
  // constructor.
  if (m_controller) m_controller->AddRef();
  SetAbsolute(absolute);
}

CAnimationCtrlTimeCtrl::~CAnimationCtrlTimeCtrl() { d3dx::SafeRelease(m_controller); }

CTimeCtrl* CAnimationCtrlTimeCtrl::Clone() const {
  auto* c = new CAnimationCtrlTimeCtrl(m_controller, IsAbsolute());
  CopyStartTo(*c);
  return c;
}

double CAnimationCtrlTimeCtrl::GetRawTime() { return m_controller ? m_controller->GetTime() : 0.0; }

// ---------------------------------------------------------------- counter clock

CSystemCountTimeCtrl::CSystemCountTimeCtrl(int counter, bool running, int startValue, bool absolute)
    : m_counter(AllocSystemCounter(running, startValue, counter)) {
  SetAbsolute(absolute);
}

CSystemCountTimeCtrl::~CSystemCountTimeCtrl() {
  // A number of -1 means the table gave no counter, so there is no reference to give back.
  if (m_counter >= 0) ReleaseSystemCounter(m_counter);
}

// A clock without a counter passes -2, which the table refuses; -1 would make it take a new
// counter. For a live counter the false and 0 are ignored.
CTimeCtrl* CSystemCountTimeCtrl::Clone() const {
  // The clone adds a reference to the same counter.
  auto* c = new CSystemCountTimeCtrl(m_counter >= 0 ? m_counter : -2, false, 0, IsAbsolute());
  if (m_counter < 0) c->m_counter = -1;
  CopyStartTo(*c);
  return c;
}

double CSystemCountTimeCtrl::GetRawTime() {
  if (!IsSystemCounterValid(m_counter)) return 0.0;
  // Milliseconds to seconds: 1500 gives 1.5.
  return static_cast<double>(static_cast<std::uint32_t>(GetSystemCounterValue(m_counter))) * 0.001;
}

bool CSystemCountTimeCtrl::IsRunning() { return IsSystemCounterRunning(m_counter); }

// ---------------------------------------------------------------- sound clock

CDirectSoundTimeCtrl::CDirectSoundTimeCtrl(int soundSlot, bool absolute) : m_slot(soundSlot) {
  SetAbsolute(absolute);
}

// No start point is handed over, so a relative clone sets its own at its first GetTime.
CTimeCtrl* CDirectSoundTimeCtrl::Clone() const {
  return new CDirectSoundTimeCtrl(m_slot, IsAbsolute());
}

double CDirectSoundTimeCtrl::GetRawTime() {
  std::uint32_t ms = 0;
  if (GetSoundPosition(short(m_slot), &ms) == S_OK) return ms * 0.001;
  // With no position to read but the playing flag set, the clock stands at the sound's full
  // length.
  if (GetSoundPlayingFlag(m_slot)) return GetSoundLength(short(m_slot)) * 0.001;
  return 0.0;
}

bool CDirectSoundTimeCtrl::IsRunning() {
  return IsSoundPlaying(short(m_slot));
}

// ---------------------------------------------------------------- virtual clock

CVirtualTimeCtrl::CVirtualTimeCtrl(CTimeCtrl* other, bool absolute) : m_other(other) {
  SetAbsolute(absolute);
}

CTimeCtrl* CVirtualTimeCtrl::Clone() const {
  auto* c = new CVirtualTimeCtrl(m_other, IsAbsolute());
  CopyStartTo(*c);
  return c;
}

// Reads the other clock's finished time, not its raw time, so speeds multiply: 2 over 0.5 runs at
// 1. The read can also start the other clock.
double CVirtualTimeCtrl::GetRawTime() { return m_other ? m_other->GetTime() : 0.0; }

bool CVirtualTimeCtrl::IsRunning() { return m_other && m_other->IsRunning(); }
