#include "gui/windows/package_check_texts.h"

#include "gui/common/qt_text.h"

namespace vendral::gui {
namespace {

QString What(const package::PackageFinding& finding) {
  using package::FindingKind;
  const QString subject = FromGbk(finding.subject);
  const QString count = QString::number(finding.count);
  const QString limit = QString::number(finding.limit);
  switch (finding.kind) {
    case FindingKind::FieldCount:
      return QStringLiteral("这一行有%1个字段，表头有%2个").arg(count, limit);
    case FindingKind::BrokenQuoting:
      return QStringLiteral("引号不成对，后面的字段可能错位");
    case FindingKind::TitleTooLong:
      return QStringLiteral("标题%1字节，超过%2字节（%3个汉字）").arg(count, limit, QString::number(finding.limit / 2));
    case FindingKind::PriceUnreadable:
      return QStringLiteral("价格“%1”不是数字").arg(subject);
    case FindingKind::PriceTooLow:
      return QStringLiteral("价格%1低于%2").arg(subject, QString::fromStdString(finding.low));
    case FindingKind::PriceTooHigh:
      return QStringLiteral("价格%1高于%2").arg(subject, QString::fromStdString(finding.high));
    case FindingKind::QuantityUnreadable:
      return QStringLiteral("数量“%1”不是整数").arg(subject);
    case FindingKind::QuantityTooHigh:
      return QStringLiteral("数量%1超过%2").arg(subject, limit);
    case FindingKind::SkuStockSum:
      return QStringLiteral("销售属性库存合计%1，与宝贝数量%2不符").arg(count, limit);
    case FindingKind::PriceOutsideSkuRange:
      return QStringLiteral("价格%1不在销售属性价格%2至%3之间")
          .arg(subject, QString::fromStdString(finding.low), QString::fromStdString(finding.high));
    case FindingKind::PictureMissing:
      return QStringLiteral("图片文件%1不存在").arg(subject);
    case FindingKind::PictureEmpty:
      return QStringLiteral("图片文件%1是空的").arg(subject);
    case FindingKind::PictureTooLarge:
      return QStringLiteral("图片文件%1有%2字节，超过3MB").arg(subject, count);
    case FindingKind::TooManyMainPictures:
      return QStringLiteral("主图%1张，超过%2张").arg(count, limit);
    case FindingKind::DescriptionTooLong:
      return QStringLiteral("描述%1个字，须少于%2个字").arg(count, limit);
    case FindingKind::BannedTerm:
      return (finding.field == "title" ? QStringLiteral("标题") : QStringLiteral("描述")) +
             QStringLiteral("含有广告法禁用的极限词“%1”").arg(subject);
  }
  return {};
}

}  // namespace

QString FindingText(const package::PackageFinding& finding) {
  const QString item = finding.itemId.empty() ? QString() : QStringLiteral(" 宝贝") + FromGbk(finding.itemId);
  const QString severity =
      finding.severity == package::FindingSeverity::Error ? QStringLiteral("错误") : QStringLiteral("提醒");
  return QStringLiteral("第%1行").arg(finding.row) + item + QLatin1Char(' ') + severity + QStringLiteral("：") +
         What(finding);
}

QString CheckSummaryText(const package::PackageCheckReport& report) {
  switch (report.problem) {
    case package::PackageCheckProblem::Unreadable:
      return QStringLiteral("数据包文件无法读取");
    case package::PackageCheckProblem::NotAPackage:
      return QStringLiteral("这个文件不是淘宝助理数据包");
    case package::PackageCheckProblem::None:
      break;
  }
  if (report.findings.empty()) return QStringLiteral("数据包检查通过");
  return QStringLiteral("检查了%1个宝贝：%2个错误，%3个提醒").arg(report.rows).arg(report.errors).arg(report.warnings);
}

}  // namespace vendral::gui
