#pragma once
// The font families a font dialog lists, as a user sees them in its family
// list. For tests of the dialogs that choose fonts.
#include <QFontDialog>
#include <QStringList>

namespace testsupport {

QStringList FamiliesListed(const QFontDialog& dialog);

}  // namespace testsupport
