/*
 * Lays out the menu bar, the context menus, the shortcuts and the toolbar as tables fixed at
 * compile time. The command number links them: 32904 is a File entry, the Ctrl+N accelerator and
 * the first toolbar button, so renumbering has to reach each table that holds it. The lists of
 * menu 161 are flat and carry their nesting in begin and end markers, so they have to be read in
 * order. ItemMenuPrompt searches by the same command number.
 */
#pragma once
// Korvel's menu resources as tables: each popup is a list of entries (a
// command number 0 is a separator).

namespace korvel::res {

// One row of a list, read by its command: above 0 a real command, 0 a separator, -1 and -2 the
// submenus filled by the frame, -16100 the end of a popup and anything lower the start of one.
struct MenuEntry {
  int command;
  // Null on separators and popup ends, so check the command before using the text. The literals
  // have no u8 prefix, so they are UTF-8 only if the compiler's execution character set is.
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
// Negative, so it can't meet a real command or the separator's 0, and above kPopupEnd, so
// IsPopupBegin is false for it.
constexpr int kSubmenuRecent = -1;
constexpr int kSubmenuBackup = -2;

// The shortcut text after a tab repeats the key that kMainAccelerators gives the same command, as
// Ctrl+S for 32809, so the two have to change together.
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
// Each count comes from sizeof, so a row added to a list is picked up here without an edit.
// Separators are counted too: the Edit list has 13 rows but 11 commands.
constexpr MenuPopup kMainMenu[] = {
    {"ファイル(&F)", kMainMenuFile, int(sizeof(kMainMenuFile) / sizeof(MenuEntry))},
    {"編集(&E)", kMainMenuEdit, int(sizeof(kMainMenuEdit) / sizeof(MenuEntry))},
    {"オプション(&O)", kMainMenuOptions, int(sizeof(kMainMenuOptions) / sizeof(MenuEntry))},
    {"ヘルプ(&H)", kMainMenuHelp, int(sizeof(kMainMenuHelp) / sizeof(MenuEntry))},
};

// Menu 161: the context menu of a timeline row, one popup for the row header
// and one per item kind (kind + 1), shown one at a time. Nested popups are
// written inline: an entry whose command is below kPopupEnd opens a popup
// (the command is the popup's own id, by which the menu's state addresses
// it) and the entry kPopupEnd closes it.
constexpr int kItemMenuId = 161;
constexpr int kPopupEnd = -16100;
constexpr int kPopupHeadTimeline = -16101;
constexpr int kPopupHeadAdd = -16102;
constexpr int kPopupRowSpeed = -16103;
constexpr int kPopupFavorites = -16104;
constexpr int kPopupInterpolation = -16105;
// The ids run in menu order, not by blend type, so the type can't be had by subtraction: the last
// of these five stands for type 0.
constexpr int kPopupCurveStandard = -16106;  // blend type 1
constexpr int kPopupCurveEven = -16107;      // 2
constexpr int kPopupCurveFastStart = -16108; // 3
constexpr int kPopupCurveSlowStart = -16109; // 4
constexpr int kPopupCurveMiddleFast = -16110;  // 0
constexpr int kPopupItemSpeed = -16111;
constexpr int kPopupTrimming = -16112;
constexpr int kPopupMirror = -16113;
constexpr int kPopupReverse = -16114;
constexpr int kPopupHands = -16115;
constexpr int kPopupLeftHand = -16116;
constexpr int kPopupRightHand = -16117;
constexpr int kPopupSelection = -16118;
constexpr int kPopupBlink = -16119;
constexpr int kPopupGaze = -16120;
constexpr int kPopupMouth = -16121;
constexpr int kPopupLookAt = -16122;
constexpr int kPopupLookAtCharacter1 = -16123;
constexpr int kPopupLookAtCharacter2 = -16124;
constexpr int kPopupLookAtCharacter3 = -16125;
constexpr int kPopupViewPoint = -16126;
constexpr int kPopupAxisLock = -16127;
constexpr int kPopupFade = -16128;
// The comparison is strict, so kPopupEnd itself is no beginning: -16101 gives true, while -16100,
// -2, 0 and 32785 give false. A new popup id has to be an unused number below kPopupEnd.
constexpr bool IsPopupBegin(int command) { return command < kPopupEnd; }

// The extra entry is passed with its own trailing comma. Braces don't group macro arguments, so
// the entry arrives in pieces, and __VA_ARGS__ joins them again with their commas. With no
// argument the popup ends right after 32790. The table that uses the macro supplies the comma
// behind it.
#define KORVEL_ITEM_SPEED_POPUP(...)                                                          \
  {kPopupItemSpeed, "再生速度設定(&S)"}, {32829, "25%"}, {32786, "50%"}, {32788, "200%"}, \
      {32790, "倍率入力"}, __VA_ARGS__ {kPopupEnd, nullptr}
#define KORVEL_EDITING_ENTRIES {32853, "コピー"}, {33237, "切り取り"}, {32854, "ペースト"}
#define KORVEL_TRIMMING_PAIR                                                                   \
  {33175, "トリミング"}, {kPopupTrimming, "トリミング"}, {33180, "右"}, {33181, "左"}, \
      {33182, "両方"}, {kPopupEnd, nullptr}
#define KORVEL_SELECTION_POPUP                                                                 \
  {kPopupSelection, "選択範囲"}, {33033, "全選択"}, {33246, "前方選択"}, {33248, "後方選択"}, \
      {kPopupEnd, nullptr}
// The commands are passed one by one because they don't always count up with the labels: the
// middle-fast popup gives 33073 to the second row and 33072 to the third.
#define KORVEL_CURVE_POPUP(id, title, a, b, c, d, e, f)                                         \
  {id, title}, {a, "左足 [完全固定]"}, {b, "右足 [完全固定]"}, {c, "腰　  [完全固定]"}, {d, "左足"}, \
      {e, "右足"}, {f, "腰"}, {kPopupEnd, nullptr}
// Takes six consecutive commands: with first at 33108 the rows run from 33108 to 33113. The three
// uses start 7 apart, so their ranges don't overlap.
#define KORVEL_LOOK_AT_POPUP(id, title, first)                                                 \
  {id, title}, {first, "顔"}, {first + 1, "胸"}, {first + 2, "腰"}, {first + 3, "左手"},     \
      {first + 4, "右手"}, {first + 5, "足元"}, {kPopupEnd, nullptr}

// The first kPopupEnd, after 33231, closes kPopupHeadAdd, and the one after 33036 closes
// kPopupHeadTimeline around it. Dropping either would move the rows that follow into the wrong
// popup.
constexpr MenuEntry kItemMenuHead[] = {
    {kPopupHeadTimeline, "タイムライン"},
    {kPopupHeadAdd, "追加"},
    {32868, "エフェクト"},
    {32870, "カメラ"},
    {32871, "テキスト"},
    {33231, "イベント"},
    {kPopupEnd, nullptr},
    {32785, "削除"},
    {32837, "この種類のタイムラインを追加"},
    {33036, "無効"},
    {kPopupEnd, nullptr},
    {kPopupRowSpeed, "タイムラインの再生速度設定(&S)"},
    {32921, "25%"},
    {32922, "50%"},
    {32924, "200%"},
    {33154, "倍率入力"},
    {kPopupEnd, nullptr},
    {kPopupFavorites, "Favorites"},
    {32842, "追加"},
    {32844, "削除"},
    {kPopupEnd, nullptr},
    {32848, "コピー"},
    {32850, "ペースト"},
    {33033, "すべて選択"},
};
// The five curve popups each close themselves, so 32784 lies directly in kPopupInterpolation
// beside them. Where two kPopupEnd rows meet, the first closes kPopupRightHand and the second
// kPopupHands.
constexpr MenuEntry kItemMenuDance[] = {
    {kPopupInterpolation, "補間(&C)"},
    KORVEL_CURVE_POPUP(kPopupCurveStandard, "標準", 33077, 33078, 33079, 33080, 33081, 33082),
    KORVEL_CURVE_POPUP(kPopupCurveEven, "等速", 33083, 33084, 33085, 33086, 33087, 33088),
    KORVEL_CURVE_POPUP(kPopupCurveFastStart, "初速速い", 33089, 33090, 33091, 33092, 33093, 33094),
    KORVEL_CURVE_POPUP(kPopupCurveSlowStart, "初速遅い", 33095, 33096, 33097, 33098, 33099, 33100),
    KORVEL_CURVE_POPUP(kPopupCurveMiddleFast, "中間速い", 33071, 33073, 33072, 33074, 33075, 33076),
    {32784, "しない"},
    {kPopupEnd, nullptr},
    KORVEL_ITEM_SPEED_POPUP({33161, "長さを初期値にする"},),
    KORVEL_EDITING_ENTRIES,
    KORVEL_TRIMMING_PAIR,
    {kPopupMirror, "左右反転"},
    {33208, "する"},
    {33209, "しない"},
    {kPopupEnd, nullptr},
    {kPopupReverse, "逆再生"},
    {33210, "する"},
    {33212, "しない"},
    {kPopupEnd, nullptr},
    {kPopupHands, "手の握り方"},
    {kPopupLeftHand, "左手"},
    {33223, "TYPE1"},
    {33224, "TYPE2"},
    {33225, "TYPE3"},
    {33226, "通常"},
    {kPopupEnd, nullptr},
    {kPopupRightHand, "右手"},
    {33227, "TYPE1"},
    {33228, "TYPE2"},
    {33229, "TYPE3"},
    {33230, "通常"},
    {kPopupEnd, nullptr},
    {kPopupEnd, nullptr},
    KORVEL_SELECTION_POPUP,
    {33250, "プロパティ"},
    {32840, "削除(&D)"},
};
constexpr MenuEntry kItemMenuFace[] = {
    {kPopupBlink, "瞬き"},
    {32884, "する"},
    {32881, "しない"},
    {kPopupEnd, nullptr},
    {kPopupGaze, "カメラ目線"},
    {32885, "する"},
    {32883, "しない"},
    {kPopupEnd, nullptr},
    KORVEL_ITEM_SPEED_POPUP({33161, "長さを初期値にする"},),
    KORVEL_EDITING_ENTRIES,
    KORVEL_SELECTION_POPUP,
    {32840, "削除(&D)"},
};
// The numbers jump from 32987 for 90% to 32990 for 80%, then rise by one per step to 32998 for 0%,
// so one formula can't turn a command into a size.
constexpr MenuEntry kItemMenuLip[] = {
    {kPopupMouth, "口の大きさ"},
    {32985, "Wave"},
    {32986, "100％"},
    {32987, "90％"},
    {32990, "80％"},
    {32991, "70％"},
    {32992, "60％"},
    {32993, "50％"},
    {32994, "40％"},
    {32995, "30％"},
    {32996, "20％"},
    {32997, "10％"},
    {32998, "0％"},
    {kPopupEnd, nullptr},
    KORVEL_ITEM_SPEED_POPUP({33161, "長さを初期値にする"},),
    KORVEL_EDITING_ENTRIES,
    KORVEL_SELECTION_POPUP,
    {32840, "削除(&D)"},
};
constexpr MenuEntry kItemMenuEffect[] = {
    KORVEL_ITEM_SPEED_POPUP({33161, "長さを初期値にする"},),
    KORVEL_EDITING_ENTRIES,
    KORVEL_SELECTION_POPUP,
    {32840, "削除(&D)"},
};
// The text 通常 stands on 32968, 32965 and 33273 in three different popups, so rows have to be told
// apart by command, not by text.
constexpr MenuEntry kItemMenuCamera[] = {
    {kPopupLookAt, "注視点"},
    {32968, "通常"},
    KORVEL_LOOK_AT_POPUP(kPopupLookAtCharacter1, "キャラ 1", 33108),
    KORVEL_LOOK_AT_POPUP(kPopupLookAtCharacter2, "キャラ 2", 33115),
    KORVEL_LOOK_AT_POPUP(kPopupLookAtCharacter3, "キャラ 3", 33122),
    {kPopupEnd, nullptr},
    {kPopupViewPoint, "視点"},
    {32965, "通常"},
    {32967, "キャラと相対距離をとる"},
    {kPopupEnd, nullptr},
    {kPopupAxisLock, "視点の軸固定"},
    {33028, "X固定"},
    {33029, "Y固定"},
    {33030, "Z固定"},
    {33027, "固定しない"},
    {kPopupEnd, nullptr},
    KORVEL_ITEM_SPEED_POPUP({33161, "長さを初期値にする"},),
    {kPopupFade, "フェード"},
    {32834, "する"},
    {33273, "通常"},
    {33259, "上から下"},
    {33260, "下から上"},
    {33263, "左から右"},
    {33264, "右から左"},
    {33265, "右上から左下"},
    {33267, "左上から右下"},
    {33268, "右下から左上"},
    {33269, "左下から右上"},
    {33270, "ブラックアウト・イン"},
    {33272, "ホワイトアウト・イン"},
    {32835, "しない"},
    {kPopupEnd, nullptr},
    KORVEL_EDITING_ENTRIES,
    KORVEL_TRIMMING_PAIR,
    KORVEL_SELECTION_POPUP,
    {32840, "削除(&D)"},
};
// The empty macro call leaves 33161 out, so the speed popup offers four choices here instead of
// five.
constexpr MenuEntry kItemMenuText[] = {
    {32827, "テキストの挿入"},
    KORVEL_ITEM_SPEED_POPUP(),
    KORVEL_EDITING_ENTRIES,
    KORVEL_SELECTION_POPUP,
    {32840, "削除(&D)"},
};
constexpr MenuEntry kItemMenuEvent[] = {
    KORVEL_ITEM_SPEED_POPUP(),
    KORVEL_EDITING_ENTRIES,
    KORVEL_SELECTION_POPUP,
    {32840, "削除(&D)"},
};
#undef KORVEL_ITEM_SPEED_POPUP
#undef KORVEL_EDITING_ENTRIES
#undef KORVEL_TRIMMING_PAIR
#undef KORVEL_SELECTION_POPUP
#undef KORVEL_CURVE_POPUP
#undef KORVEL_LOOK_AT_POPUP

// The eight popups of menu 161 by position: 0 the header, kind + 1 the kinds.
constexpr MenuPopup kItemMenu[] = {
    {"Head", kItemMenuHead, int(sizeof(kItemMenuHead) / sizeof(MenuEntry))},
    {"Dance", kItemMenuDance, int(sizeof(kItemMenuDance) / sizeof(MenuEntry))},
    {"Face", kItemMenuFace, int(sizeof(kItemMenuFace) / sizeof(MenuEntry))},
    {"Lip", kItemMenuLip, int(sizeof(kItemMenuLip) / sizeof(MenuEntry))},
    {"Effect", kItemMenuEffect, int(sizeof(kItemMenuEffect) / sizeof(MenuEntry))},
    {"Camera", kItemMenuCamera, int(sizeof(kItemMenuCamera) / sizeof(MenuEntry))},
    {"Text", kItemMenuText, int(sizeof(kItemMenuText) / sizeof(MenuEntry))},
    {"Event", kItemMenuEvent, int(sizeof(kItemMenuEvent) / sizeof(MenuEntry))},
};
// A kind is valid only below this count minus one, since its popup sits at kind + 1: kind 6 gives
// position 7, the last.
constexpr int kItemMenuPopupCount = int(sizeof(kItemMenu) / sizeof(MenuPopup));

// The string table's status-bar prompts of menu 161's entries that have one.
constexpr MenuEntry kItemMenuPrompts[] = {
    {32834, "フェードを設定します"},
    {32835, "フェードの切り替えを設定します。"},
};

// The prompt of a command of menu 161, or null when it has none.
constexpr const char* ItemMenuPrompt(int command) {
  for (const MenuEntry& entry : kItemMenuPrompts) {
    if (entry.command == command) return entry.textUtf8;
  }
  // Reached by commands without a row, such as 32840, so a caller has to test for null before
  // reading the text.
  return nullptr;
}

// Accelerator table 128: a key sequence in Qt's portable text form and its command.
struct Accelerator {
  const char* keys;
  int command;
};
// Not each command here has a menu row: 33050 on F5 and 33044 on Home stand in none of the lists
// above. 32842 and 32844 appear only in the Favorites popup of kItemMenuHead.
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
