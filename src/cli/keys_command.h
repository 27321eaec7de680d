#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vendral::cli {

// vendral-cli keys import FILE|URL | list | remove KEY [--data-dir DIR]: the application keys in
// DATA/credentials.txt, the file the window's key page writes, with the same checks.
//   import FILE  adds the file's usable pairs (a key already kept takes the new secret); each entry
//                that cannot be used is named on stderr. 0 some were added, 1 none (nothing changed).
//   import URL   asks the address at once; when it answers pairs it becomes the keys' source (asked
//                at every generate) in place of pairs kept in the file. 0 it did, 1 it did not.
//   list         the keys file, how it is kept, and the keys masked (an address is asked). 0 two
//                pairs or more, 3 fewer (why, on stderr).
//   remove KEY   the pair of KEY (the key, or as `list` shows it), or the address. 0 removed, 1 none.
// 2 for a usage error. Secrets are never printed.
int RunKeys(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage lines of `keys`.
extern const char* const kKeysUsage;

}  // namespace vendral::cli
