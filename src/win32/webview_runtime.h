#pragma once

#include <string>

namespace vendral::win32 {

// Where the embedded browser of the login window (the WebView2 runtime) was found, looked for as
// the open loaders look: the Evergreen runtime's version ("pv") under
// SOFTWARE\(WOW6432Node\)Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5} of the
// machine, then of the user, and WebView2Loader.dll beside the program.
struct WebViewRuntime {
  std::string version;     // the installed runtime's version; empty: none installed
  std::string loaderPath;  // WebView2Loader.dll beside the program; empty: none there
  bool Installed() const { return !version.empty(); }
};

WebViewRuntime FindWebViewRuntime();

// What the login action says when the embedded browser cannot be shown.
std::string WebViewMissingText(const WebViewRuntime& runtime);

}  // namespace vendral::win32
