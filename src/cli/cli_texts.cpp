#include "cli/cli_texts.h"

#include "text/gbk_codec.h"

namespace vendral::cli {

std::string KeyEntryText(const app::KeyEntry& entry) {
  std::string place = "line " + std::to_string(entry.line);
  if (entry.itemsOnLine > 1) place += ", entry " + std::to_string(entry.item);
  switch (entry.problem) {
    case app::KeyProblem::None:
      return place + ": usable, key " + app::MaskKey(entry.pair.appKey);
    case app::KeyProblem::NoColon:
      return place + ": no ':' between the key and the secret (KEY:SECRET)";
    case app::KeyProblem::KeyLength:
      return place + ": the key has " + std::to_string(entry.length) + " characters, not 8";
    case app::KeyProblem::SecretLength:
      return place + ": the secret has " + std::to_string(entry.length) + " characters, not 32";
    case app::KeyProblem::BadCharacter:
      return place + ": a blank or a character outside ASCII in the key or the secret";
  }
  return place;
}

std::string KeySourceFailureText(const app::KeyLoad& load) {
  const std::string address = app::ShownAddress(load.keys.address);
  switch (load.problem) {
    case app::KeySourceProblem::None:
      break;
    case app::KeySourceProblem::FileMissing:
      return "no keys file at " + load.file;
    case app::KeySourceProblem::FileUnreadable:
      return load.error;
    case app::KeySourceProblem::FileNotForThisUser:
      return load.file + " was sealed by another Windows user or on another machine and cannot be opened here (" +
             load.error + ")";
    case app::KeySourceProblem::AddressUnreachable: {
      std::string why = load.timedOut ? "no answer in time" : "no answer";
      if (load.transferEnd == net::TransferEnd::kConnectionLost) why = "the connection was refused or broken";
      if (load.transferEnd == net::TransferEnd::kNotStarted) why = "not a usable address";
      if (load.transferEnd == net::TransferEnd::kFailed)
        why = "cannot connect (unknown host or an untrusted certificate)";
      return "cannot read keys from " + address + ": " + why;
    }
    case app::KeySourceProblem::AddressRefused:
      return "cannot read keys from " + address + ": the server answered HTTP " + std::to_string(load.httpStatus);
    case app::KeySourceProblem::AddressNotSecure:
      return "did not read keys from " + address +
             ": keys are read only from an https:// address (over http:// they would cross the network in clear)";
    case app::KeySourceProblem::Empty:
      return load.keys.address.empty() ? load.file + " holds no key pair"
                                       : "cannot read keys from " + address + ": the answer was empty";
    case app::KeySourceProblem::NoUsableEntries:
      return (load.keys.address.empty() ? load.file + " holds no usable key pair"
                                        : "cannot read keys from " + address + ": no usable key pair in the answer") +
             " (" + std::to_string(load.entries.size()) + " entries; " + KeyEntryText(load.entries.front()) + ")";
  }
  return {};
}

std::string CredentialFailureText(const app::KeyLoad& load, const std::string& source) {
  const size_t usable = load.keys.pairs.size();
  std::string text = "提示: 应用密钥不足" + std::to_string(app::kMinimumCredentials) + "对，不能生成数据包\n";
  text += "fewer than " + std::to_string(app::kMinimumCredentials) + " usable key pairs (" + std::to_string(usable) +
          ") in " + (app::IsKeyAddress(source) ? app::ShownAddress(source) : source);
  if (const std::string why = KeySourceFailureText(load);
      !why.empty() && load.problem != app::KeySourceProblem::FileMissing)
    text += ": " + why;
  text += "\nadd them with: vendral-cli keys import FILE|URL   (vendral-cli keys list shows them)";
  return text;
}

std::string_view TooManyRowsText() {
  return "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！";
}

std::string_view PathRefusedText(run::PathRefusal) {
  return "请检查文件名是否正确！";
}

std::string_view PageRangeText() {
  return "一次性列出宝贝太多有可能引起淘宝锁定IP！请输入本次列出的宝贝的起始和结尾页码！建议间隔不超过35页！\r\n";
}

std::string_view PageRangeErrorText(collect::PageRangeError error) {
  switch (error) {
    case collect::PageRangeError::OutsideListing:
      return "起始页或结束页输入有误！请修改！";
    case collect::PageRangeError::TooWideOrReversed:
      return "超始页大于结束页或间隔大于35页！请修改！";
    case collect::PageRangeError::None:
      break;
  }
  return {};
}

std::string_view NoJournalText() {
  return "  没有这个数据包中断的生成记录，从头开始生成";
}

std::string StorageFailureText(const text::FileError& error) {
  if (error.HeldByAnotherProgram())
    return "stopped, the file is open in another program: " + error.Describe() +
           "; close it there, then run the same command with --resume (the finished items are kept)";
  return "stopped, a write was refused: " + error.Describe() +
         "; free space or fix the folder, then run the same command with --resume";
}

std::string InterruptedRunText(const std::string& packagePath) {
  return "an interrupted run of " + packagePath +
         " was found: continue it with --resume, or start over with --restart (its finished items are then dropped)";
}

std::string UnreadableJournalText(const std::string& journalPath) {
  return "cannot continue: the interrupted run's journal " + journalPath +
         " cannot be read (damaged, or written by another version); start over with --restart";
}

std::string ResumedLayoutText(const std::string& format, const std::string& packagePath) {
  return "cannot continue " + packagePath + " with --format " + format +
         ": the interrupted run writes another layout; continue without --format, or start over with --restart";
}

std::string PackageInUseText(const std::string& heldBy, const std::string& packagePath) {
  return "another run is writing " + packagePath + " (" + (heldBy.empty() ? "unknown" : heldBy) +
         "); wait for it to end or choose another --out";
}

std::string ListFileProblem(collect::ListFileStatus status, const std::string& path) {
  return (status == collect::ListFileStatus::Missing ? "no list file at " : "cannot read list file ") + path;
}

std::string_view RuleKeyText(item::RuleField field) {
  switch (field) {
    case item::RuleField::PriceFactor:
      return "price_factor";
    case item::RuleField::PriceAdd:
      return "price_add";
    case item::RuleField::PriceRound:
      return "price_round";
    case item::RuleField::TitleReplace:
      return "title_replace";
    case item::RuleField::TitleMaxBytes:
      return "title_max_bytes";
    case item::RuleField::StockFixed:
      return "stock_fixed";
    case item::RuleField::TitleDropTerms:
      return "title_drop_terms";
  }
  return {};
}

namespace {

std::string What(const package::PackageFinding& finding) {
  using package::FindingKind;
  const std::string subject = text::GbkToUtf8(finding.subject);
  const std::string count = std::to_string(finding.count);
  const std::string limit = std::to_string(finding.limit);
  switch (finding.kind) {
    case FindingKind::FieldCount:
      return "the row has " + count + " fields, the header " + limit;
    case FindingKind::BrokenQuoting:
      return "broken quoting: a quote is never closed, or text stands between a closing quote and the separator";
    case FindingKind::TitleTooLong:
      return "the title is " + count + " bytes (GBK), more than " + limit;
    case FindingKind::PriceUnreadable:
      return "the price '" + subject + "' is not a number";
    case FindingKind::PriceTooLow:
      return "the price " + subject + " is below " + finding.low;
    case FindingKind::PriceTooHigh:
      return "the price " + subject + " is above " + finding.high;
    case FindingKind::QuantityUnreadable:
      return "the quantity '" + subject + "' is not a whole number";
    case FindingKind::QuantityTooHigh:
      return "the quantity " + subject + " is above " + limit;
    case FindingKind::SkuStockSum:
      return "the sales-property stocks add up to " + count + ", the quantity is " + limit;
    case FindingKind::PriceOutsideSkuRange:
      return "the price " + subject + " lies outside the sales-property prices " + finding.low + " to " + finding.high;
    case FindingKind::PictureMissing:
      return "the picture file " + subject + " is missing";
    case FindingKind::PictureEmpty:
      return "the picture file " + subject + " is empty";
    case FindingKind::PictureTooLarge:
      return "the picture file " + subject + " is " + count + " bytes, more than " + limit;
    case FindingKind::TooManyMainPictures:
      return count + " main pictures, more than " + limit;
    case FindingKind::DescriptionTooLong:
      return "the description is " + count + " characters, the marketplace takes fewer than " + limit;
    case FindingKind::BannedTerm:
      return "the " + finding.field + " holds '" + subject + "', an absolute term the advertising law forbids";
  }
  return {};
}

std::string Counted(int count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

std::string FindingText(const package::PackageFinding& finding) {
  return "row " + std::to_string(finding.row) + ", item " + (finding.itemId.empty() ? "-" : finding.itemId) + ", " +
         (finding.severity == package::FindingSeverity::Error ? "error" : "warning") + ": " + What(finding);
}

std::string CheckSummaryText(const package::PackageCheckReport& report) {
  return "package check: " + Counted(report.rows, "row") + ", " + Counted(report.errors, "error") + ", " +
         Counted(report.warnings, "warning");
}

}  // namespace vendral::cli
