#include "cli/keys_command.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/key_file.h"
#include "app/key_store.h"
#include "app/package_generator.h"
#include "app/program_sources.h"
#include "cli/cli_texts.h"
#include "net/cookie_store.h"

namespace vendral::cli {

const char* const kKeysUsage =
    "usage:\n"
    "  vendral-cli keys import FILE|URL [--data-dir DIR]\n"
    "  vendral-cli keys list [--data-dir DIR]\n"
    "  vendral-cli keys remove KEY [--data-dir DIR]\n";

namespace {

constexpr const char* kName = "vendral-cli keys: ";

struct KeysOptions {
  std::string action;
  std::string argument;
  std::string dataDir;
};

// Parses the command line; an error text or empty.
std::string ParseKeysArgs(const std::vector<std::string>& args, KeysOptions& options) {
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data-dir") {
      if (i + 1 >= args.size()) return "--data-dir needs a value";
      options.dataDir = args[++i];
      continue;
    }
    if (args[i].starts_with("--")) return "unknown argument '" + args[i] + "'";
    words.push_back(args[i]);
  }
  if (words.empty()) return "give import, list or remove";
  options.action = words[0];
  if (options.action == "list") {
    if (words.size() != 1) return "list takes no argument";
    return {};
  }
  if (options.action != "import" && options.action != "remove") return "unknown action '" + options.action + "'";
  if (words.size() != 2)
    return options.action + (options.action == "import" ? " takes one FILE or URL" : " takes one KEY");
  options.argument = words[1];
  return {};
}

// The data folder's endpoints give the extra trust anchor an address may need.
net::NetContext KeysContext(const std::string& dataFolder) {
  const app::EndpointsResult endpoints = app::LoadProgramEndpoints({}, dataFolder);
  return app::MakeNetContext(endpoints.settings ? *endpoints.settings : net::EndpointSettings{},
                             std::make_shared<net::CookieStore>());
}

// How the keys file is kept, for `list`.
std::string KeptHow(const app::KeyLoad& load) {
  if (app::kKeyFileSealedForUser)
    return load.sealed ? "sealed for this Windows user"
                       : "plain text as put there by hand; import it again to seal it for this Windows user";
  return load.readableByOthers ? "WARNING: other users can read it; chmod 600 " + load.file + " or import it again"
                               : "readable by its owner only";
}

// The keys file as it stands, for a change; none (and why, on stderr) when it cannot be read, since
// writing over it could lose pairs the seller still needs.
std::optional<app::KeySet> ReadStore(const std::string& keyFile, std::ostream& err) {
  const app::KeyLoad load = app::ReadKeyFileToImport(keyFile);
  if (load.problem == app::KeySourceProblem::FileUnreadable ||
      load.problem == app::KeySourceProblem::FileNotForThisUser) {
    err << kName << KeySourceFailureText(load) << "; nothing changed (remove the file to start anew)\n";
    return std::nullopt;
  }
  for (const app::KeyEntry& entry : load.entries)
    if (entry.problem != app::KeyProblem::None)
      err << kName << keyFile << ": " << KeyEntryText(entry) << "; it is not kept\n";
  return load.keys;
}

void SayCount(const app::KeySet& keys, const std::string& keyFile, std::ostream& out) {
  out << keyFile << " now gives " << keys.pairs.size() << " usable key pair" << (keys.pairs.size() == 1 ? "" : "s");
  if (keys.pairs.size() < app::kMinimumCredentials)
    out << " (generate needs at least " << app::kMinimumCredentials << ")";
  out << "\n";
}

int ImportAddress(const std::string& address, const std::string& dataFolder, const std::string& keyFile,
                  std::ostream& out, std::ostream& err) {
  const app::KeyLoad asked = app::AskKeyAddress(address, KeysContext(dataFolder));
  if (asked.keys.pairs.empty()) {
    err << kName << KeySourceFailureText(asked) << "; nothing changed\n";
    return 1;
  }
  for (const app::KeyEntry& entry : asked.entries)
    if (entry.problem != app::KeyProblem::None)
      err << kName << app::ShownAddress(address) << ": " << KeyEntryText(entry) << "\n";
  const std::optional<app::KeySet> store = ReadStore(keyFile, err);
  if (!store) return 1;
  if (const std::string error = app::SaveKeySet(keyFile, asked.keys); !error.empty()) {
    err << kName << error << "\n";
    return 1;
  }
  if (!store->pairs.empty() && store->address.empty())
    out << "the " << store->pairs.size() << " key pairs kept in " << keyFile << " were replaced by the address\n";
  out << "the keys now come from " << app::ShownAddress(address) << ", asked at every start and generate\n";
  SayCount(asked.keys, keyFile, out);
  return 0;
}

int Import(const std::string& source, const std::string& dataFolder, const std::string& keyFile, std::ostream& out,
           std::ostream& err) {
  if (app::IsKeyAddress(source)) return ImportAddress(source, dataFolder, keyFile, out, err);
  const app::KeyLoad load = app::ReadKeyFileToImport(source);
  if (!load.keys.address.empty()) return ImportAddress(load.keys.address, dataFolder, keyFile, out, err);
  for (const app::KeyEntry& entry : load.entries)
    if (entry.problem != app::KeyProblem::None) err << source << ": " << KeyEntryText(entry) << "\n";
  if (load.keys.pairs.empty()) {
    err << kName
        << (load.problem == app::KeySourceProblem::FileMissing ? "no file " + source : KeySourceFailureText(load))
        << "; nothing changed\n";
    return 1;
  }
  std::optional<app::KeySet> store = ReadStore(keyFile, err);
  if (!store) return 1;
  const std::string formerAddress = store->address;
  const app::KeyMerge merge = app::MergePairs(*store, load.keys.pairs);
  if (const std::string error = app::SaveKeySet(keyFile, *store); !error.empty()) {
    err << kName << error << "\n";
    return 1;
  }
  if (!formerAddress.empty()) out << "the keys no longer come from " << app::ShownAddress(formerAddress) << "\n";
  out << "added " << merge.added << ", replaced " << merge.replaced << " key pair"
      << (merge.added + merge.replaced == 1 ? "" : "s") << " from " << source << "\n";
  SayCount(*store, keyFile, out);
  return 0;
}

int List(const std::string& dataFolder, const std::string& keyFile, std::ostream& out, std::ostream& err) {
  const app::KeyLoad load = app::LoadKeys(keyFile, KeysContext(dataFolder));
  if (load.problem == app::KeySourceProblem::FileMissing) {
    out << "no keys file at " << keyFile << "\n";
  } else {
    if (load.problem != app::KeySourceProblem::FileUnreadable &&
        load.problem != app::KeySourceProblem::FileNotForThisUser)
      out << "keys file: " << keyFile << " (" << KeptHow(load) << ")\n";
    if (!load.keys.address.empty()) out << "keys from: " << app::ShownAddress(load.keys.address) << "\n";
  }
  out << load.keys.pairs.size() << " usable key pair" << (load.keys.pairs.size() == 1 ? "" : "s")
      << (load.keys.pairs.empty() ? "" : ":") << "\n";
  for (const app::Credential& pair : load.keys.pairs) out << "  " << app::MaskKey(pair.appKey) << "\n";
  for (const app::KeyEntry& entry : load.entries)
    if (entry.problem != app::KeyProblem::None) err << keyFile << ": " << KeyEntryText(entry) << "\n";
  if (const char* env = std::getenv("VENDRAL_CREDENTIALS"); env && *env)
    out << "note: VENDRAL_CREDENTIALS names " << (app::IsKeyAddress(env) ? app::ShownAddress(env) : env)
        << "; generate reads that instead of this file\n";
  if (load.keys.pairs.size() >= app::kMinimumCredentials) return 0;
  if (load.problem != app::KeySourceProblem::None && load.problem != app::KeySourceProblem::FileMissing)
    err << kName << KeySourceFailureText(load) << "\n";
  err << kName << "generate needs at least " << app::kMinimumCredentials
      << " usable pairs; add them with: vendral-cli keys import FILE|URL\n";
  return 3;
}

int Remove(const std::string& key, const std::string& keyFile, std::ostream& out, std::ostream& err) {
  std::optional<app::KeySet> store = ReadStore(keyFile, err);
  if (!store) return 1;
  const std::string address = store->address;
  const auto found = std::find_if(store->pairs.begin(), store->pairs.end(), [&](const app::Credential& pair) {
    return pair.appKey == key || app::MaskKey(pair.appKey) == key;
  });
  const std::string shown = found != store->pairs.end() ? app::MaskKey(found->appKey) : app::ShownAddress(key);
  if (!app::RemoveKey(*store, key)) {
    err << kName << "no key or address '" << (key.size() == 8 ? app::MaskKey(key) : app::ShownAddress(key)) << "' in "
        << keyFile << " (vendral-cli keys list shows them; a masked key must name one key only)\n";
    return 1;
  }
  if (const std::string error = app::SaveKeySet(keyFile, *store); !error.empty()) {
    err << kName << error << "\n";
    return 1;
  }
  out << "removed " << (address.empty() ? "key " + shown : "the address " + app::ShownAddress(address)) << "\n";
  SayCount(*store, keyFile, out);
  return 0;
}

}  // namespace

int RunKeys(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      out << kKeysUsage;
      return 0;
    }
  KeysOptions options;
  if (const std::string error = ParseKeysArgs(args, options); !error.empty()) {
    err << kName << error << "\n" << kKeysUsage;
    return 2;
  }
  const std::string dataFolder = app::ResolveDataFolder(options.dataDir);
  const std::string keyFile = app::KeyFilePath(dataFolder);
  if (options.action == "import") return Import(options.argument, dataFolder, keyFile, out, err);
  if (options.action == "remove") return Remove(options.argument, keyFile, out, err);
  return List(dataFolder, keyFile, out, err);
}

}  // namespace vendral::cli
