/*
 * Builds the program's small question windows on SmallWindow: a message box, a yes/no/cancel
 * question, a two-way question, an exit confirmation and a page-range entry. The first three share
 * Ask, which measures the text in the look's font, sizes the window from it, lays out an icon, the
 * wrapped text and a right-aligned row of buttons, and sends each pressed id through one callback
 * that closes the window and reports it. The exit and page-range windows use fixed layouts. All
 * layout numbers are in the same 96-dpi units Measure returns.
 */
#include "win32/question_windows.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "desktop/window_keys.h"
#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

// Control ids looked up with GetDlgItem in the page-range callback, so they must differ within one
// window.
constexpr int kFirstBox = 101;
constexpr int kLastBox = 102;
constexpr int kErrorLine = 103;
constexpr int kIcon = 104;
constexpr int kTextWidth = 400;  // a question's text wraps at this width (96-dpi units)

// A button's label and the id reported when it is pressed.
struct Choice {
  std::string text;
  int id;
};

// Sizes of `text` drawn in the look's font, in 96-dpi units: wrapped at `wrap` when it is not 0.
SIZE Measure(const WindowLook& look, const std::string& text, int wrap) {
  // A screen DC is used only to measure; the look's font is selected so sizes match the window's
  // text, and the old object is restored before release.
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, look.font);
  // A wrap of 0 measures on one line in a 4000-pixel box; otherwise the wrap is scaled to pixels,
  // so 400 at 144 dpi becomes 600.
  RECT area{0, 0, wrap == 0 ? 4000 : ::MulDiv(wrap, static_cast<int>(look.dpi), 96), 0};
  const std::wstring wide = Wide(text);
  ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &area,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wrap == 0 ? DT_SINGLELINE : DT_WORDBREAK));
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  // Back in 96-dpi units with slack: 600 by 57 pixels at 144 dpi gives 404 by 40.
  return {::MulDiv(area.right, 96, static_cast<int>(look.dpi)) + 4,
          ::MulDiv(area.bottom, 96, static_cast<int>(look.dpi)) + 2};
}

HWND AddIcon(SmallWindow& window, const wchar_t* icon, int x, int y) {
  HWND control = window.Add(L"STATIC", "", SS_ICON, kIcon, x, y, 32, 32);
  ::SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, icon)), 0);
  return control;
}

// A box with `icon`, `text` and a row of buttons at the right; `answered` gets the id of the
// button pressed, `escape` for Escape and the close box.
void Ask(HWND owner, const WindowLook& look, const std::string& caption, const std::string& text, const wchar_t* icon,
         std::vector<Choice> choices, int preferred, int escape, std::function<void(int id)> answered) {
  const SIZE shown = Measure(look, text, kTextWidth);
  std::vector<int> widths;
  int buttonsWidth = 0;
  // Each button carries its access key (是(&Y), 否(&N)); Enter and Escape need none.
  for (Choice& choice : choices) choice.text = desktop::WithAccessKey(choice.text);
  for (const Choice& choice : choices) {
    // Each button is at least 80 wide, else its text plus 24; each adds an 8 gap, so three 80-wide
    // buttons make 264.
    widths.push_back(std::max<int>(80, Measure(look, choice.text, 0).cx + 24));
    buttonsWidth += widths.back() + 8;
  }
  // The widest of the text at x 60 plus a 16 margin, the buttons plus 24, or 220: text 404 wide
  // gives 480.
  const int width = std::max({60 + static_cast<int>(shown.cx) + 16, buttonsWidth + 24, 220});
  // Buttons go 16 below the taller of the icon area (16 plus 32) and the text; a 40-high text puts
  // them at 72 and makes the window 110 high.
  const int buttonsTop = std::max(48, 16 + static_cast<int>(shown.cy)) + 16;
  const int height = buttonsTop + 26 + 12;
  std::vector<int> ids;
  for (const Choice& choice : choices) ids.push_back(choice.id);
  SmallWindow* window =
      SmallWindow::Make(owner, look, caption, width, height, true,
                        [ids, escape, answered = std::move(answered)](SmallWindow& self, int id, int) {
                          // Escape and the close box arrive as IDCANCEL; without a Cancel button
                          // they become `escape`, and any id not among the buttons leaves the
                          // window open.
                          if (id == IDCANCEL && std::find(ids.begin(), ids.end(), IDCANCEL) == ids.end()) id = escape;
                          if (std::find(ids.begin(), ids.end(), id) == ids.end()) return;
                          // The window closes before the answer is reported, so a window opened by
                          // the answer comes after this one is gone.
                          self.Close();
                          if (answered) answered(id);
                        });
  if (window == nullptr) return;
  AddIcon(*window, icon, 16, 16);
  // Text shorter than the 32-high icon is centred against it; taller text starts at 16.
  const int textTop = 16 + std::max(0, (32 - static_cast<int>(shown.cy)) / 2);
  window->Add(L"STATIC", text, SS_LEFT | SS_NOPREFIX, 0, 60, textTop, shown.cx, shown.cy);
  // The row ends 16 from the right edge; the +8 takes back the gap counted after the last button,
  // so width 480 and 264 of buttons start at 208.
  int x = width - 16 - buttonsWidth + 8;
  HWND focus = nullptr;
  for (size_t i = 0; i < choices.size(); ++i) {
    const bool isDefault = choices[i].id == preferred;
    // Only the first button starts a group, so the arrows move among the buttons; the preferred
    // one is the default and gets focus.
    HWND button = window->Add(L"BUTTON", choices[i].text,
                              WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0),
                              choices[i].id, x, buttonsTop, widths[i], 26);
    if (isDefault) focus = button;
    x += widths[i] + 8;
  }
  window->SetDefault(preferred);
  window->Show(focus);
}

}  // namespace

void ShowMessageWindow(HWND owner, const WindowLook& look, const std::string& caption, const std::string& text,
                       std::function<void()> closed) {
  // One OK button; Escape and the close box also give IDOK, and `closed` may be empty.
  Ask(owner, look, caption, text, IDI_INFORMATION, {{"确定", IDOK}}, IDOK, IDOK, [closed = std::move(closed)](int) {
    if (closed) closed();
  });
}

void AskYesNoCancelWindow(HWND owner, const WindowLook& look, const std::string& caption, const std::string& text,
                          std::function<void(desktop::Answer)> answered) {
  // Cancel is the default and the Escape answer, so Enter alone gives Answer::Cancel; any id other
  // than yes or no maps to Cancel.
  Ask(owner, look, caption, text, IDI_QUESTION, {{"是", IDYES}, {"否", IDNO}, {"取消", IDCANCEL}}, IDCANCEL, IDCANCEL,
      [answered = std::move(answered)](int id) {
        answered(id == IDYES ? desktop::Answer::Yes : id == IDNO ? desktop::Answer::No : desktop::Answer::Cancel);
      });
}

void AskTwoWayWindow(HWND owner, const WindowLook& look, const desktop::TwoWayQuestion& question,
                     std::function<void(bool)> answered) {
  // Only IDOK counts as accepted; the reject button, Escape and the close box all give false.
  Ask(owner, look, question.caption, question.text, IDI_QUESTION,
      {{question.accept, IDOK}, {question.reject, IDCANCEL}}, IDCANCEL, IDCANCEL,
      [answered = std::move(answered)](int id) { answered(id == IDOK); });
}

void AskExitWindow(HWND owner, const WindowLook& look, const desktop::ExitQuestion& question,
                   std::function<void(bool)> answered) {
  // The run note above the question needs this much more height.
  const int extra = question.runNote.empty() ? 0 : 72;
  // Fixed layout of 273 by 163, 72 higher with a run note, every control below shifted down by the
  // same amount.
  SmallWindow* window = SmallWindow::Make(owner, look, question.caption, 273, 163 + extra, true,
                                          [answered = std::move(answered)](SmallWindow& self, int id, int) {
                                            if (id != IDOK && id != IDCANCEL) return;
                                            self.Close();
                                            answered(id == IDOK);
                                          });
  if (window == nullptr) return;
  if (extra != 0) window->Add(L"STATIC", question.runNote, SS_LEFT | SS_NOPREFIX, 0, 16, 14, 241, extra - 8);
  AddIcon(*window, IDI_WARNING, 37, 39 + extra);
  window->Add(L"STATIC", question.text, SS_LEFT | SS_NOPREFIX, 0, 92, 38 + extra, 170, 40);
  HWND confirm =
      window->Add(L"BUTTON", question.accept, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK, 40, 110 + extra, 80, 28);
  window->Add(L"BUTTON", question.reject, WS_TABSTOP, IDCANCEL, 153, 110 + extra, 80, 28);
  window->SetDefault(IDOK);
  window->Show(confirm);
}

HWND OpenPageRangeWindow(HWND owner, const WindowLook& look, desktop::PageRangeQuestion question) {
  // The question lives in a shared_ptr captured by the callback, which keeps it alive for as long
  // as the callback lives.
  auto held = std::make_shared<desktop::PageRangeQuestion>(std::move(question));
  SmallWindow* window =
      SmallWindow::Make(owner, look, held->caption, 361, 169, true, [held](SmallWindow& self, int id, int) {
        // Reads a box: the buffer has room for the terminating NUL, then is cut to the count
        // actually copied.
        const auto textOf = [&self](int box) {
          HWND control = ::GetDlgItem(self.Handle(), box);
          std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
          text.resize(static_cast<size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
          return Utf8(text);
        };
        // No button has IDCANCEL, so only Escape and the close box reach here; `closed` is called
        // only when set.
        if (id == IDCANCEL) {
          self.Close();
          if (held->closed) held->closed();
          return;
        }
        if (id != IDOK) return;
        // An empty result accepts and closes without calling `closed`; otherwise the error shows
        // in the red line and the window stays open for another try.
        const std::string error = held->confirm(textOf(kFirstBox), textOf(kLastBox));
        HWND errorLine = ::GetDlgItem(self.Handle(), kErrorLine);
        if (error.empty()) {
          self.Close();
          return;
        }
        ::SetWindowTextW(errorLine, Wide(error).c_str());
        ::ShowWindow(errorLine, SW_SHOW);
      });
  if (window == nullptr) return nullptr;
  window->Add(L"STATIC", held->note, SS_LEFT | SS_NOPREFIX, 0, 12, 8, 337, 56);
  window->Add(L"STATIC", "从", SS_LEFT, 0, 24, 79, 20, 22);
  HWND first = window->Add(L"EDIT", "", WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, kFirstBox, 48, 76, 80, 22);
  window->Add(L"STATIC", "至", SS_LEFT, 0, 144, 79, 20, 22);
  window->Add(L"EDIT", "", WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, kLastBox, 168, 76, 80, 22);
  window->Add(L"BUTTON", "确定", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK, 264, 74, 80, 26);
  // Hidden until confirm returns an error.
  HWND error = window->Add(L"STATIC", "", SS_LEFT | SS_NOPREFIX, kErrorLine, 12, 118, 337, 22);
  ::ShowWindow(error, SW_HIDE);
  window->SetTextColour(error, RGB(0xc0, 0x39, 0x2b));
  window->SetDefault(IDOK);
  window->Show(first);
  // Null when the window could not be made; the handle lets the caller close it later.
  return window->Handle();
}

void ClosePageRangeWindow(HWND window) {
  // A handle no longer tied to a SmallWindow is ignored; closing this way does not call `closed`.
  if (SmallWindow* open = SmallWindow::Of(window)) open->Close();
}

}  // namespace vendral::win32
