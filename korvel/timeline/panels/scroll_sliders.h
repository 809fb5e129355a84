#pragma once
// The two scroll sliders of a timeline window without their widgets: the
// horizontal one translates between trackbar steps and the timeline's scroll
// units (tenths of a frame at scale 1, "unscaled"), capping the trackbar at
// 32767 steps with a range factor; the vertical one turns the panel's content
// height into the trackbar range that scrolls the rows. The slider widgets
// show these models; the windows read and move them.
//
// A horizontal scroll position p, as the panels and strips use it, is the
// unscaled value p x scale and the trackbar step p x scale / factor.
namespace korvel::timeline {

inline constexpr int kSliderStepCap = 32767;

class HScrollSliderModel {
 public:
  // The trackbar's client width in pixels, which fixes how much time is visible.
  void SetTrackWidth(int pixels) { m_trackWidth = pixels; }
  int TrackWidth() const { return m_trackWidth; }
  // range = r (unscaled); the trackbar covers r minus the visible units, in
  // steps of 1 up to 32767 steps and in steps of the range factor beyond.
  void SetRange(int r);
  // The unscaled units that fit the trackbar's width at the scale.
  int GetVisibleUnits() const;
  // scale = s; the range and the drawn position are divided by it.
  void SetScale(double s);
  double Scale() const { return m_scale; }
  // The drawn position (stored for the slider's picture).
  void SetScrollPos(int p) { m_drawnPos = p; }
  int DrawnPos() const { return m_drawnPos; }
  // The panels' scroll position: trackbar position x factor / scale.
  int GetScrollPos() const;
  int GetUnscaledPos() const;
  double GetRangeFactor() const { return m_factor; }
  // Trackbar position = u / factor, kept inside the trackbar's range.
  void SetSliderPos(int unscaled);

  // [SECTION] the trackbar
  int TrackPos() const { return m_trackPos; }
  // Moves the trackbar itself (as a drag or a key does), kept inside its range.
  void SetTrackPos(int steps);
  int TrackMax() const { return m_trackMax; }
  int Page() const { return m_page; }
  int Range() const { return m_range; }

 private:
  int m_range = 0;
  double m_scale = 2.0;
  double m_factor = 1.0;
  int m_drawnPos = 0;
  int m_trackWidth = 0;
  int m_trackPos = 0;
  int m_trackMax = 0;
  int m_page = 0;
};

class VScrollSliderModel {
 public:
  // The trackbar's client height in pixels.
  void SetClientHeight(int pixels);
  int ClientHeight() const { return m_clientHeight; }
  // The height of the rows; the range follows.
  void SetContentHeight(int pixels);
  int ContentHeight() const { return m_contentHeight; }
  // Range 0 .. content - client - 10, page = the client height; the
  // trackbar shows only when that range is above 0.
  void UpdateRange();
  int Maximum() const { return m_maximum; }
  int Page() const { return m_page; }
  bool IsShown() const { return m_maximum > 0; }
  int Pos() const { return m_pos; }
  // Trackbar position = p, kept inside its range.
  void SetPos(int p);

 private:
  int m_clientHeight = 0;
  int m_contentHeight = 100;
  int m_maximum = 0;
  int m_page = 0;
  int m_pos = 0;
};

}  // namespace korvel::timeline
