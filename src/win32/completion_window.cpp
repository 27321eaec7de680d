/*
 * Opens the window shown when a run finishes: its counts, buttons that open the output folder or
 * help, and a check of the generated package. A shared CompletionState holds the links, the
 * completion, the checker and the window pointer. The window's command callback keeps that state
 * alive by capturing the shared pointer. Pressing the check button disables it and starts the
 * checker. ShowFindings then fills the hidden list box with the result lines, grows the window to
 * reveal it, and enables the button again.
 */
#include "win32/completion_window.h"

#include <memory>
#include <vector>

#include "desktop/window_keys.h"
#include "win32/wide_text.h"

namespace vendral::win32 {
namespace {

// The ids start at 101. Command also handles IDCANCEL, which closes the window.
enum Control : int { kOpenFolder = 101, kUploadHelp, kWhyFailed, kCheck, kFindings };

// The window's state beside its controls; it goes with the window (the check's thread is joined
// then, and lines still on their way are dropped).
struct CompletionState {
  CompletionLinks links;
  desktop::Completion completion;
  std::unique_ptr<desktop::PackageCheckRun> checker;
  SmallWindow* window = nullptr;
};

void ShowFindings(CompletionState& state, const std::vector<std::string>& lines) {
  HWND window = state.window->Handle();
  // Without a window handle, the findings are dropped.
  if (window == nullptr) return;
  HWND findings = ::GetDlgItem(window, kFindings);
  ::SendMessageW(findings, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : lines)
    ::SendMessageW(findings, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line).c_str()));
  // The window grows from 182 to 360 in height, so the list at y 176, 176 tall, comes into view.
  state.window->Resize(390, 360);
  ::ShowWindow(findings, SW_SHOW);
  ::EnableWindow(::GetDlgItem(window, kCheck), TRUE);
}

void Command(CompletionState& state, SmallWindow& window, int id) {
  switch (id) {
    case IDCANCEL:
      window.Close();
      return;
    case kOpenFolder:
      // Nothing happens unless there is both an output folder and an openFolder link.
      if (!state.completion.outputFolder.empty() && state.links.openFolder)
        state.links.openFolder(state.completion.outputFolder);
      return;
    case kUploadHelp:
      if (state.links.uploadHelp) state.links.uploadHelp();
      return;
    case kWhyFailed:
      if (state.links.failureHelp) state.links.failureHelp();
      return;
    case kCheck: {
      HWND check = ::GetDlgItem(window.Handle(), kCheck);
      // Checking whether the button is enabled keeps a second press from starting a second check
      // while one runs. ShowFindings enables the button again.
      if (state.completion.packagePath.empty() || !::IsWindowEnabled(check)) return;
      ::EnableWindow(check, FALSE);
      state.checker->Start(state.completion.packagePath,
                           [&state](std::vector<std::string> lines) { ShowFindings(state, lines); });
      return;
    }
    default:
      return;
  }
}

}  // namespace

void OpenCompletionWindow(HWND owner, const WindowLook& look, const desktop::Completion& completion,
                          CompletionLinks links) {
  auto state = std::make_shared<CompletionState>();
  state->links = std::move(links);
  state->completion = completion;
  state->checker = std::make_unique<desktop::PackageCheckRun>(state->links.post);
  state->checker->SetDataFolder(state->links.dataFolder);
  const desktop::CompletionTexts texts = desktop::CompletionTextsFor(completion);
  // The window starts 390 by 182, showing only the counts and buttons. Every command id reaches
  // Command above, through the shared state.
  SmallWindow* window = SmallWindow::Make(owner, look, texts.caption, 390, 182, false,
                                          [state](SmallWindow& self, int id, int) { Command(*state, self, id); });
  if (window == nullptr) return;
  state->window = window;
  window->Add(L"STATIC", texts.done, SS_LEFT, 0, 16, 12, 200, 20);
  window->Add(L"STATIC", texts.total, SS_LEFT, 0, 40, 38, 150, 20);
  window->Add(L"STATIC", texts.succeeded, SS_LEFT, 0, 40, 62, 150, 20);
  window->Add(L"STATIC", texts.failed, SS_LEFT, 0, 40, 86, 150, 20);
  HWND incomplete = window->Add(L"STATIC", texts.incomplete, SS_LEFT, 0, 40, 110, 150, 20);
  // The incomplete count, the why-failed button and the check button each show only when its flag
  // in texts is set.
  if (!texts.incompleteShown) ::ShowWindow(incomplete, SW_HIDE);
  HWND openFolder = window->Add(L"BUTTON", desktop::WithAccessKey(texts.openFolder), WS_TABSTOP | WS_GROUP, kOpenFolder,
                                8, 134, 178, 32);
  window->Add(L"BUTTON", desktop::WithAccessKey(texts.uploadHelp), WS_TABSTOP, kUploadHelp, 192, 134, 192, 32);
  HWND whyFailed =
      window->Add(L"BUTTON", desktop::WithAccessKey(texts.whyFailed), WS_TABSTOP, kWhyFailed, 192, 82, 192, 28);
  if (!texts.whyFailedShown) ::ShowWindow(whyFailed, SW_HIDE);
  HWND check = window->Add(L"BUTTON", desktop::WithAccessKey(texts.check), WS_TABSTOP, kCheck, 192, 46, 192, 28);
  if (!texts.checkShown) ::ShowWindow(check, SW_HIDE);
  // The list starts hidden and appears only with the findings. Its horizontal extent of 1600,
  // scaled by the window, lets long lines scroll sideways instead of being cut.
  HWND findings = window->Add(L"LISTBOX", "", WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT,
                              kFindings, 8, 176, 374, 176);
  ::SetWindowTextW(findings, Wide(texts.findings).c_str());
  ::SendMessageW(findings, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(window->Scale(1600)), 0);
  ::ShowWindow(findings, SW_HIDE);
  window->Show(openFolder);
}

}  // namespace vendral::win32
