/*
 * Builds one project with telling values in every panel, which the tests encode, decode and
 * compare. FillEveryKind adds items to a Panels model that still has its starting rows, and takes
 * the data of its events from EventOfType. The face catalogue stands apart: the tests hand it to
 * the encoder and the decoder, which store faces by name. Fractions such as 0.5, 12.5 and -30.25
 * are exact in binary, so they can be compared with == after a round trip.
 */
#pragma once
// A timeline model with every item kind and every event type, as a loaded
// project holds them, and a two-face catalogue: the fixture of the timeline
// block's tests and of its fuzz corpus.
#include <memory>
#include <string>
#include <string_view>

#include "korvel/timeline/files/timeline_block.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "tests/korvel/timeline/rows/recording_history.h"

namespace korvel::timeline::testing {

class TwoFaces : public BlockFaceCatalog {
 public:
  std::string FaceName(int faceNumber) const override {
    return faceNumber == 7 ? "smile" : faceNumber == 8 ? "wink" : "NoData";
  }
  // Knows nothing of "NoData", so an unknown face does not survive a save: number 9 goes out as
  // "NoData" and comes back as -1.
  int FindFaceByName(std::string_view name) const override {
    return name == "smile" ? 7 : name == "wink" ? 8 : -1;
  }
};

// A model with its ports; each test makes as many as it loads into.
struct Panels {
  TimeBase time;
  RowHost project;
  RecordingHistory history;
  PanelWindowPort window;
  TabPagePort tabs;
  SceneRebuildPort scene;
  TrackUpdatePort tracks;
  ItemBoxWindowPort itemBox;
  // Takes the addresses of the ports above, so it must stay the last member: members are built in
  // the order of declaration and destroyed in reverse.
  TimelineModel model{time, project, {&history, &window, &tabs, &scene, &tracks, &itemBox}};
};

inline FontDesc Font(const char* face, int height) {
  FontDesc font;
  font.height = height;
  font.weight = 700;
  font.charSet = 128;
  font.faceName = face;
  return font;
}

// Fills just the records that belong to the type; types 2 and 9 reach the default and carry
// nothing but their number.
inline DragItemEventData EventOfType(int type) {
  DragItemEventData e;
  e.m_Type = type;
  switch (type) {
    case 0: {
      EventCharaRecord c;
      c.position[0] = 1.5f;
      c.position[2] = -30.25f;
      c.rotation[1] = 90;
      c.character = 2;
      c.pageValues[0] = 11;
      c.pageValues[1] = 12;
      c.pageValues[2] = 13;
      c.shown = 1;
      c.positionSet = 1;
      c.xSet = 1;
      c.directionSet = 1;
      c.named[0] = {"left", 5};
      // An empty name still has a full entry, 4 + 0 + 1 + 4 bytes in the size test, so the -6
      // behind it must come back.
      c.named[1] = {"", -6};
      e.m_Chara = c;
      break;
    }
    case 1:
      e.m_Change = EventChangeRecord{"chara\\girl.chr", {1, 2, 3}};
      e.m_Costume = EventChangeRecord{"cos\\dress.cos", {0, 0, 9}};
      break;
    case 3: e.m_Music = EventMusicRecord{"bgm\\song.ogg", {21, 22}}; break;
    case 4: e.m_Sound = EventSoundRecord{"se\\clap.wav", {31, 32, 33}, 1}; break;
    case 5:
      e.m_Weather = EventWeatherRecord{{3, 41, 42}};
      e.m_WeatherExtra = EventWeatherExtra{{2, 43}};
      break;
    case 6: {
      EventImageRecord m;
      m.path = "img\\logo.png";
      m.pictureNumber = 0;
      m.length = 480;
      m.fadeIn = 1;
      m.fadeInFrames = 10;
      m.fadeOut = 1;
      m.fadeOutFrames = 12;
      for (int i = 0; i < 9; ++i) {
        m.startState[i] = i * 0.5;
        m.endState[i] = 100 - i;
      }
      m.overlay = 0.75f;
      e.m_Image = m;
      break;
    }
    default: break;
  }
  return e;
}

// Fills the panels with every kind of item, as a loaded project holds them:
// events numbered in order, effect and event lengths in whole frames, dance
// blends in content ticks that follow from the timeline blends.
inline void FillEveryKind(TimelineModel& model) {
  CCusCtrlTimeline& dances = *model.Character(0).GetLine(0);
  DragItem* dance = dances.AddItem(3, 100, 6, item_flags::kBlendIn, 0.5f, nullptr, nullptr, 0x25, {}, 960);
  dance->m_TrimIn = 12.5;
  dance->m_TrimOut = 4;
  dance->m_BlendIn = 30;
  dance->m_BlendOut = 20;
  // The timeline blends divided by the speed of 0.5: 30 gives 60 and 20 gives 40. The reader works
  // these out again, so other numbers here would not compare equal after loading.
  dance->m_BlendInSource = 60;
  dance->m_BlendOutSource = 40;
  dance->m_Tempo = 128;
  dance->m_Mirror = 1;
  dance->m_Reverse = 1;
  dance->m_LeftHand = 2;
  dance->m_RightHand = 3;
  dance->m_LengthAdjust = 7;  // not a whole frame: dances keep it exactly
  model.Character(2).GetLine(0)->AddItem(1004, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 400);

  model.Character(1).GetLine(1)->AddItem(7, 40, 0, item_flags::kBlink, 1.0f, nullptr, nullptr, 0, "smile", 240)
      ->m_Tempo = 100;
  DragItem* lip = model.Character(0).GetLine(2)->AddItem(2, 8, 0, item_flags::kFixedMouth, 2.0f, nullptr, nullptr, 0,
                                                         {}, 120);
  lip->m_MouthSize = 0.25f;
  lip->m_LengthAdjust = 3;
  model.Character(0).GetLine(0)->SetFavorite(true);
  model.Character(2).GetLine(2)->SetDisabled(true);

  model.Effect().AddLines(2);
  model.Effect().GetLine(2)->AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360)->m_Tempo = 90;
  model.Effect().GetLine(1)->SetFavorite(true);

  model.Camera().AddLines(1);
  FadeLink fades[2];
  fades[1].fadeType = 4;
  fades[1].fadeStart = 10.5;
  fades[1].fadeEnd = 20;
  fades[1].partnerTrack = 6;
  DragItem* first = model.Camera().GetLine(0)->AddItem(12, 0, 0, 0, 1.0f, nullptr, fades, 0, {}, 600);
  first->m_LookAtPart = 3;
  first->m_TrimIn = 1;
  fades[0] = fades[1];
  fades[1] = FadeLink{};
  DragItem* second = model.Camera().GetLine(1)->AddItem(10003, 580, 0, 0, 1.0f, nullptr, fades, 0, {}, 300);
  second->m_Name = "orbit.cam";
  // Each link needs the other camera's address, so both pointers are set once both items exist.
  // Slot 1 of the earlier camera and slot 0 of the later one describe the same fade.
  first->m_FadeLinks[1].pTarget = second;
  second->m_FadeLinks[0].pTarget = first;

  DragItemTextData text;
  text.m_String = "Hello \x82\xa0";  // with a two-byte character
  text.m_X = -20;
  text.m_Y = 300;
  text.m_Anchor = 8;
  text.m_TextColor = 0x00112233;
  text.m_RubyColor = 1;
  text.m_TextShadowColor = 2;
  text.m_RubyShadowColor = 0x00ffffff;
  text.m_TextFont = Font("Sans", -24);
  text.m_RubyFont = Font("Serif", -12);
  text.m_DisplayLength = 360;
  model.Text().GetLine(0)->AddItem(1, 60, 3, 0, 1.0f, &text, nullptr, 0, {}, 0);

  model.Event().AddLines(1);
  const int types[] = {0, 1, 2, 3, 4, 5, 6, 9};
  for (int n = 0; n < 8; ++n) {
    // Types 0 to 4 go to the first row and 5, 6 and 9 to the second. The ids run on from one row
    // to the next, as the reader numbers them, so they match after loading.
    CCusCtrlTimeline& row = *model.Event().GetLine(n < 5 ? 0 : 1);
    DragItem* event = row.AddItem(n, 120 * n, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 120);
    event->m_Event = std::make_unique<DragItemEventData>(EventOfType(types[n]));
  }
}

}  // namespace korvel::timeline::testing
