#pragma once
// The commands a row answers from its menus and from the Edit menu's relays:
// item and row copy and paste, favourites, adding and deleting rows, camera
// fades and text insertion. Each runs on the row and its surroundings
// (RowEditHost); whatever changes items is one history step.
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

namespace row_command {
inline constexpr int kItemCopy = 32853;       // "コピー"
inline constexpr int kItemPaste = 32854;      // "ペースト"
inline constexpr int kRowCopy = 32848;        // "コピー" (Head)
inline constexpr int kRowPaste = 32850;       // "ペースト" (Head)
inline constexpr int kAddFavourite = 32842;   // "追加" (Favorites)
inline constexpr int kRemoveFavourite = 32844;  // "削除" (Favorites)
inline constexpr int kAddEffectRow = 32868;   // "エフェクト"
inline constexpr int kAddCameraRow = 32870;   // "カメラ"
inline constexpr int kAddTextRow = 32871;     // "テキスト"
inline constexpr int kAddEventRow = 33231;    // "イベント"
inline constexpr int kAddKindRow = 32837;     // "この種類のタイムラインを追加"
inline constexpr int kDeleteRow = 32785;      // "削除"
inline constexpr int kFadeOn = 32834;         // "する" (フェード)
inline constexpr int kFadeOff = 32835;        // "しない" (フェード)
inline constexpr int kInsertText = 32827;     // "テキストの挿入"
}  // namespace row_command

// The history's detail texts of the two fade commands.
inline constexpr const char* kFadeOnDetail = "フェードON";
inline constexpr const char* kFadeOffDetail = "フェードOFF";

// Runs a row command; false for a command that is not the row's.
bool RunRowCommand(CCusCtrlTimeline& row, int command);

}  // namespace korvel::timeline
