#include "gui/startup/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vendral::gui {

bool InstallChineseTranslations(QCoreApplication& application) {
  // Dates and sizes in the file dialogs read the Chinese way too.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool widgets = false;
  for (const QString& catalogue : {QStringLiteral("qtbase_zh_CN"), QStringLiteral("qtwebengine_zh_CN")}) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(catalogue, folder) || !QCoreApplication::installTranslator(translator)) {
      delete translator;
      continue;
    }
    if (catalogue.startsWith(QLatin1String("qtbase"))) widgets = true;
  }
  return widgets;
}

}  // namespace vendral::gui
