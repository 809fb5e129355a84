#pragma once
// The event page's controls and how each category shows them: which are
// visible, their captions, which are enabled and where they stand (pixels of
// the page's client area). The page is one form for every kind of event; a
// category change walks its table and the widget applies each entry. The
// categories 3 (image) and 4 (change) have no table: the strips never offer
// them, and the page keeps the layout it has.
#include <vector>

#include "korvel/tabs/shared/side_panel_layout.h"

namespace korvel::tabs {

// The event page's controls by their numbers.
namespace event_ctl {
enum : int {
  kGroupCharacter = 1318,
  kRadioCharacter1 = 1312,
  kRadioCharacter2 = 1313,
  kRadioCharacter3 = 1314,
  kGroupPosition = 1356,
  kCheckX = 1352,
  kCheckY = 1353,
  kCheckZ = 1354,
  kCheckDirection = 1355,
  kEditX = 1076,
  kEditY = 1077,
  kEditZ = 1078,
  kEditDirection = 1081,
  kSpinX = 1329,
  kSpinY = 1330,
  kSpinZ = 1332,
  kSpinDirection = 1333,
  kCheckChangePosition = 1351,
  kCheckPreview = 1350,
  kButtonInitialPosition = 1065,  // "初期位置取得"; "ファイル名をクリア" for sounds
  kButtonCurrentPlacement = 1309,
  kGroupVisibility = 1322,
  kRadioShow = 1172,
  kRadioHide = 1173,
  kGroupTime = 1308,
  kRadioFrames = 1316,
  kRadioSeconds = 1168,
  kLabelLength = 1349,
  kEditLength = 1079,
  kLabelOneSecond = 1328,
  kLabelStart = 1410,
  kEditStart = 1315,
  kButtonCurrentTime = 1066,
  kGroupFadeIn = 1323,
  kGroupFadeOut = 1324,
  kLabelFadeInTime = 1347,
  kLabelFadeOutTime = 1345,
  kEditFadeIn = 1170,
  kEditFadeOut = 1171,
  kLabelFadeInKind = 1348,
  kLabelFadeOutKind = 1346,
  kComboFadeIn = 1075,
  kComboFadeOut = 1080,
  kButtonLoad = 1317,
  kLabelFile = 1326,
  kCheckLoop = 1311,
  kLabelWeather = 1327,
  kComboWeather = 1119,
  kButtonAction = 1059,
  kCheckUseAsBgm = 1411,
  kCheckFitLength = 1412,
  kPicture = 1344,
};
}  // namespace event_ctl

// What a category does to one control; -1 and null leave that part as it is.
struct EventControlLayout {
  int id = 0;
  int visible = -1;
  int enabled = -1;
  const char* caption = nullptr;  // UTF-8
  PanelRect rect;                 // width 0: the control keeps its place
};

// The entries of category 0 (Charactor), 1 (Sound) or 2 (Weather); empty for
// the others.
const std::vector<EventControlLayout>& EventCategoryLayout(int category);

// Where every control stands before any category lays the page out (the
// form's own places; the categories move most of them).
const std::vector<EventControlLayout>& EventTemplateLayout();

// The page's own size (pixels).
inline constexpr int kEventPageWidth = 420;
inline constexpr int kEventPageFormHeight = 360;

}  // namespace korvel::tabs
