#pragma once

namespace vendral::desktop {

// The login button's caption is "3"; a screen reader reads this name and this description instead,
// which say what it does.
inline constexpr const char* kLoginButtonName = "登录淘宝";
inline constexpr const char* kLoginButtonTip = "浏览器（在店铺采集不能列出宝贝的情况下，登陆一下淘宝即可列出）";

}  // namespace vendral::desktop
