#include "engine/scene/caption_text.h"

// Captions and the debug font are not built yet: nothing holds device objects.
void ResetTextFontSelection() {}
void DeleteAllTextFonts() {}
void ReleaseAllTextEntries() {}
void ReleaseDebugFont() {}
void RecreateDebugFont() {}
