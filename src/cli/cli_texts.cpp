#include "cli/cli_texts.h"

namespace vendral::cli {

std::string_view CredentialFailureText() { return "预定信息 加载失败，请重新启动--"; }

std::string_view TooManyRowsText() { return "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！"; }

std::string_view PathRefusedText(package::PathRefusal) { return "请检查文件名是否正确！"; }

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

std::string_view NoJournalText() { return "  没有这个数据包中断的生成记录，从头开始生成"; }

std::string StorageFailureText(const text::FileError& error) {
  return "stopped, a write was refused: " + error.Describe() +
         "; free space or fix the folder, then run the same command with --resume";
}

std::string ListFileProblem(collect::ListFileStatus status, const std::string& path) {
  return (status == collect::ListFileStatus::Missing ? "no list file at " : "cannot read list file ") + path;
}

}  // namespace vendral::cli
