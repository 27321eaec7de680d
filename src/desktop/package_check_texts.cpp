#include "desktop/package_check_texts.h"

#include "text/gbk_codec.h"

namespace vendral::desktop {
namespace {

std::string What(const package::PackageFinding& finding) {
  using package::FindingKind;
  const std::string subject = text::GbkToUtf8(finding.subject);
  const std::string count = std::to_string(finding.count);
  const std::string limit = std::to_string(finding.limit);
  switch (finding.kind) {
    case FindingKind::FieldCount:
      return "这一行有" + count + "个字段，表头有" + limit + "个";
    case FindingKind::BrokenQuoting:
      return "引号不成对，后面的字段可能错位";
    case FindingKind::TitleTooLong:
      return "标题" + count + "字节，超过" + limit + "字节（" + std::to_string(finding.limit / 2) + "个汉字）";
    case FindingKind::PriceUnreadable:
      return "价格“" + subject + "”不是数字";
    case FindingKind::PriceTooLow:
      return "价格" + subject + "低于" + finding.low;
    case FindingKind::PriceTooHigh:
      return "价格" + subject + "高于" + finding.high;
    case FindingKind::QuantityUnreadable:
      return "数量“" + subject + "”不是整数";
    case FindingKind::QuantityTooHigh:
      return "数量" + subject + "超过" + limit;
    case FindingKind::SkuStockSum:
      return "销售属性库存合计" + count + "，与宝贝数量" + limit + "不符";
    case FindingKind::PriceOutsideSkuRange:
      return "价格" + subject + "不在销售属性价格" + finding.low + "至" + finding.high + "之间";
    case FindingKind::PictureMissing:
      return "图片文件" + subject + "不存在";
    case FindingKind::PictureEmpty:
      return "图片文件" + subject + "是空的";
    case FindingKind::PictureTooLarge:
      return "图片文件" + subject + "有" + count + "字节，超过3MB";
    case FindingKind::TooManyMainPictures:
      return "主图" + count + "张，超过" + limit + "张";
    case FindingKind::DescriptionTooLong:
      return "描述" + count + "个字，须少于" + limit + "个字";
    case FindingKind::BannedTerm:
      return std::string(finding.field == "title" ? "标题" : "描述") + "含有广告法禁用的极限词“" + subject + "”";
  }
  return {};
}

}  // namespace

std::string FindingText(const package::PackageFinding& finding) {
  const std::string item = finding.itemId.empty() ? std::string() : " 宝贝" + text::GbkToUtf8(finding.itemId);
  const std::string severity = finding.severity == package::FindingSeverity::Error ? "错误" : "提醒";
  return "第" + std::to_string(finding.row) + "行" + item + " " + severity + "：" + What(finding);
}

std::string CheckSummaryText(const package::PackageCheckReport& report) {
  switch (report.problem) {
    case package::PackageCheckProblem::Unreadable:
      return "数据包文件无法读取";
    case package::PackageCheckProblem::NotAPackage:
      return "这个文件不是淘宝助理数据包";
    case package::PackageCheckProblem::None:
      break;
  }
  if (report.findings.empty()) return "数据包检查通过";
  return "检查了" + std::to_string(report.rows) + "个宝贝：" + std::to_string(report.errors) + "个错误，" +
         std::to_string(report.warnings) + "个提醒";
}

}  // namespace vendral::desktop
