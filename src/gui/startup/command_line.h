#pragma once

#include <QString>
#include <QStringList>

namespace vendral::gui {

// The desktop program's options: the data, endpoint and credential sources it shares with the CLI,
// and a list file to load at start.
struct CommandLine {
  QString dataDir;      // --data-dir DIR
  QString endpoints;    // --endpoints ENDPOINTS.ini
  QString credentials;  // --credentials FILE|URL
  QString listFile;     // --list LIST.txt
  QString error;        // why the arguments were refused; empty when they were accepted
};

// Parses the arguments after the program name. Each option takes one value, as "--name value" or
// "--name=value"; a repeated option keeps the last value. Qt's own options are removed beforehand.
CommandLine ParseCommandLine(const QStringList& arguments);

// The usage text shown when the arguments are refused.
QString CommandLineUsage();

}  // namespace vendral::gui
