#pragma once

#include <functional>
#include <istream>
#include <string>

#include "package/package_settings.h"

namespace vendral::app {

using package::GenerationSettings;
using package::SettingsMirrors;

// Reads the options INI text (GBK values) into the page, with the defaults of a fresh install for
// missing keys; then derives the mirrors (unchanged failure mode when nothing is chosen).
GenerationSettings LoadSettings(std::istream& ini, SettingsMirrors& mirrors);

// Where SaveSettings writes: one key at a time, each write reaching the file at once. Returns false
// when the value could not be stored.
using OptionsWriter = std::function<bool(const std::string& section, const std::string& key, const std::string& value)>;

// How SaveSettings ended; the front end words it.
enum class SaveOutcome {
  Saved,
  NoPictureFailureChoice,  // stopped before the failure handling: none is chosen
  NoReplacementLink,       // stopped at the link: "replace" is chosen without an address
  WriteFailed,             // every key was tried, but at least one could not be stored
  UnreadableRule,          // nothing written: a seller's rule cannot be read (ReadSellerRules names it)
};

// Writes the settings key by key in the fixed order, updating the mirrors as it goes. The two
// missing choices stop the save where they are met (the keys before them are written); a seller's
// rule that cannot be read stops it before the first key.
SaveOutcome SaveSettings(const GenerationSettings& page, SettingsMirrors& mirrors, const OptionsWriter& write);

// An OptionsWriter over an INI file: each call reads the file, sets the key and replaces the file
// atomically, creating the folder when it is missing.
OptionsWriter IniFileWriter(const std::string& path);

// A run's settings as an options text for its journal: every key of the page, whatever a save
// would stop at (the seller's rules as typed, readable or not), and the mirrors the run reads.
std::string SettingsText(const package::SettingsSnapshot& settings);
// Reads SettingsText back to what was written. A text without the mirrors (an options file, or a
// journal of an earlier version) gives them as a load of the options file would.
package::SettingsSnapshot ReadSettingsText(const std::string& iniText);

// Loads the settings from a file path; a missing file gives the defaults.
GenerationSettings LoadSettingsFile(const std::string& path, SettingsMirrors& mirrors);

}  // namespace vendral::app
