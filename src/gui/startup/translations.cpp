#include "gui/startup/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vendral::gui {
namespace {

// The few texts of Qt's file dialog that Qt's own catalogue leaves in English: the kinds of entry
// its list shows.
class FileKindTexts final : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    static_cast<void>(disambiguation);
    static_cast<void>(n);
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    if (qstrcmp(source, "Folder") == 0 || qstrcmp(source, "File Folder") == 0) return QStringLiteral("文件夹");
    if (qstrcmp(source, "Drive") == 0) return QStringLiteral("驱动器");
    if (qstrcmp(source, "Alias") == 0 || qstrcmp(source, "Shortcut") == 0) return QStringLiteral("快捷方式");
    if (qstrcmp(source, "Unknown") == 0) return QStringLiteral("未知");
    return {};
  }
};

}  // namespace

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
  QCoreApplication::installTranslator(new FileKindTexts(&application));
  return widgets;
}

}  // namespace vendral::gui
