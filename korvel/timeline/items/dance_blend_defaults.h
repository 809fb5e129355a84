#pragma once
// The default blend that new dance items take, as the timeline toolbar keeps
// it: the blend kind and axis chosen in the default-interpolation bar and the
// forward (blend-in) and backward (blend-out) lengths in ticks. The bar sends
// each change; the toolbar keeps its own copy, and the dance rows read it when
// they create an item. Message ids as the toolbar knows them: 0x800A kind,
// 0x800B axis, 0x800C lengths (forward in the low, backward in the high 16 bits).
#include <cstdint>

#include "korvel/timeline/items/dance_blend_encoding.h"

namespace korvel::timeline {

inline constexpr uint32_t kMsgDefaultBlendKind = 0x800A;
inline constexpr uint32_t kMsgDefaultBlendAxis = 0x800B;
inline constexpr uint32_t kMsgDefaultBlendLengths = 0x800C;

// Forward and backward ticks packed as 0x800C carries them; each is clamped to
// 0..65535 first, so that a long blend cannot spill into the other half.
uint32_t PackBlendLengths(int forwardTicks, int backwardTicks);
void UnpackBlendLengths(uint32_t packed, int* forwardTicks, int* backwardTicks);

// What the bar talks to.
class DefaultBlendPort {
 public:
  virtual ~DefaultBlendPort() = default;
  virtual void SetDefaultBlendKind(int kindChoice) = 0;
  virtual void SetDefaultBlendAxis(int axisChoice) = 0;
  virtual void SetDefaultBlendLengths(uint32_t packed) = 0;
};

class DanceBlendDefaults : public DefaultBlendPort {
 public:
  void SetDefaultBlendKind(int kindChoice) override { m_kindChoice = kindChoice; }
  void SetDefaultBlendAxis(int axisChoice) override { m_axisChoice = axisChoice; }
  void SetDefaultBlendLengths(uint32_t packed) override { UnpackBlendLengths(packed, &m_forward, &m_backward); }

  int KindChoice() const { return m_kindChoice; }
  int AxisChoice() const { return m_axisChoice; }
  int ForwardTicks() const { return m_forward; }
  int BackwardTicks() const { return m_backward; }
  // The kind chosen is "none": a new item does not blend with its neighbours.
  bool BlendsNot() const { return m_kindChoice < 0 || m_kindChoice > 4; }
  uint8_t Style() const { return DanceBlendStyle(m_kindChoice, m_axisChoice); }

 private:
  int m_kindChoice = 0;
  int m_axisChoice = 0;
  int m_forward = 0;
  int m_backward = 0;
};

}  // namespace korvel::timeline
