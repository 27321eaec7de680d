#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "cli/terminal.h"
#include "text/wide_text.h"

namespace vendral::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) {
    args.push_back(text::Utf8FromWide(wide[i]));
  }
  LocalFree(wide);
  return args;
}

void PrepareConsole() {
  // The log is UTF-8; a console left at its OEM code page would show the Chinese as mojibake.
  SetConsoleOutputCP(CP_UTF8);
}

bool ErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

}  // namespace vendral::cli
