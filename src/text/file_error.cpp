#include <cerrno>
#include <cstring>

#include "text/file_store.h"

namespace vendral::text {
namespace {

// The errno constant's own name, which a seller can look up, beside the system's wording.
const char* SymbolicName(int code) {
  switch (code) {
    case ENOSPC:
      return "ENOSPC";
#ifdef EDQUOT
    case EDQUOT:
      return "EDQUOT";
#endif
    case EACCES:
      return "EACCES";
    case EPERM:
      return "EPERM";
    case EROFS:
      return "EROFS";
    case ENOENT:
      return "ENOENT";
    case EIO:
      return "EIO";
    case EBUSY:
      return "EBUSY";
    default:
      return nullptr;
  }
}

}  // namespace

std::string FileError::Describe() const {
  std::string text = path + ": " + std::strerror(code);
  if (const char* name = SymbolicName(code)) text += std::string(" (") + name + ")";
  return text;
}

bool FileError::StopsTheRun() const {
#ifdef EDQUOT
  if (code == EDQUOT) return true;
#endif
  return code == ENOSPC || code == EACCES || code == EPERM || code == EROFS || HeldByAnotherProgram();
}

bool FileError::HeldByAnotherProgram() const {
  return code == EBUSY;
}

}  // namespace vendral::text
