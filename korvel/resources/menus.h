#pragma once
// Korvel's menu resources as tables: each popup is a list of entries (a
// command number 0 is a separator).

namespace korvel::res {

struct MenuEntry {
  int command;
  const char* textUtf8;
};

// Menu 602 "TAB_MENU": the first popup, offered by the timeline window's tabs.
constexpr int kTabMenuId = 602;
constexpr int kCmdDisableAllTimelines = 33040;
constexpr int kCmdEnableAllTimelines = 33041;
constexpr MenuEntry kTabMenuPopup[] = {
    {kCmdDisableAllTimelines, "全てのタイムラインを無効化"},
    {kCmdEnableAllTimelines, "全てのタイムラインを有効化"},
};

// Menu 128: the main frame's menu bar. A command of kSubmenuRecent or
// kSubmenuBackup stands for a submenu that the frame fills when the File menu
// opens. The popup titles are the program's own.
constexpr int kMainMenuId = 128;
constexpr int kSubmenuRecent = -1;
constexpr int kSubmenuBackup = -2;

constexpr MenuEntry kMainMenuFile[] = {
    {32904, "新規プロジェクト(&N)\tCtrl+N"},
    {32905, "プロジェクトを開く(&O)\tCtrl+O"},
    {32809, "プロジェクトの上書き保存(&S)\tCtrl+S"},
    {32810, "名前を付けて保存(&A)\tCtrl+Shift+S"},
    {32892, "動画出力(&W)"},
    {kSubmenuRecent, "最近使用したファイルを開く(&R)"},
    {kSubmenuBackup, "バックアップファイルを開く(&B)"},
    {33253, "アイテムボックスのデータを開く"},
    {33254, "アイテムボックスのデータを上書き保存"},
    {33256, "アイテムボックスのデータを保存"},
    {0, nullptr},
    {32906, "終了(&X)"},
};
constexpr MenuEntry kMainMenuEdit[] = {
    {32897, "一段階戻る(&R)\tCtrl+Z"},
    {32896, "一段階進む(&U)\tCtrl+Shift+Z"},
    {0, nullptr},
    {32899, "切り取り(&T)\tCtrl+X"},
    {32900, "コピー(&C)\tCtrl+C"},
    {32901, "貼り付け(&P)\tCtrl+V"},
    {33047, "削除(&D)\tDel"},
    {33033, "すべて選択(&A)\tCtrl+A"},
    {0, nullptr},
    {32848, "タイムラインのコピー(&I)\tCtrl+Shift+C"},
    {32850, "タイムラインの貼り付け(&V)\tCtrl+Shift+V"},
    {32931, "タイムラインを追加(&O)\t\tCtrl+Shift+I"},
    {32932, "タイムラインを削除(&S)\tCtrl+Shift+D"},
};
constexpr MenuEntry kMainMenuOptions[] = {
    {32925, "プレビュー設定(&C)"},
    {33235, "その他の設定"},
    {0, nullptr},
    {33258, "スクリーン投影"},
    {33257, "プレビューカメラ"},
    {33255, "アイテムボックス"},
    {33274, "ヒストリー"},
    {0, nullptr},
    {32955, "ウィンドウをドッキングする(&W)"},
    {33064, "ウィンドウをデフォルトの位置に戻す(&Q)"},
    {33276, "ランダム作成"},
    {33278, "再生速度"},
};
constexpr MenuEntry kMainMenuHelp[] = {
    {32902, "マニュアル(&H)"},
    {32903, "バージョン情報(&A)"},
};

struct MenuPopup {
  const char* titleUtf8;
  const MenuEntry* entries;
  int count;
};
constexpr MenuPopup kMainMenu[] = {
    {"ファイル(&F)", kMainMenuFile, int(sizeof(kMainMenuFile) / sizeof(MenuEntry))},
    {"編集(&E)", kMainMenuEdit, int(sizeof(kMainMenuEdit) / sizeof(MenuEntry))},
    {"オプション(&O)", kMainMenuOptions, int(sizeof(kMainMenuOptions) / sizeof(MenuEntry))},
    {"ヘルプ(&H)", kMainMenuHelp, int(sizeof(kMainMenuHelp) / sizeof(MenuEntry))},
};

// Accelerator table 128: a key sequence in Qt's portable text form and its command.
struct Accelerator {
  const char* keys;
  int command;
};
constexpr Accelerator kMainAccelerators[] = {
    {"!", 57669},
    {"F1", 57670},
    {"Ctrl+N", 32904},
    {"Ctrl+O", 32905},
    {"Ctrl+S", 32809},
    {"Ctrl+Shift+S", 32810},
    {"Ctrl+Z", 32897},
    {"Ctrl+Shift+Z", 32896},
    {"Ctrl+X", 32899},
    {"Ctrl+C", 32900},
    {"Ctrl+V", 32901},
    {"Del", 33047},
    {"Ctrl+A", 33033},
    {"Ctrl+Shift+C", 32848},
    {"Ctrl+Shift+V", 32850},
    {"Ctrl+Shift+I", 32931},
    {"Ctrl+Shift+D", 32932},
    {"Ctrl+F", 32842},
    {"Ctrl+Shift+F", 32844},
    {"F5", 33050},
    {"F6", 33051},
    {"Home", 33044},
    {"End", 33046},
    {"Right", 33067},
    {"Left", 33069},
};

// Toolbar 128 (16 x 15 buttons); 0 is a separator.
constexpr int kMainToolbar[] = {32904, 32809, 0, 32899, 32900, 32901, 0, 32897, 32896};

}  // namespace korvel::res
