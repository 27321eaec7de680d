#pragma once

#include <QDialog>
#include <QUrl>

class QWebEngineView;

namespace vendral::gui {

class WebProfile;

// "浏览器（在店铺采集不能列出宝贝的情况下，登陆一下淘宝即可列出）", 596 x 471, modal: the marketplace's
// login page in `互联网浏览器1` on the shared profile, and a three-line note below it. The program
// never reads what is typed there; the login lives on in the profile's cookies.
class LoginWindow : public QDialog {
  Q_OBJECT

 public:
  LoginWindow(const WebProfile& profile, const QUrl& loginPage, QWidget* parent = nullptr);

  QWebEngineView* Browser() const { return browser_; }

  // The note's three lines.
  static QString NoteText();

 private:
  QWebEngineView* browser_;
};

}  // namespace vendral::gui
