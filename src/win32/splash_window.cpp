#include "win32/splash_window.h"

#include <commctrl.h>

#include "win32/wide_text.h"
#include "win32/window_owner.h"

namespace vendral::win32 {
namespace {

constexpr wchar_t kClassName[] = L"VendralSplash";
constexpr int kWidth = 460;
constexpr int kHeight = 334;
constexpr int kPictureHeight = 276;
constexpr UINT_PTR kCloseTimer = 1;

HFONT Font(int pixels, int weight) {
  return ::CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Microsoft YaHei");
}

}  // namespace

SplashWindow::SplashWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &SplashWindow::Procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_APPSTARTING);
  windowClass.lpszClassName = kClassName;
  ::RegisterClassExW(&windowClass);
  HDC screen = ::GetDC(nullptr);
  dpi_ = static_cast<UINT>(::GetDeviceCaps(screen, LOGPIXELSY));
  ::ReleaseDC(nullptr, screen);
  RECT area{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int width = Scale(kWidth);
  const int height = Scale(kHeight);
  window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"Vendral", WS_POPUP | WS_BORDER,
                              (area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2, width,
                              height, nullptr, nullptr, windowClass.hInstance, this);
  font_ = Font(Scale(12), FW_NORMAL);
  strip_ = ::CreateSolidBrush(RGB(0xFA, 0xF6, 0xF2));
  status_ = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, Scale(16), Scale(kPictureHeight + 6),
                              Scale(kWidth - 32), Scale(20), window_, nullptr, windowClass.hInstance, nullptr);
  ::SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  progress_ =
      ::CreateWindowExW(0, PROGRESS_CLASSW, L"进度", WS_CHILD | WS_VISIBLE, Scale(16), Scale(kPictureHeight + 32),
                        Scale(kWidth - 32), Scale(14), window_, nullptr, windowClass.hInstance, nullptr);
  ::SendMessageW(progress_, PBM_SETRANGE32, 0, 100);
  ::ShowWindow(window_, SW_SHOWNOACTIVATE);
  ::UpdateWindow(window_);
}

SplashWindow::~SplashWindow() {
  Close();
  if (font_ != nullptr) ::DeleteObject(font_);
  if (strip_ != nullptr) ::DeleteObject(strip_);
}

void SplashWindow::SetStatus(const std::string& text, int progress) {
  if (window_ == nullptr) return;
  ::SetWindowTextW(status_, Wide(text).c_str());
  if (progress >= 0) ::SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(progress), 0);
  ::UpdateWindow(window_);
}

void SplashWindow::CloseAfter(unsigned milliseconds, std::function<void()> then) {
  if (window_ == nullptr) {
    if (then) then();
    return;
  }
  then_ = std::move(then);
  ::SetTimer(window_, kCloseTimer, milliseconds, nullptr);
}

void SplashWindow::Close() {
  if (window_ == nullptr) return;
  HWND window = window_;
  window_ = nullptr;
  ::DestroyWindow(window);
}

void SplashWindow::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window_, &paint);
  // A warm band darkening downwards, dark enough that the white name on it reads (5:1 and more),
  // and the light strip of the status line below it.
  const int picture = Scale(kPictureHeight);
  for (int y = 0; y < picture; y += 2) {
    const int red = 0xD9 - 0x24 * y / picture;
    const int green = 0x4A - 0x20 * y / picture;
    HBRUSH band = ::CreateSolidBrush(RGB(red, green, 0x0C));
    RECT row{0, y, Scale(kWidth), y + 2};
    ::FillRect(dc, &row, band);
    ::DeleteObject(band);
  }
  RECT below{0, picture, Scale(kWidth), Scale(kHeight)};
  ::FillRect(dc, &below, strip_);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
  const struct {
    const wchar_t* text;
    int pixels;
    int weight;
    RECT place;
  } lines[] = {
      {L"Vendral", 44, FW_BOLD, {60, 70, 440, 126}},
      {L"淘宝 · 天猫宝贝复制", 17, FW_NORMAL, {62, 128, 440, 154}},
      {L"生成淘宝助理 4.X / 5.X 数据包", 13, FW_NORMAL, {62, 156, 440, 178}},
  };
  for (const auto& line : lines) {
    HFONT font = Font(Scale(line.pixels), line.weight);
    HGDIOBJ old = ::SelectObject(dc, font);
    RECT place{Scale(line.place.left), Scale(line.place.top), Scale(line.place.right), Scale(line.place.bottom)};
    ::DrawTextW(dc, line.text, -1, &place, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
  }
  ::EndPaint(window_, &paint);
}

LRESULT CALLBACK SplashWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = WindowOwner<SplashWindow>(window, message, lParam);
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      self->Paint();
      return 0;
    case WM_CTLCOLORSTATIC:
      ::SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0x33, 0x33, 0x33));
      ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(0xFA, 0xF6, 0xF2));
      return reinterpret_cast<LRESULT>(self->strip_);
    case WM_TIMER: {
      ::KillTimer(window, kCloseTimer);
      std::function<void()> then = std::move(self->then_);
      self->Close();
      if (then) then();
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vendral::win32
