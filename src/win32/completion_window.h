#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "desktop/completion.h"
#include "win32/small_window.h"

namespace vendral::win32 {

// What the completion window's buttons reach outside it.
struct CompletionLinks {
  // Runs a call on the UI thread (the package check's lines come back this way).
  std::function<void(std::function<void()>)> post;
  // "打开生成数据包的文件夹": the folder, with the system's file browser.
  std::function<void(const std::string& folder)> openFolder;
  // "查看上传教程及解决上传中的问题" and "点击查看为什么会失败！".
  std::function<void()> uploadHelp;
  std::function<void()> failureHelp;
  // The data folder whose banned_words.txt amends the check's list.
  std::string dataFolder;
};

// "复制完成！", 390 x 182, not modal: the counts of a finished run, the folder and the two help pages,
// and "检查数据包", whose lines open a list below (the window grows to 390 x 360). Its texts and
// which of its parts show are desktop::CompletionTextsFor's; the check is desktop::PackageCheckRun's.
// A new window for each completion; each goes when it is closed.
void OpenCompletionWindow(HWND owner, const WindowLook& look, const desktop::Completion& completion,
                          CompletionLinks links);

}  // namespace vendral::win32
