#pragma once
// The pictures of the menu's five buttons, each in its normal, hover and pressed
// look: a plate with the program's emblem, its name and a Japanese caption.
#include <QImage>

namespace launcher::art {

enum class ButtonKind { kKorvel, kPindle, kOstra, kClassic, kClose };
enum class ButtonLook { kNormal, kHover, kPressed };

// An 87 x 60 picture without alpha.
QImage DrawButton(ButtonKind kind, ButtonLook look);

}  // namespace launcher::art
