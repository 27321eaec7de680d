#pragma once

#include <QObject>
#include <memory>

#include "desktop/cookie_sync.h"

class QWebEngineCookieStore;

namespace vendral::gui {

// The shared browser profile's side of desktop::CookieSync: the profile's cookies handed to the
// program's jar as its store reports them, and the jar's set in and removed from the profile.
class CookieMirror final : public QObject {
  Q_OBJECT

 public:
  // Loads the profile's stored cookies into the jar and the jar's into the profile. The profile's
  // store and the jar must outlive the mirror.
  CookieMirror(QWebEngineCookieStore& profileStore, std::shared_ptr<net::CookieStore> jar, QObject* parent = nullptr);
  ~CookieMirror() override;

  // Hands the jar's changes since the last call to the profile now (otherwise they go from the
  // event loop soon after they happen).
  void TakeOverJarChanges() { sync_->TakeOverJarChanges(); }

 private:
  QWebEngineCookieStore& profileStore_;
  std::unique_ptr<desktop::CookieSync> sync_;
};

}  // namespace vendral::gui
