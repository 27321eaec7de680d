#include "gui/main_window/operation_log.h"

#include <QScrollBar>
#include <QTextCursor>

namespace vendral::gui {

OperationLog::OperationLog(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("编辑框2"));
  setAccessibleName(QStringLiteral("操作记录"));
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  // Tab leaves the log instead of being swallowed, so the keyboard can move on.
  setTabChangesFocus(true);
  setPlainText(IntroductionText());
}

QString OperationLog::IntroductionText() {
  return QStringLiteral(
      "1、Vendral能批量复制淘宝、天猫上任何宝贝，让广大店主快速开店，每秒复制1-5个宝贝，快速稳定，让您把更多的时间放在"
      "如何发展店铺上。\n\n"
      "2、操作步聚：地址栏中粘贴待下载宝贝或店铺或分类的地址，点击“添加到列表”，再点击“生成数据包”便可下载完整宝贝信息"
      "。"
      "具体使用帮助请点软件上方菜单中的帮助或点软件右边链接。\n\n"
      "3、使用协议：一旦使用本软件产品，即表示同意接受协议，包括：需遵守淘宝网相关规定，复制下来的宝贝仅能用于研究学习"
      "之用，"
      "不得存在侵权行为等，具体使用协议详见使用帮助。\n");
}

void OperationLog::AppendLine(const QString& line) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(line + QLatin1Char('\n'));
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

}  // namespace vendral::gui
