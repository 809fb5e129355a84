/*
 * Builds the tables that turn one form into the character, sound and weather pages; an entry tells
 * what happens to one control's visibility, enabled state, caption and place. Each of the three
 * category tables names every control of the form, so what is visible after a switch does not
 * depend on the category shown before. Captions, places and enabled states carry over wherever an
 * entry leaves them out. A control can occur twice in one table, once for its place and once for
 * its caption, and the two entries add up. A separate table gives the places that hold before any
 * category is applied.
 */
#include "korvel/tabs/event/event_page_layout.h"

namespace korvel::tabs {
namespace {

using namespace event_ctl;

// A rectangle given as left, top, right, bottom.
constexpr PanelRect Ltrb(int l, int t, int r, int b) { return {l, t, r - l, b - t}; }

// Leaves the enabled state alone (-1), so a control that was disabled earlier comes back visible
// but still disabled. Without a rectangle the width is 0, which keeps the place.
EventControlLayout Show(int id, PanelRect rect = {}, const char* caption = nullptr) {
  return {id, 1, -1, caption, rect};
}
// A hidden control can still be given a place and a caption, which then stay with it until another
// entry replaces them.
EventControlLayout Hide(int id, PanelRect rect = {}, const char* caption = nullptr) {
  return {id, 0, -1, caption, rect};
}
// For controls that a check or an earlier state may have disabled: the layout switches them on
// again.
EventControlLayout ShowEnabled(int id, PanelRect rect = {}, const char* caption = nullptr) {
  return {id, 1, 1, caption, rect};
}

// The controls that only the character category shows.
constexpr int kCharacterOnly[] = {kRadioCharacter1, kRadioCharacter2, kRadioCharacter3, kGroupPosition, kCheckX,
                                  kCheckY, kCheckZ, kCheckDirection, kEditX, kEditY, kEditZ, kEditDirection, kSpinX,
                                  kSpinY, kSpinZ, kSpinDirection, kCheckPreview, kButtonCurrentPlacement,
                                  kCheckChangePosition, kGroupVisibility, kRadioShow, kRadioHide};
// The fade and picture controls, which no category shows.
constexpr int kNeverShown[] = {kGroupFadeIn,      kGroupFadeOut,      kEditFadeIn,  kComboFadeIn, kLabelFadeInTime,
                               kLabelFadeInKind,  kEditFadeOut,       kComboFadeOut, kLabelFadeOutTime,
                               kLabelFadeOutKind, kPicture};

// The time block of the sound and weather layouts, at the top of the page.
void AddUpperTimeBlock(std::vector<EventControlLayout>& t) {
  t.push_back(Show(kGroupTime, Ltrb(0, 0, 419, 109)));
  // The four numbers are edges, not sizes: 39, 2, 93, 18 becomes left 39, top 2, width 54, height
  // 16.
  t.push_back(Show(kRadioFrames, Ltrb(39, 2, 93, 18)));
  t.push_back(Show(kRadioSeconds, Ltrb(98, 3, 134, 19)));
  t.push_back(Show(kLabelLength, Ltrb(14, 29, 64, 42)));
  t.push_back(ShowEnabled(kEditLength, Ltrb(68, 28, 156, 43)));
  t.push_back(Show(kLabelOneSecond, Ltrb(177, 28, 260, 41)));
  t.push_back(Show(kLabelStart, Ltrb(15, 70, 65, 83)));
  // Unlike the length edit above, the start edit keeps whatever enabled state it has.
  t.push_back(Show(kEditStart, Ltrb(69, 70, 157, 85)));
  t.push_back(Show(kButtonCurrentTime, Ltrb(260, 67, 349, 90)));
}

std::vector<EventControlLayout> CharacterLayout() {
  std::vector<EventControlLayout> t;
  // The caption has to be set again here, since the sound layout renames the same label.
  t.push_back(Show(kLabelLength, Ltrb(14, 242, 64, 255), "変更時間"));
  t.push_back(Hide(kCheckFitLength));
  t.push_back(Show(kGroupCharacter, Ltrb(0, 0, 387, 59), "キャラクター"));
  // No rectangle: no category moves these radios, so they stay where EventTemplateLayout puts
  // them.
  for (int id : {kRadioCharacter1, kRadioCharacter2, kRadioCharacter3}) t.push_back(Show(id));
  t.push_back(Show(kGroupPosition, Ltrb(0, 64, 411, 157), "位置"));
  // The axis checks and their edits are all enabled again here, whatever the standing-position
  // check or an axis check had set. A state that must stay disabled has to be applied after the
  // table.
  t.push_back(ShowEnabled(kCheckX, Ltrb(15, 96, 45, 112)));
  t.push_back(ShowEnabled(kEditX, Ltrb(48, 98, 88, 114)));
  t.push_back(Show(kSpinX, Ltrb(89, 93, 106, 116)));
  t.push_back(ShowEnabled(kCheckY, Ltrb(110, 96, 140, 112)));
  t.push_back(ShowEnabled(kEditY, Ltrb(143, 98, 183, 114)));
  t.push_back(Show(kSpinY, Ltrb(184, 93, 201, 116)));
  t.push_back(ShowEnabled(kCheckZ, Ltrb(204, 96, 234, 112), "Z"));
  t.push_back(ShowEnabled(kEditZ, Ltrb(237, 98, 277, 114)));
  t.push_back(Show(kSpinZ, Ltrb(278, 93, 295, 116)));
  t.push_back(ShowEnabled(kCheckDirection, Ltrb(302, 96, 347, 112), "向き"));
  t.push_back(ShowEnabled(kEditDirection, Ltrb(350, 98, 390, 114)));
  t.push_back(Show(kSpinDirection, Ltrb(391, 93, 408, 116)));
  t.push_back(Show(kCheckPreview, Ltrb(297, 73, 399, 89)));
  t.push_back(Show(kButtonInitialPosition, Ltrb(320, 125, 405, 148), "初期位置取得"));
  t.push_back(Show(kButtonCurrentPlacement));
  t.push_back(ShowEnabled(kCheckChangePosition, Ltrb(21, 132, 143, 148), "立ち位置を変更する"));
  t.push_back(Show(kGroupVisibility, Ltrb(0, 160, 285, 209), "表示・非表示"));
  t.push_back(Show(kRadioShow));
  t.push_back(Show(kRadioHide));
  for (int id : {kLabelFile, kButtonLoad, kCheckLoop, kCheckUseAsBgm, kComboWeather, kLabelWeather}) t.push_back(Hide(id));
  for (int id : kNeverShown) t.push_back(Hide(id));
  // The same block as AddUpperTimeBlock, 213 pixels lower: its group spans 0 to 109 there and 213
  // to 322 here. Moving a control in one place needs the same move in the other to keep them
  // alike.
  t.push_back(Show(kGroupTime, Ltrb(0, 213, 419, 322)));
  t.push_back(Show(kRadioFrames, Ltrb(39, 215, 93, 231)));
  t.push_back(Show(kRadioSeconds, Ltrb(98, 216, 134, 232)));
  t.push_back(ShowEnabled(kEditLength, Ltrb(68, 241, 156, 256)));
  t.push_back(Show(kLabelOneSecond, Ltrb(177, 241, 260, 254)));
  t.push_back(Show(kLabelStart, Ltrb(15, 283, 65, 296)));
  t.push_back(Show(kEditStart, Ltrb(69, 283, 157, 298)));
  t.push_back(Show(kButtonCurrentTime, Ltrb(260, 280, 349, 303)));
  t.push_back(Show(kButtonAction, Ltrb(330, 330, 405, 350)));
  return t;
}

std::vector<EventControlLayout> WeatherLayout() {
  std::vector<EventControlLayout> t;
  AddUpperTimeBlock(t);
  // Second entry for this label: AddUpperTimeBlock gave the place, this one adds the caption, and
  // its empty rectangle leaves that place untouched.
  t.push_back(Show(kLabelLength, {}, "変更時間"));
  t.push_back(Hide(kCheckFitLength, Ltrb(11, 50, 215, 66)));
  // The character group box is reused as the frame around the weather list, hence the new caption;
  // the loop below hides the radios that stood in it.
  t.push_back(Show(kGroupCharacter, Ltrb(0, 112, 187, 161), "天気"));
  for (int id : kCharacterOnly) t.push_back(Hide(id));
  t.push_back(Hide(kButtonInitialPosition));
  t.push_back(Hide(kLabelFile));
  t.push_back(Hide(kButtonLoad));
  // The control that carries the loop caption for sounds serves here as the gradual-change check,
  // so each of the two layouts sets its own caption.
  t.push_back(ShowEnabled(kCheckLoop, Ltrb(300, 148, 400, 164), "徐々に変化させる"));
  t.push_back(Hide(kCheckUseAsBgm));
  t.push_back(Show(kComboWeather, Ltrb(20, 132, 120, 162)));
  t.push_back(Hide(kLabelWeather));
  for (int id : kNeverShown) t.push_back(Hide(id));
  t.push_back(Show(kButtonAction, Ltrb(330, 175, 405, 195)));
  return t;
}

std::vector<EventControlLayout> SoundLayout() {
  std::vector<EventControlLayout> t;
  AddUpperTimeBlock(t);
  t.push_back(Show(kLabelLength, {}, "再生時間"));
  t.push_back(Show(kCheckFitLength, Ltrb(11, 50, 215, 66)));
  t.push_back(Hide(kGroupCharacter));
  for (int id : kCharacterOnly) t.push_back(Hide(id));
  // The button that takes the initial position in the character layout. Both layouts set caption
  // and place, or the other's would remain after a switch.
  t.push_back(Show(kButtonInitialPosition, Ltrb(235, 175, 320, 195), "ファイル名をクリア"));
  t.push_back(Show(kLabelFile, Ltrb(0, 122, 416, 135)));
  t.push_back(Show(kButtonLoad, Ltrb(330, 175, 405, 195)));
  // The loop check keeps its place and caption but stays hidden: a sound's
  // loop flag is kept from the item it was loaded from.
  t.push_back(Hide(kCheckLoop, Ltrb(347, 148, 400, 164), "ループ"));
  t.push_back(ShowEnabled(kCheckUseAsBgm, Ltrb(330, 148, 420, 164), "BGMとして使う"));
  t.push_back(Hide(kComboWeather));
  t.push_back(Hide(kLabelWeather));
  for (int id : kNeverShown) t.push_back(Hide(id));
  t.push_back(Show(kButtonAction, Ltrb(330, 203, 405, 223)));
  return t;
}

}  // namespace

// All the tables are built on the first call, whichever category is asked for, and live until the
// program ends, so the returned references stay valid.
const std::vector<EventControlLayout>& EventCategoryLayout(int category) {
  static const std::vector<EventControlLayout> kCharacter = CharacterLayout();
  static const std::vector<EventControlLayout> kSound = SoundLayout();
  static const std::vector<EventControlLayout> kWeather = WeatherLayout();
  static const std::vector<EventControlLayout> kNone;
  switch (category) {
    case 0: return kCharacter;
    case 1: return kSound;
    case 2: return kWeather;
    // Any other number, negative ones included, gets the empty list, and walking it changes
    // nothing.
    default: return kNone;
  }
}

const std::vector<EventControlLayout>& EventTemplateLayout() {
  // Places of the controls that no category moves (chosen to sit inside
  // their group boxes), then the form's first places of the others.
  static const std::vector<EventControlLayout> kTemplate = [] {
    // These entries set visibility too; the ones appended below carry places only, with -1 and
    // null for the rest.
    std::vector<EventControlLayout> t = {
        Show(kRadioCharacter1, Ltrb(20, 22, 120, 40)),       Show(kRadioCharacter2, Ltrb(140, 22, 240, 40)),
        Show(kRadioCharacter3, Ltrb(260, 22, 360, 40)),      Show(kButtonCurrentPlacement, Ltrb(230, 125, 315, 148)),
        Show(kRadioShow, Ltrb(20, 180, 120, 198)),           Show(kRadioHide, Ltrb(140, 180, 240, 198)),
        Hide(kLabelWeather, Ltrb(20, 115, 60, 128)),         Hide(kPicture, Ltrb(250, 230, 410, 320)),
        Hide(kGroupFadeIn, Ltrb(0, 230, 200, 280)),          Hide(kGroupFadeOut, Ltrb(205, 230, 405, 280)),
        Hide(kLabelFadeInTime, Ltrb(10, 250, 40, 263)),      Hide(kEditFadeIn, Ltrb(45, 248, 90, 263)),
        Hide(kLabelFadeInKind, Ltrb(100, 250, 130, 263)),    Hide(kComboFadeIn, Ltrb(135, 246, 195, 266)),
        Hide(kLabelFadeOutTime, Ltrb(215, 250, 245, 263)),   Hide(kEditFadeOut, Ltrb(250, 248, 295, 263)),
        Hide(kLabelFadeOutKind, Ltrb(305, 250, 335, 263)),   Hide(kComboFadeOut, Ltrb(340, 246, 400, 266)),
    };
    // The character places are the starting places of the shared controls: the action button
    // starts at 330, 330 and not at the sound layout's 330, 203. The sound loop below is limited
    // to five ids for that reason, as taking every entry would place shared controls a second
    // time.
    for (const EventControlLayout& entry : CharacterLayout())
      if (entry.rect.width > 0) t.push_back({entry.id, -1, -1, nullptr, entry.rect});
    // The sound-only controls start where the sound layout puts them.
    for (const EventControlLayout& entry : SoundLayout())
      if (entry.rect.width > 0 && (entry.id == kLabelFile || entry.id == kButtonLoad || entry.id == kCheckLoop ||
                                   entry.id == kCheckUseAsBgm || entry.id == kCheckFitLength))
        t.push_back({entry.id, -1, -1, nullptr, entry.rect});
    // Only the weather layout gives this list a place, and it is the same rectangle; keep the two
    // equal.
    t.push_back({kComboWeather, -1, -1, nullptr, Ltrb(20, 132, 120, 162)});
    return t;
  }();
  return kTemplate;
}

}  // namespace korvel::tabs
