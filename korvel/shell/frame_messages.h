#pragma once
// The texts of the main frame's questions, notices and menu items (UTF-8).

namespace korvel::shell {

// The caption of the frame's own boxes and of the three-way question.
constexpr const char* kFrameCaptionUtf8 = "Tevora -コルヴェル-";

// [SECTION] close and project file questions
constexpr const char* kMsgSaveBeforeClose = "閉じる前に現在の作業データの変更を保存しますか？";
constexpr const char* kMsgExitQuestion = "終了しますか？";
constexpr const char* kMsgSaveBeforeNew = "新規作成する前に現在の作業データの変更を保存しますか？";
constexpr const char* kMsgSaveBeforeOpen = "ファイルを読み込む前に現在の作業データの変更を保存しますか？";
constexpr const char* kMsgOpenLosesDataSave = "ファイルの読み込みを行うと現在の作業データは失われます\n作業データを保存しますか？";
constexpr const char* kMsgOpenLosesDataContinue = "ファイルの読み込みを行うと現在の作業データは失われます\n続行しますか？";
constexpr const char* kMsgFileMissingTail = "は見つかりません。新規作成しますか？";
constexpr const char* kMsgReadOnlyProject = "読み取り専用のファイルです。\n名前を付けて保存してください。";
// Asked when the name the save dialog confirmed became another, existing file
// once its extension was made ".edf".
constexpr const char* kMsgOverwriteTail = " は既に存在します。\n上書きしますか？";
constexpr const char* kHistoryOpenFile = "ファイルを開く";
constexpr const char* kProjectExtension = ".edf";
constexpr const char* kBackupNameFormat = "tmpSave%02d.edf";
constexpr const char* kRecoveryBackupName = "tmpSave00.edf";
constexpr const char* kFreshBackupName = "tmpSaveNew.edf";

// [SECTION] menus
constexpr const char* kMenuNone = "なし";
constexpr const char* kBackupItemFormat = "オートバックアップ%02d %04d年 %02d月%02d日(%s) %02d時%02d分%02d秒";
constexpr const char* kWeekdayNames[7] = {"日", "月", "火", "水", "木", "金", "土"};

// [SECTION] edit relays
constexpr const char* kPendingCut = "切り取り";
constexpr const char* kPendingPaste = "貼り付け";

// [SECTION] the insert question
constexpr const char* kMsgInsertShifts = "挿入したアイテム以降が後へずれます。続行しますか？";
constexpr const char* kMsgPastEndNotPlayed = "終端より後のオブジェクトは再生されません。続行しますか？";
constexpr const char* kMsgSpeedShifts = "再生倍率を変更すると、変更したアイテム以降が後ろへずれます\n続行しますか？";
constexpr const char* kMsgPasteOverwrites = "ペーストを行なうと、現在選択されているアイテムに上書きされます\nペーストしますか？";

// [SECTION] files beside the program
constexpr const char* kManualName = "manual.pdf";
constexpr const char* kMsgManualMissing = "マニュアルが見つかりません。";
constexpr const char* kMsgManualNotOpened = "マニュアルを開けませんでした。";

}  // namespace korvel::shell
