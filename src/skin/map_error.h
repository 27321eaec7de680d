#pragma once

#include <string_view>

namespace vendral::skin {

// Why a mapping failed. The program only needs "mapped or not"; the reason serves logs and tests.
enum class MapError {
  kNone,
  kNotAnImage,             // no "MZ", or no "PE\0\0" where byte 60 points
  kBadHeaders,             // headers truncated, unknown optional-header magic, sizes that contradict each other
  kImageTooLarge,          // SizeOfImage beyond what the loader accepts
  kNoAddressSpace,         // neither the preferred base nor any other address could be reserved
  kBadSection,             // a section outside the image or the file, or overlapping another one
  kCommitFailed,           // memory could not be committed
  kBadRelocation,          // a relocation block or target outside the image or its directory
  kBadImport,              // an import descriptor, name or list running off the image
  kLibraryNotFound,        // the resolver could not load an imported library
  kFunctionNotFound,       // an imported function resolved to no address
  kImportNotAddressable,   // a 32-bit image cannot hold an imported address above 4 GiB
  kOutOfMemory,            // the loader's own bookkeeping could not grow
  kProtectFailed,          // a section protection could not be applied
  kEntryPointNotRunnable,  // machine not this processor's, or the entry point outside executable code
  kEntryPointRefused,      // the entry point answered 0 to the attach call
};

// A short English description for logs.
std::string_view Describe(MapError error);

}  // namespace vendral::skin
