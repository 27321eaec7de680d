#include "desktop/tray_rules.h"

#include "text/gbk_codec.h"

namespace vendral::desktop {
namespace {

// The tray tip holds 127 bytes of GBK text plus its terminating zero.
constexpr size_t kTipBytes = 127;

// The length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string TrayTipFor(const std::string& titleUtf8) {
  size_t bytes = 0;
  size_t at = 0;
  while (at < titleUtf8.size()) {
    const size_t length = std::min(SequenceLength(static_cast<unsigned char>(titleUtf8[at])), titleUtf8.size() - at);
    // Each character becomes one GBK character, two bytes or one ("?" for one GBK lacks).
    const std::string gbk = text::Utf8ToGbk(std::string_view(titleUtf8).substr(at, length));
    const size_t width = gbk.size() >= 2 ? 2 : 1;
    if (bytes + width > kTipBytes) break;
    bytes += width;
    at += length;
  }
  return titleUtf8.substr(0, at);
}

bool TrayClickShowsWindow(TrayClick click) {
  return click == TrayClick::Double || click == TrayClick::Keyboard;
}

}  // namespace vendral::desktop
