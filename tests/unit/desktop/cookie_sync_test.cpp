// The program's jar and the browser profile kept alike both ways, without echoes.
#include "desktop/cookie_sync.h"

#include <gtest/gtest.h>

#include "fake_view.h"
#include "net/cookie_store.h"

namespace vendral::desktoptest {
namespace {

struct FakeProfile {
  std::vector<std::string> set, removed;
  desktop::CookieSync::Profile Sides() {
    return {[this](const desktop::SharedCookie& c) { set.push_back(c.name + "=" + c.value); },
            [this](const desktop::SharedCookie& c) { removed.push_back(c.name); }};
  }
};

bool JarHolds(net::CookieStore& jar, const std::string& name, const std::string& value) {
  for (const std::string& line : jar.Lines()) {
    const auto cookie = net::ParseCookieLine(line);
    if (cookie && cookie->name == name && cookie->value == value && cookie->expires != 1) return true;
  }
  return false;
}

TEST(CookieSync, KeepsJarAndProfileAlike) {
  FakeView view;
  FakeProfile profile;
  auto jar = std::make_shared<net::CookieStore>();
  jar->Store("127.0.0.1", "early", "1; path=/");
  desktop::CookieSync sync(jar, profile.Sides(), [&view](std::function<void()> call) { view.Post(std::move(call)); });
  // What the jar held at the start reaches the profile at once.
  EXPECT_EQ(profile.set, std::vector<std::string>{"early=1"});

  // The profile's login reaches the jar; the jar's change that follows does not echo back.
  desktop::SharedCookie login{"127.0.0.1", false, "/", false, false, 0, "login_token", "t"};
  sync.ProfileAdded(login);
  EXPECT_TRUE(JarHolds(*jar, "login_token", "t"));
  view.Drain();
  EXPECT_EQ(profile.set, std::vector<std::string>{"early=1"});

  // A cookie a request stores (on any thread) reaches the profile through the window's event loop.
  std::thread([&jar] { jar->Store("127.0.0.1", "seen", "yes; path=/"); }).join();
  EXPECT_EQ(profile.set.size(), 1u);
  view.Drain();
  EXPECT_EQ(profile.set, (std::vector<std::string>{"early=1", "seen=yes"}));

  // The profile drops its cookies: the jar's copies go, and the jar's change removes nothing more.
  sync.ProfileRemoved(login);
  EXPECT_FALSE(JarHolds(*jar, "login_token", "t"));
  view.Drain();
  EXPECT_TRUE(profile.removed.empty());
}

TEST(CookieSync, NothingAfterItHasGone) {
  FakeView view;
  FakeProfile profile;
  auto jar = std::make_shared<net::CookieStore>();
  {
    desktop::CookieSync sync(jar, profile.Sides(), [&view](std::function<void()> call) { view.Post(std::move(call)); });
    jar->Store("127.0.0.1", "late", "1; path=/");
  }
  jar->Store("127.0.0.1", "later", "1; path=/");
  view.Drain();
  EXPECT_TRUE(profile.set.empty());
}

}  // namespace
}  // namespace vendral::desktoptest
