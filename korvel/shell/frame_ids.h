#pragma once
// Command numbers of the main frame's menu, accelerators and toolbar, and the
// private window messages other windows send to it.

namespace korvel::shell {

// [SECTION] File menu
constexpr int kCmdNewProject = 32904;
constexpr int kCmdOpenProject = 32905;
constexpr int kCmdSaveProject = 32809;
constexpr int kCmdSaveProjectAs = 32810;
constexpr int kCmdMovieOutput = 32892;
constexpr int kCmdRecentFirst = 32940;        // entry 0; entries 1..9 are 32941 + i
constexpr int kCmdRecentNone = 32952;         // "なし", inert
constexpr int kCmdBackupFirst = 33184;        // backup n is 33184 + n
constexpr int kCmdBackupNone = 33194;         // "なし", inert
constexpr int kCmdBackupFresh = 33195;        // the newest backup a cut-short rotation left behind
constexpr int kCmdItemBoxOpen = 33253;        // the three item-box entries are removed
constexpr int kCmdItemBoxSave = 33254;
constexpr int kCmdItemBoxSaveAs = 33256;
constexpr int kCmdExit = 32906;

// [SECTION] Edit menu
constexpr int kCmdUndo = 32897;
constexpr int kCmdRedo = 32896;
constexpr int kCmdCut = 32899;
constexpr int kCmdCopy = 32900;
constexpr int kCmdPaste = 32901;
constexpr int kCmdDelete = 33047;
constexpr int kCmdSelectAll = 33033;
constexpr int kCmdCopyTimeline = 32848;
constexpr int kCmdPasteTimeline = 32850;
constexpr int kCmdAddTimeline = 32931;
constexpr int kCmdDeleteTimeline = 32932;

// [SECTION] Options menu
constexpr int kCmdRenderSettings = 32925;
constexpr int kCmdOtherSettings = 33235;
constexpr int kCmdScreenProjection = 33258;
constexpr int kCmdPreviewCamera = 33257;
constexpr int kCmdItemBoxWindow = 33255;      // removed
constexpr int kCmdHistoryWindow = 33274;      // removed
constexpr int kCmdDockWindows = 32955;
constexpr int kCmdDefaultLayout = 33064;
constexpr int kCmdRandomCreation = 33276;     // removed
constexpr int kCmdPlaySpeed = 33278;          // removed

// [SECTION] Help menu
constexpr int kCmdManual = 32902;
constexpr int kCmdAbout = 32903;

// [SECTION] accelerator-only commands
constexpr int kCmdContextHelp = 57669;        // "!": no handler
constexpr int kCmdHelp = 57670;               // F1: the manual
constexpr int kCmdAddFavourite = 32842;
constexpr int kCmdRemoveFavourite = 32844;
constexpr int kCmdPlayPause = 33050;
constexpr int kCmdStop = 33051;
constexpr int kCmdToStart = 33044;
constexpr int kCmdToEnd = 33046;
constexpr int kCmdStepForward = 33067;
constexpr int kCmdStepBack = 33069;

// [SECTION] commands the frame relays to rows and panels
constexpr int kRowCmdCopy = 32853;
constexpr int kRowCmdPaste = 32854;
constexpr int kRowCmdDelete = 32840;

// [SECTION] the preview window's transport buttons
constexpr int kPreviewButtonRender = 1001;
constexpr int kPreviewButtonFront = 1002;
constexpr int kPreviewButtonPlay = 1003;
constexpr int kPreviewButtonStop = 1004;
constexpr int kPreviewButtonEnd = 1005;
constexpr int kPreviewButtonLoop = 1006;

// [SECTION] private messages between the editor's windows
enum class Bus : unsigned {
  kMediaGraphEvent = 0x8001,
  kScrollHorizontal = 0x8002,
  kRefreshTimeline = 0x8005,
  kSetCurrentPosition = 0x8006,
  kStoreAuxValue = 0x8007,
  kDeletePanelRow = 0x8008,
  kInterpolationKind = 0x800A,
  kInterpolationAxis = 0x800B,
  kBlendDefaults = 0x800C,
  kActiveRowAtPoint = 0x800D,
  kRebuildFavourites = 0x800E,
  kPlaybackModeChanged = 0x800F,
  kThumbnailStripClick = 0x8019,
  kHorizontalSlider = 0x801A,
  kVerticalSlider = 0x801B,
  kTap = 0x801C,
  kKeepPositionVisible = 0x801E,
  kShowSidePage = 0x801F,
  kInsertQuestion = 0x8020,
  kHistoryJump = 0x8024,
};

}  // namespace korvel::shell
