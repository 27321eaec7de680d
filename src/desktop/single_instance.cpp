#include "desktop/single_instance.h"

#include <filesystem>

#include "text/md5_text.h"
#include "text/utf8_path.h"

namespace vendral::desktop {
namespace {

constexpr std::string_view kShow = "VENDRAL SHOW\n";
constexpr std::string_view kList = "VENDRAL LIST ";

// sun_path holds 108 bytes on Linux and 104 on other systems, its terminating zero included.
constexpr size_t kSocketPathBytes = 100;

}  // namespace

text::LockAttempt ClaimInstance(const std::string& localFolder) {
  std::error_code ignored;
  std::filesystem::create_directories(text::PathFromUtf8(localFolder), ignored);
  return text::TryLockFile(localFolder + "/vendral.lock", "vendral " + std::to_string(text::CurrentProcessId()));
}

std::string InstanceSocketPath(const std::string& localFolder, const std::string& runtimeFolder) {
  const std::string inFolder = localFolder + "/vendral.socket";
  if (inFolder.size() < kSocketPathBytes) return inFolder;
  return runtimeFolder + "/vendral-" + text::Md5Text(localFolder).substr(0, 16) + ".socket";
}

std::string HandOverMessage(const HandOver& handOver) {
  if (handOver.listFile.empty()) return std::string(kShow);
  return std::string(kList) + handOver.listFile + "\n";
}

std::optional<HandOver> ReadHandOver(std::string_view message) {
  if (message.size() > kHandOverMaxBytes) return std::nullopt;
  if (message == kShow) return HandOver{};
  if (!message.starts_with(kList) || !message.ends_with('\n')) return std::nullopt;
  std::string_view path = message.substr(kList.size(), message.size() - kList.size() - 1);
  // One line, a whole path: a break or a relative name is not what a copy of this program sends.
  if (path.empty() || path.find_first_of("\r\n") != std::string_view::npos || !text::PathFromUtf8(path).is_absolute())
    return std::nullopt;
  return HandOver{std::string(path)};
}

std::string RunningCopySilentText(const std::string& dataFolder) {
  return "Vendral 已经在运行（数据文件夹：" + dataFolder +
         "），但它没有回应。请在任务栏或系统托盘中找到它；如果它已经没有窗口，请等它结束后再启动。";
}

}  // namespace vendral::desktop
