/*
 * Tracks a button's picture: taps alternate 0 and 1, the hover flash uses 2 and 3.
 */
#include "korvel/controls/tap_state.h"

namespace korvel {

void TapState::ResetTaps(int image) {
  m_currentImage = image;
  m_tapCount = 0;
}

int TapState::Tap() {
  m_currentImage = m_tapCount % 2 == 0 ? 0 : 1;
  ++m_tapCount;
  return m_currentImage;
}

bool TapState::OnClicked() {
  // The mark covers one click only; the next click without a press counts as a tap again.
  const bool tap = !m_tappedByPress;
  m_tappedByPress = false;
  return tap;
}

bool TapState::OnMouseMove() {
  if (m_tracking) return false;
  m_tracking = true;
  if (m_tapCount != 0) return false;
  m_flashCounter = 1;
  return true;
}

TapState::FlashStep TapState::OnFlashTimer() {
  // From a counter of 1 the first tick shows 3 and goes on; the second shows 2, takes the counter
  // to -1 and stops.
  m_currentImage = (m_flashCounter % 2 == 0 ? 0 : 1) + 2;
  --m_flashCounter;
  return {m_currentImage, m_flashCounter < 0};
}

}  // namespace korvel
