#pragma once
// Fixed names, sizes and defaults of Korvel's application shell.

#include "korvel/catalog/catalog_messages.h"

namespace korvel::shell {

// The suite-wide single-instance lock: Pindle and Ostra take the same name, so
// only one editor of the suite runs at a time.
constexpr const char* kSuiteMutexName = "A5555B71-A5D6-4903-B6A0-D19C9A27C524";

// The editor's own values (window placement, render settings, options).
constexpr const char* kEditorKeyPath = "HKEY_CURRENT_USER\\Software\\Tevora\\TevoraKorvel";

// The application profile lives under HKEY_CURRENT_USER\Software\<key>\<title>.
constexpr const char* kProfileRegistryKey = "Tevora";
// The application title (UTF-8): the profile's key name and the caption of the
// boxes the application object shows.
constexpr const char* kAppTitleUtf8 = kKorvelAppTitle;
// The main window's text.
constexpr const char* kMainWindowTextUtf8 = kKorvelTitle;

// Profile section and values.
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kFirstExecValue = "First exec";
constexpr const char* kForcedTerminationValue = "forced termination";
// What a profile integer reads as when it is missing.
constexpr int kProfileIntMissing = 0xFFFF;

// The recent-file list: its size and where the profile keeps it.
constexpr int kRecentFileCount = 10;
constexpr const char* kRecentFileSection = "Recent File List";

// The preview's back buffer and render targets.
constexpr int kPreviewWidth = 720;
constexpr int kPreviewHeight = 406;

// Main window placement: each stored edge outside the range falls back to its
// default (a 1288 x 956 window, the main frame's creation size).
constexpr int kPlacementMin = 0;
constexpr int kPlacementMax = 100000;
constexpr int kDefaultMainLeft = 88;
constexpr int kDefaultMainTop = 116;
constexpr int kDefaultMainRight = 1376;
constexpr int kDefaultMainBottom = 1072;

// The automatic backups "tmpSave00.edf" (newest) to "tmpSave09.edf" in the
// user data folder.
constexpr int kBackupFileCount = 10;

// Splash progress during start-up, in order.
constexpr int kSplashShown = 0;
constexpr int kSplashCatalogLoaded1 = 2;
constexpr int kSplashCatalogLoaded2 = 5;
constexpr int kSplashViewUpdateBegins = 20;
constexpr int kSplashEditorWindowsCreated = 25;
constexpr int kSplashDone = 100;

// The playback thread refreshes the windows on every frame number divisible by this.
constexpr int kDefaultGuiRefreshPeriod = 30;

// Sizes of the catalogue loader's file-name lists (sample projects, characters, costumes).
constexpr int kSampleProjectNames = 10;
constexpr int kSampleCharacterNames = 30;
constexpr int kSampleCostumeNames = 30;

}  // namespace korvel::shell
