#include "win32/webview_runtime.h"

#include <windows.h>

#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

constexpr wchar_t kClientKey[] = L"Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// The "pv" value under `root`\SOFTWARE\(WOW6432Node\)…; empty when missing, empty or "0.0.0.0"
// (what an uninstalled runtime leaves behind).
std::string VersionUnder(HKEY root, bool wow) {
  const std::wstring key = std::wstring(L"SOFTWARE\\") + (wow ? L"WOW6432Node\\" : L"") + kClientKey;
  wchar_t value[128] = {};
  DWORD bytes = sizeof value;
  if (::RegGetValueW(root, key.c_str(), L"pv", RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS) return {};
  const std::string version = Utf8(value);
  return version == "0.0.0.0" ? std::string() : version;
}

}  // namespace

WebViewRuntime FindWebViewRuntime() {
  WebViewRuntime found;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (bool wow : {true, false}) {
      found.version = VersionUnder(root, wow);
      if (!found.version.empty()) break;
    }
    if (!found.version.empty()) break;
  }
  wchar_t program[MAX_PATH * 2] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
  std::wstring loader(program, length);
  loader = loader.substr(0, loader.find_last_of(L"\\/") + 1) + L"WebView2Loader.dll";
  if (::GetFileAttributesW(loader.c_str()) != INVALID_FILE_ATTRIBUTES) found.loaderPath = Utf8(loader);
  return found;
}

std::string WebViewMissingText(const WebViewRuntime& runtime) {
  std::string text = runtime.Installed()
                         ? "已找到 WebView2 运行时（版本 " + runtime.version +
                               "），但本版本的 Windows 程序还不能打开内嵌的登录窗口。\n\n"
                         : "没有找到内嵌浏览器：这台电脑没有安装 Microsoft Edge WebView2 运行时，登录窗口无法打开。\n\n"
                           "请从微软网站下载安装“Microsoft Edge WebView2 运行时”（Evergreen 版）：\n"
                           "https://developer.microsoft.com/microsoft-edge/webview2/\n"
                           "安装后重新启动本程序。\n\n";
  return text + "不登录也可以采集：单个宝贝、分类和店铺照常列出；只有店铺列不出宝贝时才需要登录淘宝。";
}

}  // namespace vendral::win32
