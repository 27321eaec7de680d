#pragma once

#include <string>

#include "package/package_check.h"

namespace vendral::desktop {

// The window's words for the package check: one finding ("第3行 宝贝42 错误：标题64字节，超过60字节")
// and the result as a whole ("数据包检查通过", or the counts of errors and warnings).
std::string FindingText(const package::PackageFinding& finding);
std::string CheckSummaryText(const package::PackageCheckReport& report);

}  // namespace vendral::desktop
