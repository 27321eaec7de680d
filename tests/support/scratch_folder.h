#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vendral::testing {

// A fresh, empty folder under the system's temporary folder, named after the running test and
// the process, so tests running side by side never share one; removed again on destruction.
class ScratchFolder {
 public:
  ScratchFolder() : path_(MakePath()) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  static std::filesystem::path MakePath() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "-" + test->name() : "scratch";
    return std::filesystem::temp_directory_path() / ("vendral-" + std::to_string(::getpid()) + "-" + name);
  }

  std::filesystem::path path_;
};

}  // namespace vendral::testing
