/*
 * Returns the folder of the running program's executable; the data folder is ignored.
 */
#include "skin/engine_module_folder.h"

#include <windows.h>

namespace vendral::skin {

std::filesystem::path EngineModuleFolder(const std::string&) {
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0) return {};
    // A length below the buffer size means the whole path fit; an equal length means it was cut.
    if (length < program.size()) {
      program.resize(length);
      break;
    }
    program.resize(program.size() * 2);  // a long path was cut to the buffer
  }
  return std::filesystem::path(program).parent_path();
}

}  // namespace vendral::skin
