// Clocks: a source of time (an animation controller, a system counter, a
// sound's play position, another clock) turned into playback seconds with a
// speed, a start point and an offset.
//
// Absolute mode: time = raw x Speed - SubtractOffset.
// Relative mode: time = Base + (raw - StartRaw) x Speed - SubtractOffset, with
// the start point taken by Start/StartAt or by the first GetTime (which then
// returns Base without the offset).
#pragma once

#include <cstdint>

namespace d3dx {
class AnimationController;
}

class CTimeCtrl {
 public:
  virtual void SetAbsolute(bool absolute) { m_absolute = absolute; }
  virtual ~CTimeCtrl() = default;
  // A new clock of the same class over the same source (the caller owns it).
  virtual CTimeCtrl* Clone() const = 0;
  // The source's time in seconds.
  virtual double GetRawTime() = 0;
  virtual bool IsRunning() = 0;
  virtual bool IsAbsolute() const { return m_absolute; }
  // Continues from the current time at the new rate (relative mode); in
  // absolute mode the time jumps to raw x speed - offset.
  virtual void SetSpeed(double speed);
  virtual void SetSubtractOffset(double seconds) { m_subtractOffset = seconds; }
  virtual void Start();
  virtual void StartAt(double time);
  virtual double GetTime();

  double GetSpeed() const { return m_speed; }
  double GetSubtractOffset() const { return m_subtractOffset; }
  bool IsStarted() const { return m_started; }

 protected:
  CTimeCtrl() = default;
  // Copies what every clone keeps: the absolute flag and the start point.
  void CopyStartTo(CTimeCtrl& clone) const;

 private:
  bool m_started = false;
  bool m_absolute = false;
  double m_startRaw = 0;
  double m_speed = 1.0;
  double m_subtractOffset = 0;
  double m_base = 0;
};

// A clock over an animation controller's global time; holds one reference to it.
class CAnimationCtrlTimeCtrl : public CTimeCtrl {
 public:
  CAnimationCtrlTimeCtrl(d3dx::AnimationController* controller, bool absolute);
  ~CAnimationCtrlTimeCtrl() override;
  CTimeCtrl* Clone() const override;
  double GetRawTime() override;
  bool IsRunning() override { return true; }
  d3dx::AnimationController* GetController() const { return m_controller; }

 private:
  d3dx::AnimationController* m_controller;
};

// A clock over a system counter of the counter table.
class CSystemCountTimeCtrl : public CTimeCtrl {
 public:
  // counter -1 takes a new counter from the table (number -1 when it is full);
  // otherwise adds a reference to that counter, creating it when the entry is empty.
  CSystemCountTimeCtrl(int counter, bool running, int startValue, bool absolute);
  ~CSystemCountTimeCtrl() override;
  CTimeCtrl* Clone() const override;
  double GetRawTime() override;
  bool IsRunning() override;
  int GetCounter() const { return m_counter; }

 private:
  int m_counter;
};

// A clock over the play position of a sound slot.
class CDirectSoundTimeCtrl : public CTimeCtrl {
 public:
  CDirectSoundTimeCtrl(int soundSlot, bool absolute);
  CTimeCtrl* Clone() const override;
  double GetRawTime() override;
  bool IsRunning() override;

 private:
  int m_slot;
};

// A clock that reads another clock (not owned).
class CVirtualTimeCtrl : public CTimeCtrl {
 public:
  CVirtualTimeCtrl(CTimeCtrl* other, bool absolute);
  ~CVirtualTimeCtrl() override { m_other = nullptr; }
  CTimeCtrl* Clone() const override;
  double GetRawTime() override;
  bool IsRunning() override;

 private:
  CTimeCtrl* m_other;
};

