#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/credentials.h"
#include "net/net_context.h"
#include "net/transfer.h"

namespace vendral::app {

// What the keys file holds: the pairs themselves, or the address of a configuration service that
// answers them ("KEY:SECRET,KEY:SECRET"), asked again at every start.
struct KeySet {
  std::vector<Credential> pairs;
  std::string address;  // set: the keys come from here and `pairs` is what it answered last
};

// The keys file of a data folder: DATA/credentials.txt.
std::string KeyFilePath(const std::string& dataFolder);

// Whether a source names an address (http:// or https://) rather than a file.
bool IsKeyAddress(std::string_view source);

// An address as it may be shown or logged: without the user and password before the host and with
// the query and fragment cut to "?…", where a service's access token would stand.
std::string ShownAddress(std::string_view address);

// The text the keys file is written as: one "KEY:SECRET" a line, or the address alone on its line.
std::string KeySetText(const KeySet& keys);

// Adds `pairs` to the set: a key already there takes the new secret (a re-issued pair), a new one
// goes to the end. An address source is replaced by the pairs. Returns how many were new.
struct KeyMerge {
  int added = 0;
  int replaced = 0;
};
KeyMerge MergePairs(KeySet& keys, const std::vector<Credential>& pairs);

// Removes the pair whose key is `keyOrMask` (the key itself, or as MaskKey shows it when that names
// exactly one) or, when it is the set's address, the address; false when nothing matched.
bool RemoveKey(KeySet& keys, std::string_view keyOrMask);

// Why a source gave no pairs, or fewer than it could.
enum class KeySourceProblem {
  None,
  FileMissing,         // the keys file does not exist (a first start)
  FileUnreadable,      // it exists but cannot be read
  FileNotForThisUser,  // a sealed file of another Windows user or machine
  AddressUnreachable,  // no answer from the address (`transferEnd`, `timedOut`)
  AddressRefused,      // the address answered with an HTTP status other than 2xx (`httpStatus`)
  AddressNotSecure,    // an http:// address of another machine: its answer would cross in clear
  NoUsableEntries,     // the text holds entries, none of them usable (`entries` say why)
  Empty,               // the file or the answer holds no entry at all
};

// What loading the keys from a source found. Secrets stay in `keys.pairs` and `entries`; nothing
// else here holds one.
struct KeyLoad {
  KeySet keys;
  std::string file;  // the file read; empty when the source was an address
  KeySourceProblem problem = KeySourceProblem::None;
  std::string error;                                           // FileUnreadable, FileNotForThisUser: the system's words
  net::TransferEnd transferEnd = net::TransferEnd::kComplete;  // AddressUnreachable
  bool timedOut = false;                                       // AddressUnreachable: a time limit passed
  int httpStatus = 0;                                          // AddressRefused
  std::vector<KeyEntry> entries;                               // every entry of the text read
  bool readableByOthers = false;                               // Linux: the file's mode lets others read it
  bool sealed = false;                                         // Windows: the file was sealed for the user
};

// Whether the secrets a key address answers may travel to it: https, or a service on this machine
// (loopback). An http:// address of another machine is refused before anything is sent.
bool IsSecureKeyAddress(std::string_view address);

// Asks the configuration service at `address` (blocks; its cancel token ends it at once).
KeyLoad AskKeyAddress(const std::string& address, const net::NetContext& context);

// The keys of a source: an address is asked; a file is read (unsealed on Windows), and when it names
// an address instead of pairs, that address is asked.
KeyLoad LoadKeys(const std::string& source, const net::NetContext& context);

// Reads a keys file a seller chose to import (plain or sealed), without asking any address it names.
KeyLoad ReadKeyFileToImport(const std::string& path);

// Writes the set to the keys file at `path` in one replacement, kept from other people; empty text
// or why it failed (UTF-8).
std::string SaveKeySet(const std::string& path, const KeySet& keys);

}  // namespace vendral::app
