#include "gui/secondary/login_window.h"

#include <QLabel>
#include <QWebEngineView>

#include "gui/browser/web_profile.h"

namespace vendral::gui {

QString LoginWindow::NoteText() {
  return QStringLiteral(
      "1.请勿担心安全问题，本页面是淘宝官网网页！\r\n"
      "2.如果担心安全问题，建议使用小号或子账号登陆。\r\n"
      "3.登陆成功后，关闭该窗口即可！");
}

LoginWindow::LoginWindow(const WebProfile& profile, const QUrl& loginPage, QWidget* parent)
    : QDialog(parent), browser_(new QWebEngineView(this)) {
  setObjectName(QStringLiteral("LoginWindow"));
  setWindowTitle(QStringLiteral("浏览器（在店铺采集不能列出宝贝的情况下，登陆一下淘宝即可列出）"));
  setFixedSize(596, 471);
  setModal(true);

  browser_->setObjectName(QStringLiteral("互联网浏览器1"));
  browser_->setAccessibleName(QStringLiteral("淘宝登录"));
  browser_->setGeometry(0, 0, 596, 384);
  browser_->setPage(profile.NewPage(browser_));
  browser_->setFocusPolicy(Qt::StrongFocus);

  // A label shows a line break for "\n" only; the stored text keeps its CR LF.
  auto* note = new QLabel(NoteText().remove(QLatin1Char('\r')), this);
  note->setObjectName(QStringLiteral("说明"));
  note->setAccessibleName(note->text());
  note->setGeometry(16, 392, 566, 70);

  browser_->load(loginPage);
}

}  // namespace vendral::gui
