#pragma once
// The texts of the application shell (UTF-8; shown through os::ShowMessageBox
// after conversion to CP932, traced as they are).

namespace korvel::shell {

constexpr const char* kMsgAnotherEditorRuns = "Tevora 関連のプログラムが起動しているため、起動できません";
constexpr const char* kMsgFirstRunNotice = "初期設定ではオプションの設定は全てオフになっています。";
constexpr const char* kMsgFaceFolderFailedHead = "[ ";
constexpr const char* kMsgFaceFolderFailedTail =
    " ] の作成に失敗しました\nお手数ですが、上記のフォルダを手動で作成してください";
constexpr const char* kMsgRecoveryQuestion = "　ご迷惑をおかけしております。\n直前のエディットデータを読み込みますか？";
// Shown when no backup could be read back after the question was answered OK;
// the editor then stays on a new project.
constexpr const char* kMsgRecoveryLoadFailedHead = "[ ";
constexpr const char* kMsgRecoveryLoadFailedTail = " ] の読み込みに失敗しました";
constexpr const char* kNewProjectTitle = "新規プロジェクト";

// Developer traces.
constexpr const char* kTraceRenderSettingsExist = "描画設定キーがある\n";
constexpr const char* kTraceFirstRunNoSettings = "初回起動キー と 描画設定キーがない\n";
constexpr const char* kTraceFirstExecWriteFailed = "First execの設定に失敗";
constexpr const char* kTraceProfileMissing = "[GetRegistryInt] 0xFFFF が返されました\nエラーの可能性があります\n";
constexpr const char* kTraceProfileWriteFailed = "[%s]の書き込みに失敗しました\n";
constexpr const char* kTraceUncleanExit = "[%s] 前回の起動で異常終了していたので、オートセーブのデータを読み込むか確認\n";
constexpr const char* kTraceLoadFailed = "ロード失敗\n";

}  // namespace korvel::shell
