#pragma once

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "run/run_settings.h"

namespace vendral::app {

using run::GenerationSettings;
using run::SettingsMirrors;

// Reads the options INI text (GBK values) into the page, with the defaults of a fresh install for
// missing keys; then derives the mirrors (unchanged failure mode when nothing is chosen).
GenerationSettings LoadSettings(std::istream& ini, SettingsMirrors& mirrors);

// One key of the options file and the value to store under it.
struct OptionsEntry {
  std::string section;
  std::string key;
  std::string value;
  bool operator==(const OptionsEntry&) const = default;
};
using OptionsEntries = std::vector<OptionsEntry>;

// Where SaveSettings writes: every key of one save at once, in the save order. Returns false when
// they could not be stored.
using OptionsWriter = std::function<bool(const OptionsEntries& entries)>;

// How SaveSettings ended; the front end words it.
enum class SaveOutcome {
  Saved,
  NoPictureFailureChoice,  // stopped before the failure handling: none is chosen
  NoReplacementLink,       // stopped at the link: "replace" is chosen without an address
  WriteFailed,             // the keys could not be stored
  UnreadableRule,          // nothing written: a seller's rule cannot be read (ReadSellerRules names it)
};

// How a save went: where it stopped, and whether the file refused the keys written before the stop
// (a save that stops at a missing choice can also fail to store what came before it).
struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Saved;
  bool writeFailed = false;  // the keys before the stop were not stored (WriteFailed implies it)
};

// Writes the settings in the fixed key order, in one write, and updates the mirrors of the keys
// written. The two missing choices stop the save where they are met (the keys before them are
// written); a seller's rule that cannot be read stops it before the first key.
SaveResult SaveSettings(const GenerationSettings& page, SettingsMirrors& mirrors, const OptionsWriter& write);

// An OptionsWriter over an INI file: each call reads the file, sets the keys and replaces the file
// once, atomically, creating the folder when it is missing. Keys it is not given stay as they are.
OptionsWriter IniFileWriter(const std::string& path);

// A run's settings as an options text for its journal: every key of the page, whatever a save
// would stop at (the seller's rules as typed, readable or not), and the mirrors the run reads.
std::string SettingsText(const run::SettingsSnapshot& settings);
// Reads SettingsText back to what was written. A text without the mirrors (an options file, or a
// journal of an earlier version) gives them as a load of the options file would.
run::SettingsSnapshot ReadSettingsText(const std::string& iniText);

// Loads the settings from a file path; a missing file gives the defaults.
GenerationSettings LoadSettingsFile(const std::string& path, SettingsMirrors& mirrors);

}  // namespace vendral::app
