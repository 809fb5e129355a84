#pragma once
// Qt's own texts (the file dialogs' buttons and labels, the standard context
// menus) in the programs' language, Japanese, from the translations Debian
// installs with Qt.
class QCoreApplication;

namespace ui {

// Loads Qt's Japanese translations into the application; false (and Qt's
// English texts) when they are not installed.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace ui
