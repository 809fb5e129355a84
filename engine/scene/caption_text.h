// Caption text and the debug font as the device start-up, shutdown and loss
// protocol see them.
#pragma once

// Selects the default text font again.
void ResetTextFontSelection();
// Deletes every text font made with CreateTextFont.
void DeleteAllTextFonts();
// Releases every caption text entry (re-made when next drawn) and the debug font.
void ReleaseAllTextEntries();
void ReleaseDebugFont();
// Makes the debug font again after a device reset.
void RecreateDebugFont();
