#pragma once

#include <QString>

#include "package/package_check.h"

namespace vendral::gui {

// The window's words for the package check: one finding ("第3行 宝贝42 错误：标题64字节，超过60字节")
// and the result as a whole ("数据包检查通过", or the counts of errors and warnings).
QString FindingText(const package::PackageFinding& finding);
QString CheckSummaryText(const package::PackageCheckReport& report);

}  // namespace vendral::gui
