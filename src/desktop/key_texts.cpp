/*
 * Builds the seller-facing texts about application keys from check and load results: where an
 * entry stands, what is wrong with it, why a file or address gave no usable pair, and the notice,
 * log lines and question shown when there are fewer than kMinimumCredentials pairs. Each function
 * only formats its arguments into a string or a TwoWayQuestion.
 */
#include "desktop/key_texts.h"

#include "app/credentials.h"

namespace vendral::desktop {
namespace {

std::string Count(size_t number) {
  return std::to_string(number);
}

// What a failed request came to, in a seller's words.
std::string UnreachableText(const app::KeyLoad& load) {
  // A timeout flag takes precedence over whatever transfer end is recorded.
  if (load.timedOut) return "连接超时，没有回答";
  switch (load.transferEnd) {
    case net::TransferEnd::kNotStarted:
      return "地址无效，请求没有发出";
    case net::TransferEnd::kConnectionLost:
      return "连接被拒绝或中断，没有回答";
    case net::TransferEnd::kShortBody:
      return "回答不完整";
    case net::TransferEnd::kTimedOut:
      return "连接超时，没有回答";
    case net::TransferEnd::kFailed:
    // kFailed and kComplete fall through to the generic text, which names host resolution or an
    // untrusted certificate.
    case net::TransferEnd::kComplete:
      break;
  }
  return "无法连接（主机名无法解析，或证书不被信任）";
}

}  // namespace

std::string KeyEntryPlace(const app::KeyEntry& entry) {
  std::string place = "第" + Count(static_cast<size_t>(entry.line)) + "行";
  if (entry.itemsOnLine > 1) place += "第" + Count(static_cast<size_t>(entry.item)) + "项";
  return place;
}

std::string KeyProblemText(const app::KeyEntry& entry) {
  switch (entry.problem) {
    // A usable entry falls through to the empty return below.
    case app::KeyProblem::None:
      break;
    case app::KeyProblem::NoColon:
      return "缺少“:”，每项应为“AppKey:AppSecret”";
    case app::KeyProblem::KeyLength:
      return "AppKey应为8个字符，这里是" + Count(entry.length) + "个";
    case app::KeyProblem::SecretLength:
      return "AppSecret应为32个字符，这里是" + Count(entry.length) + "个";
    case app::KeyProblem::BadCharacter:
      return "含有空格、全角字符或其他不能用的字符";
  }
  return {};
}

std::string KeySourceFailureText(const app::KeyLoad& load) {
  // Computed once for the address cases; the file cases use load.file instead.
  const std::string address = app::ShownAddress(load.keys.address);
  switch (load.problem) {
    case app::KeySourceProblem::None:
      break;
    case app::KeySourceProblem::FileMissing:
      return "没有密钥文件 " + load.file;
    case app::KeySourceProblem::FileUnreadable:
      return "无法读取密钥文件 " + load.file + "（" + load.error + "）";
    case app::KeySourceProblem::FileNotForThisUser:
      return "密钥文件 " + load.file + " 是另一个Windows用户或另一台电脑加密保存的，这里无法解密，请重新添加密钥";
    case app::KeySourceProblem::AddressUnreachable:
      return "无法从 " + address + " 读取密钥：" + UnreachableText(load);
    case app::KeySourceProblem::AddressRefused:
      return "无法从 " + address + " 读取密钥：服务器回答 HTTP " + Count(static_cast<size_t>(load.httpStatus));
    case app::KeySourceProblem::AddressNotSecure:
      return "没有从 " + address + " 读取密钥：密钥只能通过 https:// 地址读取（http:// 会让密钥以明文经过网络）";
    case app::KeySourceProblem::Empty:
      // Empty and NoUsableEntries tell a file from an address by whether load.keys.address is set.
      return load.keys.address.empty() ? "密钥文件 " + load.file + " 是空的"
                                       : "无法从 " + address + " 读取密钥：回答是空的";
    case app::KeySourceProblem::NoUsableEntries: {
      // The first entry serves as the example reason beside the total, e.g. "共3项都不能用（第1行：…）".
      const app::KeyEntry& first = load.entries.front();
      const std::string why = "共" + Count(load.entries.size()) + "项都不能用（" + KeyEntryPlace(first) + "：" +
                              KeyProblemText(first) + "）";
      return load.keys.address.empty() ? "密钥文件 " + load.file + " 里没有可用的密钥：" + why
                                       : "无法从 " + address + " 读取密钥：回答里没有可用的密钥，" + why;
    }
  }
  return {};
}

std::string KeysMissingNotice(size_t usable) {
  // Enough pairs give an empty notice, and zero and too-few pairs get different texts.
  if (usable >= app::kMinimumCredentials) return {};
  if (usable == 0) return "尚未设置应用密钥，暂时不能生成数据包。添加宝贝、列表和其他功能都可以正常使用。";
  return "应用密钥只有" + Count(usable) + "对，至少需要" + Count(app::kMinimumCredentials) +
         "对才能生成数据包。添加宝贝、列表和其他功能都可以正常使用。";
}

std::string KeysMissingLogLine(const app::KeyLoad& load, const std::string& keyFile) {
  const size_t usable = load.keys.pairs.size();
  std::string line = usable == 0 ? "  尚未设置应用密钥" : "  应用密钥只有" + Count(usable) + "对";
  line += "（至少需要" + Count(app::kMinimumCredentials) + "对），不能生成数据包";
  // A missing file adds no reason, since the line already says where keys go; any other problem
  // appends KeySourceFailureText, which is empty for None.
  const std::string why = load.problem == app::KeySourceProblem::FileMissing ? "" : KeySourceFailureText(load);
  if (!why.empty()) line += "：" + why;
  line += "。请在“配置”→“应用密钥”中粘贴或导入密钥，密钥保存在 " + keyFile;
  return line;
}

std::string KeyFileExposedLogLine(const std::string& file) {
  // The line suggests either saving once from the key page or running chmod 600 on the file.
  return "  警告：密钥文件 " + file + " 其他用户也能读取。请在“配置”→“应用密钥”中保存一次，或执行 chmod 600 " + file +
         "，使它只有你能读取";
}

TwoWayQuestion KeysMissingQuestion(size_t usable) {
  const std::string have = usable == 0 ? "尚未设置应用密钥" : "应用密钥只有" + Count(usable) + "对";
  return {"提示",
          have + "（至少需要" + Count(app::kMinimumCredentials) +
              "对），不能生成数据包。\n\n密钥可以在“配置”→“应用密钥”中粘贴，或从文件导入。现在打开“应用密钥”页面吗？",
          "打开密钥页面", "取消"};
}

}  // namespace vendral::desktop
