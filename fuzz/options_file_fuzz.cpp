#include <map>
#include <sstream>

#include "app/options_file.h"
#include "fuzz_support.h"

using namespace vendral;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::istringstream ini(std::string(reinterpret_cast<const char*>(bytes), size));
  run::SettingsMirrors mirrors;
  const run::GenerationSettings page = app::LoadSettings(ini, mirrors);
  std::map<std::string, std::string> written;
  const app::SaveResult outcome = app::SaveSettings(page, mirrors, [&](const app::OptionsEntries& entries) {
    for (const app::OptionsEntry& entry : entries) written[entry.section + "/" + entry.key] = entry.value;
    return true;
  });
  FUZZ_CHECK(outcome.outcome != app::SaveOutcome::WriteFailed && !outcome.writeFailed);  // every write succeeds
  return 0;
}
