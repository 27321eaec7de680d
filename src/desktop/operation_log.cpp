#include "desktop/operation_log.h"

#include "text/gbk_codec.h"

namespace vendral::desktop {

OperationLog::OperationLog(DesktopView& view, const text::LocalClock& clock, std::string folder)
    : view_(view),
      clock_(clock),
      file_(folder.empty() ? nullptr : std::make_unique<app::DailyLogFile>(std::move(folder), clock)) {}

const std::string& OperationLog::IntroductionText() {
  static const std::string text =
      "1、Vendral能批量复制淘宝、天猫上任何宝贝，让广大店主快速开店，每秒复制1-5个宝贝，快速稳定，让您把更多的时间放在"
      "如何发展店铺上。\n\n"
      "2、操作步聚：地址栏中粘贴待下载宝贝或店铺或分类的地址，点击“添加到列表”，再点击“生成数据包”便可下载完整宝贝信息"
      "。"
      "具体使用帮助请点软件上方菜单中的帮助或点软件右边链接。\n\n"
      "3、使用协议：一旦使用本软件产品，即表示同意接受协议，包括：需遵守淘宝网相关规定，复制下来的宝贝仅能用于研究学习"
      "之用，"
      "不得存在侵权行为等，具体使用协议详见使用帮助。\n";
  return text;
}

void OperationLog::AppendMessage(std::string_view messageGbk) {
  Append(text::GbkToUtf8(text::LogTime(clock_.Now()) + std::string(messageGbk)));
}

void OperationLog::AppendCoreLine(std::string_view lineGbk) {
  std::string shown = text::GbkToUtf8(lineGbk);
  // The window shows lines without their breaks, and a stray CR would show as a box.
  if (shown.ends_with("\r\n")) shown.resize(shown.size() - 2);
  std::erase(shown, '\r');
  Append(shown);
}

std::string OperationLog::Folder() const {
  return file_ ? file_->Folder() : std::string();
}

void OperationLog::Append(const std::string& lineUtf8) {
  view_.AppendLogLine(lineUtf8);
  if (!file_ || file_->Append(lineUtf8)) {
    keepingFailed_ = false;
    return;
  }
  if (keepingFailed_) return;
  keepingFailed_ = true;
  view_.AppendLogLine(text::GbkToUtf8(text::LogTime(clock_.Now())) + "  操作记录无法写入文件：" +
                      file_->FileFor(clock_.Now()));
}

}  // namespace vendral::desktop
