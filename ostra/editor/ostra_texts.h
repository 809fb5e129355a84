// The costume editor's own texts (UTF-8; message boxes take them as CP932).
// What it shares with the character editor stays in editors/startup/editor_texts.h.
#pragma once

namespace ostra {

inline constexpr char kOstraTitle[] = "Tevora -オストラ-";
inline constexpr char kAboutText[] = "キャラクターに衣装を着せるエディタ";
inline constexpr char kSettingsItem[] = "設定(&C)...";
inline constexpr char kNewCostumeName[] = "新規ファイル.drf";
inline constexpr char kDressFilter[] = "Tevora Dress Files (*.drf)|*.drf||";
inline constexpr char kDressExtension[] = ".drf";

inline constexpr char kMsgCharacterPartsMissing[] =
    "ピンドルデータで使用されているパーツに不足があります。\n不足分にデフォルトのパーツが適応されました";
inline constexpr char kMsgCostumePartsMissing[] =
    "オストラデータで使用されているパーツに不足があります。\n不足分にデフォルトのパーツが適応されました";
inline constexpr char kMsgCostumeItemsRemoved[] =
    "いくつかの衣装データがこのキャラクターには装着できないため取り外されました";

}  // namespace ostra
