#include "desktop/item_list_flow.h"

#include <algorithm>
#include <cctype>

#include "text/gbk_codec.h"

namespace vendral::desktop {
namespace {

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::string WebAddressOf(const std::string& addressUtf8) {
  const std::string address = text::TrimBlanks(addressUtf8);
  if (address.empty()) return {};
  const size_t scheme = address.find("://");
  if (scheme != std::string::npos) {
    const std::string name = Lowered(address.substr(0, scheme));
    return name == "http" || name == "https" ? address : std::string();
  }
  // No scheme: a host and path ("item.taobao.com/item.htm") is a web address; a path of the disk
  // or another scheme ("mailto:x", "javascript:x") is not.
  if (address.front() == '/' || address.front() == '\\' || address.front() == '.') return {};
  const size_t colon = address.find(':');
  const size_t slash = address.find('/');
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
    const size_t portEnd = address.find_first_not_of("0123456789", colon + 1);
    const bool port = portEnd != colon + 1 && (portEnd == std::string::npos || address[portEnd] == '/');
    if (!port) return {};
  }
  return "http://" + address;
}

ItemListFlow::ItemListFlow(DesktopView& view) : view_(view) {}

ShownRow ItemListFlow::Row(int index) const {
  const collect::ItemRow* row = RowAt(index);
  if (row == nullptr) return {};
  return {text::GbkToUtf8(row->name), text::GbkToUtf8(row->price), text::GbkToUtf8(row->address),
          text::GbkToUtf8(row->id)};
}

const collect::ItemRow* ItemListFlow::RowAt(int index) const {
  if (index < 0 || index >= list_.RowCount()) return nullptr;
  return &list_.Rows()[static_cast<size_t>(index)];
}

void ItemListFlow::ShowReset() {
  view_.ShowListReset(list_.RowCount());
  view_.ShowCount(list_.RowCount());
}

collect::RowKey ItemListFlow::Append(collect::ItemRow row) {
  const collect::RowKey key = list_.Append(std::move(row));
  view_.ShowRowsAppended(list_.RowCount() - 1, 1);
  view_.ShowCount(list_.RowCount());
  return key;
}

void ItemListFlow::DeleteKeys(const std::set<collect::RowKey>& keys) {
  list_.DeleteRows(keys);
  list_.ClearMarks();
  ShowReset();
}

void ItemListFlow::MarkWritten(collect::RowKey key) {
  list_.Mark(key);
  const int index = list_.IndexOf(key);
  if (index >= 0) view_.ShowRowSelected(index);
}

void ItemListFlow::DeleteRows(const std::vector<int>& indexes) {
  // Rows go by key, so a selected row is the one removed even when an earlier row has the same name.
  std::set<collect::RowKey> keys;
  for (int index : indexes)
    if (index >= 0 && index < list_.RowCount()) keys.insert(list_.KeyAt(index));
  list_.DeleteRows(keys);
  ShowReset();
}

void ItemListFlow::Clear() {
  list_.Clear();
  ShowReset();
}

bool ItemListFlow::ImportFrom(const std::string& path) {
  std::vector<collect::ItemRow> rows;
  if (collect::LoadListFile(path, rows) != collect::ListFileStatus::Read) return false;
  list_.ReplaceRows(std::move(rows));
  ShowReset();
  return true;
}

std::optional<int> ItemListFlow::AppendFrom(const std::string& path) {
  std::vector<collect::ItemRow> rows;
  if (collect::LoadListFile(path, rows) != collect::ListFileStatus::Read) return std::nullopt;
  for (collect::ItemRow& row : rows) Append(std::move(row));
  return static_cast<int>(rows.size());
}

void ItemListFlow::Import() {
  view_.ChooseFileToOpen(ListFileFilter(), "txt", guard_([this](const std::string& path) {
                           if (path.empty()) return;
                           // An unreadable file keeps the list as it was rather than emptying it under a
                           // success message.
                           if (!ImportFrom(path)) {
                             view_.ShowMessage("提示", "无法读取列表文件：" + path, {});
                             return;
                           }
                           view_.ShowMessage("温馨提示：", "已经成功导入宝贝列表！", {});
                         }));
}

void ItemListFlow::Export() {
  if (list_.RowCount() == 0) return;
  view_.ChooseFileToSave(ListFileFilter(), "txt", guard_([this](const std::string& path) {
                           if (path.empty()) return;
                           const std::string error = collect::SaveListFile(path, list_.Rows());
                           if (!error.empty()) {
                             view_.ShowMessage("提示", "无法写入列表文件：" + error, {});
                             return;
                           }
                           view_.ShowMessage("提示", "宝贝列表已经成功导出！", {});
                         }));
}

void ItemListFlow::OpenItem(int index) {
  const collect::ItemRow* row = RowAt(index);
  if (row == nullptr) return;
  // A list file can carry any text as an address; only web pages are handed to the desktop.
  const std::string address = WebAddressOf(text::GbkToUtf8(row->address));
  if (address.empty()) return;
  if (!view_.OpenWithSystem(address))
    view_.ShowMessage("提示", "系统无法打开网页，请把下面的地址复制到浏览器中打开：\n" + address, {});
}

void ItemListFlow::CopyAddress(int index) {
  const collect::ItemRow* row = RowAt(index);
  view_.CopyToClipboard(row != nullptr ? text::GbkToUtf8(row->address) : std::string());
}

void ItemListFlow::CopyName(int index) {
  const collect::ItemRow* row = RowAt(index);
  view_.CopyToClipboard(row != nullptr ? text::GbkToUtf8(row->name) : std::string());
}

const std::vector<ListMenuItem>& ItemListFlow::MenuItems() {
  static const std::vector<ListMenuItem> items = {
      {"导出宝贝列表", ListCommand::None},
      {"用IE打开宝贝链接", ListCommand::OpenItem},
      {"用EXCEL打开宝贝列表", ListCommand::ShowInSpreadsheet},
      {"-", ListCommand::None},
      {"复制宝贝地址", ListCommand::CopyAddress},
      {"复制宝贝名称", ListCommand::CopyName},
      {"删除选中宝贝", ListCommand::DeleteSelected},
      {"-", ListCommand::None},
  };
  return items;
}

const std::string& ItemListFlow::ListFileFilter() {
  static const std::string filter = "宝贝列表文件";
  return filter;
}

}  // namespace vendral::desktop
