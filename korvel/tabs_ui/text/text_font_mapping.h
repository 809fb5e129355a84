#pragma once
// A text item's font record and the Qt font that shows it. The record's face
// name is CP932 and names the face the program asked for; on this system an
// installed stand-in draws it (platform/ui/font_map.h). Going back from a
// chosen Qt font keeps the record's own face name while the stand-in is
// still the chosen family, and the record's fields Qt has no word for.
#include <QFont>

#include "korvel/timeline/items/font_desc.h"

namespace korvel::tabs_ui {

QFont FontFromDesc(const timeline::FontDesc& desc);

// The record of a chosen font, from the record it replaces. With japaneseOnly
// the character set becomes the Japanese one (128). The size is a character
// height in pixels, within 1..450 points.
timeline::FontDesc DescFromFont(const QFont& font, const timeline::FontDesc& base, bool japaneseOnly);

}  // namespace korvel::tabs_ui
