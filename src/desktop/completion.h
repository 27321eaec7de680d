#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "run/run_shell.h"

namespace vendral::desktop {

// A finished run as the completion window "复制完成！" shows it.
struct Completion {
  int totalItems = 0;
  int successCount = 0;
  int failureCount = 0;
  std::string outputFolder;   // file-name bytes of the folder to open
  int incompleteCount = 0;    // successes with parts missing, counted apart from the failures
  std::string packagePath{};  // file-name bytes of the package written; empty when none was
};

Completion CompletionOf(const run::CompletionData& data);

// The completion window's texts for `completion`, and which of its parts show.
struct CompletionTexts {
  std::string caption = "复制完成！";
  std::string done = "复制已经完成：";
  // Each count has a blank after the full-width colon.
  std::string total;
  std::string succeeded;
  std::string failed;
  std::string incomplete;
  bool incompleteShown = false;  // only when some successes have parts missing
  std::string openFolder = "打开生成数据包的文件夹";
  std::string uploadHelp = "查看上传教程及解决上传中的问题";
  std::string whyFailed = "点击查看为什么会失败！";
  bool whyFailedShown = false;  // only when something failed
  std::string check = "检查数据包";
  std::string checkTip = "检查数据包里淘宝会拒绝的内容：标题长度、价格、数量、图片、描述长度、极限词";
  bool checkShown = false;  // only when a package was written
  std::string findings = "数据包检查结果";
};
CompletionTexts CompletionTextsFor(const Completion& completion);

// The message box a window without a completion window shows instead.
std::string CompletionMessage(const Completion& completion);

// "检查数据包": reads the package on a thread of its own and hands the lines to show (the summary,
// then one per finding) to `done` through `post`, the window's way to its UI thread. One check at
// a time; destruction waits for a check still reading, and its lines are then dropped.
class PackageCheckRun {
 public:
  using Post = std::function<void(std::function<void()>)>;
  explicit PackageCheckRun(Post post) : post_(std::move(post)) {}
  ~PackageCheckRun();
  PackageCheckRun(const PackageCheckRun&) = delete;
  PackageCheckRun& operator=(const PackageCheckRun&) = delete;

  // The data folder whose banned_words.txt amends the check's list of banned terms; none set: the
  // program's own list.
  void SetDataFolder(std::string dataFolder) { dataFolder_ = std::move(dataFolder); }
  void Start(const std::string& packagePath, std::function<void(std::vector<std::string> lines)> done);

 private:
  Post post_;
  std::string dataFolder_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // the posted lines check it on the UI thread
  std::thread checker_;  // the last check; joined before the next one and when this goes
};

}  // namespace vendral::desktop
