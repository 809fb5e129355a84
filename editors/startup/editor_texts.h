// The character editor's texts, which the costume editor shares beside its own
// (ostra/editor/ostra_texts.h); UTF-8, message boxes take them as CP932.
#pragma once

namespace pindle {

// Also the caption of last resort in ShowEditorMessage, when neither a caption nor a program title
// is set.
inline constexpr char kEditorTitle[] = "Tevora -ピンドル-";
inline constexpr char kVersionText[] = "Version 1.0.0.0";
// RunStartupChecks takes its lock under this name. Programs exclude each other only while they use
// the identical string, so a change in one of them lets it run beside the others.
inline constexpr char kSuiteMutexName[] = "A5555B71-A5D6-4903-B6A0-D19C9A27C524";
inline constexpr char kNewFileName[] = "新規ファイル.chf";
inline constexpr char kDefaultMotionPath[] = "data/mot/taiki_mo.anm";
inline constexpr char kManualFileName[] = "manual.pdf";
inline constexpr char kMsgManualMissing[] = "マニュアルが見つかりません。";
inline constexpr char kMsgManualNotOpened[] = "マニュアルを開けませんでした。";

inline constexpr char kMsgAnotherEditorRuns[] = "Tevora 関連のプログラムが起動しているため、起動できません";
// Shown at 8 bits per pixel or fewer; a 16-bit display passes.
inline constexpr char kMsgTooFewColours[] = "起動に必要な色数(ハイカラー以上)が足りません";
// Takes two ints, width and then height; RunStartupChecks passes the required 1024 and 768, not
// the display's own size.
inline constexpr char kMsgScreenTooSmallFormat[] = "起動に必要な解像度(%dx%d)が足りません";
// Shown both when mounting returns a negative result and when no mount function was given.
inline constexpr char kMsgNoPackages[] = "起動に必要なファイルが見つかりませんでした.";
inline constexpr char kMsgRestoreTooSmall[] = "実行に必要な解像度が足りません";
inline constexpr char kMsgDeviceFailed[] = "DirectXの初期化中にエラーが起きました。\n起動を継続できません。";
inline constexpr char kCaptionDeviceFailed[] = "Init D3D9";
inline constexpr char kMsgBuffersFailed[] = "レンダリングバッファ確保に失敗しました\n起動を継続できません。";
inline constexpr char kMsgSheetsFailed[] = "スプライトチップ読込失敗";
inline constexpr char kMsgInvalidData[] = "データ不正です。データのロードに失敗しました";
inline constexpr char kMsgMissingParts[] =
    "ピンドルデータで使用されているパーツに不足があります。\n不足分にデフォルトのパーツが適応されました";
inline constexpr char kMsgLoadFailed[] = "ロード失敗";
inline constexpr char kMsgSaveFailed[] = "セーブ失敗";
// What follows "ロード失敗", what is wrong with the file, is the engine's
// (engine/package/data_file_trouble.h), which the open dialog shares.
inline constexpr char kMsgSaveChangesFormat[] = "%sの内容は変更されています。\n変更を保存しますか？";
inline constexpr char kMsgOverwriteFormat[] = "[%s]に上書きしますか？";
inline constexpr char kCaptionOverwrite[] = "上書き確認";
// Description and pattern are separated by a bar, and a double bar ends the list, so a further
// file type goes in before the last bar.
inline constexpr char kCharacterFilter[] = "Tevora Character Files (*.chf)|*.chf||";
inline constexpr char kMotionFilter[] = "Tevora Anime Files (*.anm)|*.anm||";
inline constexpr char kCheckDialogCaption[] = "確認";
inline constexpr char kCheckDialogMessage[] =
    "このパーツは他と比べて大きくなっていますので頭のサイズを設定するなどしてバランスの調節をすることを推奨します";
inline constexpr char kCheckDialogDontShow[] = "次回以降このメッセージを表示しない";

}  // namespace pindle
