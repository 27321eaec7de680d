#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "skin/skin_palette.h"
#include "win32/dialog_page.h"

namespace vendral::win32 {

// The "采集" page: the address and save-path rows, the item list (a virtual list view over the
// session's rows, with its menu "列表菜单", Delete, and Enter or a double click to open a row), the
// count, the list commands and the run's buttons. Every command is one call of the session.
class CollectPage final : public DialogPage {
 public:
  // What the page reaches outside itself.
  struct Links {
    std::function<void()> openLogin;  // the button "3"
  };
  explicit CollectPage(Links links);

  void SetSession(desktop::DesktopSession* session) { session_ = session; }
  HWND AddressBox() const { return Item(kAddress); }

  void ShowAddressLabel(const std::string& text);
  void ShowAddressText(const std::string& text);
  void ShowControls(const desktop::ControlStates& states);
  void ShowPackagePath(const std::string& text);
  void ShowListReset(int rowCount);
  void ShowRowsAppended(int first, int count);
  void ShowRowSelected(int index);
  void ShowCount(int rows);
  void ShowCompletionButton();
  // The list's colours of the tint; none: the system's.
  void ShowListColours(const std::optional<skin::SkinColours>& colours);

  int DefaultButton(HWND focus) const override;
  void Command(int id, int notification, HWND control) override;
  void ChangeLook(const WindowLook& look, const DialogUnits& units) override;

  // Enter on the list, which has no button of its own: the window's dialog manager asks for it by
  // this id.
  static constexpr int kOpenRow = 290;

 protected:
  DialogForm Template() const override;
  void Bind() override;
  LRESULT Notify(const NMHDR& header) override;
  INT_PTR Message(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  enum Id : int {
    kAddressLabel = 201,
    kAddress,
    kAdd,
    kLogin,
    kPathLabel,
    kPath,
    kChoosePath,
    kList,
    kCountLabel,
    kCount,
    kRemove,
    kClear,
    kImport,
    kExport,
    kCompletion,
    kStart,
    kPause,
    kStop,
    kMenuFirst = 260,
  };

  std::vector<int> SelectedRows() const;
  int FocusedRow() const;
  void RunListCommand(desktop::ListCommand command, int row);
  void OpenListMenu(POINT at, bool fromKeyboard);
  void FillCell(NMLVDISPINFOW& info);
  std::string TextOf(int id) const;

  Links links_;
  desktop::DesktopSession* session_ = nullptr;
  HWND tips_ = nullptr;
  std::array<std::wstring, 4> cell_;  // the texts the list view reads back after LVN_GETDISPINFO
};

}  // namespace vendral::win32
