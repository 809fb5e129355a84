#pragma once
// The command numbers of the row context menu (menu 161) that the item
// commands answer; the row's own commands are in row_commands.h.
namespace korvel::timeline::item_command {

// Blends and trimming.
inline constexpr int kApplyBlends = 32782;   // no menu entry: the toolbar's blend check box
inline constexpr int kRemoveBlends = 32784;  // "しない" (補間)
inline constexpr int kFirstBlendStyle = 33071;
inline constexpr int kLastBlendStyle = 33100;
inline constexpr int kTrim = 33175;       // "トリミング"
inline constexpr int kTrimRight = 33180;  // "右"
inline constexpr int kTrimLeft = 33181;   // "左"
inline constexpr int kTrimBoth = 33182;   // "両方"

// Item speed (the row, then its panel) and row speed.
inline constexpr int kSpeed25 = 32829;
inline constexpr int kSpeed50 = 32786;
inline constexpr int kSpeed200 = 32788;
inline constexpr int kSpeedInput = 32790;
inline constexpr int kLengthInitial = 33161;  // "長さを初期値にする"
inline constexpr int kSpeedDefault = 33167;   // the toolbar: speed back to 1.0
inline constexpr int kSpeedTempo = 33159;     // the toolbar: the project tempo's speed
inline constexpr int kRowSpeed25 = 32921;
inline constexpr int kRowSpeed50 = 32922;
inline constexpr int kRowSpeed200 = 32924;
inline constexpr int kRowSpeedInput = 33154;

// Panel commands.
inline constexpr int kDelete = 32840;        // "削除(&D)"
inline constexpr int kSelectAll = 33033;
inline constexpr int kCut = 33237;
inline constexpr int kSelectBefore = 33246;
inline constexpr int kSelectAfter = 33248;
inline constexpr int kDisable = 33036;       // "無効"
inline constexpr int kProperty = 33250;      // "プロパティ"

// Item attributes.
inline constexpr int kBlinkOn = 32884;
inline constexpr int kBlinkOff = 32881;
inline constexpr int kGazeOn = 32885;
inline constexpr int kGazeOff = 32883;
inline constexpr int kLookAtNormal = 32968;
inline constexpr int kLookAtCharacter1 = 33108;  // .. 33113, the six body parts
inline constexpr int kLookAtCharacter2 = 33115;  // .. 33120
inline constexpr int kLookAtCharacter3 = 33122;  // .. 33127
inline constexpr int kViewNormal = 32965;
inline constexpr int kViewRelative = 32967;
inline constexpr int kAxisNone = 33027;
inline constexpr int kAxisX = 33028;
inline constexpr int kAxisY = 33029;
inline constexpr int kAxisZ = 33030;
inline constexpr int kMouthWave = 32985;
inline constexpr int kMouth100 = 32986;
inline constexpr int kMouth90 = 32987;
inline constexpr int kMouth80 = 32990;  // 32990 .. 32998: 80 % .. 0 %
inline constexpr int kMouth0 = 32998;
inline constexpr int kMirrorOn = 33208;
inline constexpr int kMirrorOff = 33209;
inline constexpr int kReverseOn = 33210;
inline constexpr int kReverseOff = 33212;
inline constexpr int kLeftHandType1 = 33223;  // .. 33226 normal
inline constexpr int kRightHandType1 = 33227;  // .. 33230 normal

}  // namespace korvel::timeline::item_command
