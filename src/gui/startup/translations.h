#pragma once

class QCoreApplication;

namespace vendral::gui {

// Loads Qt's own Chinese translations (standard buttons, file dialogs, the text fields' and web
// pages' context menus) from Qt's translations folder, whatever the system's language, so every
// box and dialog speaks the program's language; Chinese becomes the default locale as well.
// Returns false when Qt's catalogue for its widgets was not found (the Debian package
// qt6-translations-l10n brings it); Qt's English stays then.
bool InstallChineseTranslations(QCoreApplication& application);

}  // namespace vendral::gui
