#pragma once
// The state of the fast tap button: which picture shows, how many taps were
// counted, whether the click notification that follows a press has already
// been counted, and the hover flash. No Qt; the widget acts on the answers.

namespace korvel {

// The message a tap sends to the button's parent (first parameter: the button).
constexpr unsigned kTapMessage = 0x801C;
// Period of the hover flash.
constexpr int kTapFlashPeriodMs = 100;

class TapState {
 public:
  // Shows image `image` and forgets the taps counted so far.
  void ResetTaps(int image);

  // One tap: counts it and returns the picture to show (0, 1, 0, ...).
  int Tap();
  // A press or key press tapped; the click notification it causes is not a new tap.
  void MarkTappedByPress() { m_tappedByPress = true; }
  // The button's click notification: true when it is a tap of its own (a click
  // that came from neither a press nor a key).
  bool OnClicked();

  // A mouse move: true when the hover flash starts now (first move after
  // entering a button not yet tapped).
  bool OnMouseMove();
  void OnMouseLeave() { m_tracking = false; }

  struct FlashStep {
    int image;  // picture to show
    bool stop;  // the flash is over: stop the timer
  };
  FlashStep OnFlashTimer();

  void SetCurrentImage(int image) { m_currentImage = image; }
  int CurrentImage() const { return m_currentImage; }
  int TapCount() const { return m_tapCount; }
  bool Tracking() const { return m_tracking; }

 private:
  int m_currentImage = 0;
  int m_tapCount = 0;
  bool m_tappedByPress = false;
  int m_flashCounter = 0;
  bool m_tracking = false;
};

}  // namespace korvel
