#include "gui/startup/command_line.h"

#include <array>

#include "app/version.h"

namespace vendral::gui {

CommandLine ParseCommandLine(const QStringList& arguments) {
  struct Option {
    QString name;
    QString CommandLine::*field;
  };
  const std::array<Option, 4> options = {{
      {QStringLiteral("--data-dir"), &CommandLine::dataDir},
      {QStringLiteral("--endpoints"), &CommandLine::endpoints},
      {QStringLiteral("--credentials"), &CommandLine::credentials},
      {QStringLiteral("--list"), &CommandLine::listFile},
  }};
  CommandLine parsed;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? argument : argument.left(equals);
    const Option* option = nullptr;
    for (const Option& candidate : options)
      if (candidate.name == name) option = &candidate;
    if (option == nullptr) {
      parsed.error = QStringLiteral("unknown argument '%1'").arg(argument);
      return parsed;
    }
    QString value;
    if (equals >= 0) {
      value = argument.mid(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      parsed.error = QStringLiteral("%1 needs a value").arg(name);
      return parsed;
    }
    if (value.isEmpty()) {
      parsed.error = QStringLiteral("%1 needs a value").arg(name);
      return parsed;
    }
    parsed.*(option->field) = value;
  }
  return parsed;
}

QString CommandLineUsage() {
  return QStringLiteral(
      "usage: vendral [--data-dir DIR] [--endpoints ENDPOINTS.ini] [--credentials FILE|URL] [--list LIST.txt]");
}

QString ProgramInfoText(const QStringList& arguments) {
  if (arguments.contains(QStringLiteral("--version")))
    return QStringLiteral("vendral ") + QString::fromUtf8(app::ReleaseVersionText()) + QLatin1Char('\n');
  if (!arguments.contains(QStringLiteral("--help")) && !arguments.contains(QStringLiteral("-h"))) return {};
  return CommandLineUsage() +
         QStringLiteral(
             "\n"
             "  --data-dir DIR             the data folder (default $VENDRAL_DATA_DIR, else\n"
             "                             ~/.local/share/vendral)\n"
             "  --endpoints ENDPOINTS.ini  the marketplace's hosts (default DATA/endpoints.ini)\n"
             "  --credentials FILE|URL     the credential pairs (default $VENDRAL_CREDENTIALS, else\n"
             "                             DATA/credentials.txt)\n"
             "  --list LIST.txt            a list file loaded into the item list at start\n"
             "  --version                  print the version and exit\n"
             "  --help                     print this text and exit\n");
}

}  // namespace vendral::gui
