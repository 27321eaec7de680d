#include "text/file_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "support/scratch_folder.h"

#ifdef _WIN32
#include <windows.h>
// windows.h names ReplaceFileW "ReplaceFile", the name of a FileStore member.
#undef ReplaceFile

#include "text/wide_text.h"
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vendral::text {
namespace {

namespace fs = std::filesystem;

// One holder at a time, also within one process; the second taker learns who holds it; a release
// removes the file and lets the next one in.
TEST(FileLock, OneHolderAtATimeNamedToTheOthers) {
  vendral::testing::ScratchFolder scratch;
  const std::string path = (scratch.Path() / "x.journal.lock").string();
  EXPECT_FALSE(FileLockHolder(path));

  LockAttempt first = TryLockFile(path, "vendral-cli, pid 11");
  ASSERT_TRUE(first.lock.Held()) << (first.error ? first.error->Describe() : "");
  EXPECT_EQ(FileLockHolder(path), "vendral-cli, pid 11");

  const LockAttempt second = TryLockFile(path, "vendral, pid 12");
  EXPECT_FALSE(second.lock.Held());
  EXPECT_FALSE(second.error);
  EXPECT_EQ(second.holder, "vendral-cli, pid 11");
  EXPECT_EQ(FileLockHolder(path), "vendral-cli, pid 11");  // a refused taker changes nothing

  FileLock moved = std::move(first.lock);
  EXPECT_TRUE(moved.Held());
  EXPECT_FALSE(first.lock.Held());
  moved.Release();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(FileLockHolder(path));

  LockAttempt third = TryLockFile(path, "vendral, pid 13");
  EXPECT_TRUE(third.lock.Held());
  EXPECT_EQ(FileLockHolder(path), "vendral, pid 13");
}

// Asking who holds a lock never takes it: a run starting while another program asks is not refused
// (nor told of a holder that has gone).
TEST(FileLock, AskingWhoHoldsItNeverRefusesATaker) {
  vendral::testing::ScratchFolder scratch;
  const std::string path = (scratch.Path() / "x.journal.lock").string();
  std::atomic<bool> done{false};
  std::thread asker([&] {
    while (!done) FileLockHolder(path);
  });
  int refused = 0;
  for (int i = 0; i < 300; ++i) {
    LockAttempt attempt = TryLockFile(path, "vendral, pid " + std::to_string(i));
    if (!attempt.lock.Held()) ++refused;
  }
  done = true;
  asker.join();
  EXPECT_EQ(refused, 0);
}

// A holder that released while a taker was opening the file: the taker must not keep a lock on a
// file that is no longer in the folder, where the next taker would make a new one beside it.
TEST(FileLock, ATakerRacingAReleaseEndsWithOneHolder) {
  vendral::testing::ScratchFolder scratch;
  const std::string path = (scratch.Path() / "x.journal.lock").string();
  for (int i = 0; i < 100; ++i) {
    LockAttempt first = TryLockFile(path, "first");
    ASSERT_TRUE(first.lock.Held());
    LockAttempt second;
    std::thread taker([&] { second = TryLockFile(path, "second"); });
    first.lock.Release();
    taker.join();
    if (!second.lock.Held()) continue;  // it came before the release and was refused
    // The lock it holds is the file in the folder: a third taker is refused.
    const LockAttempt third = TryLockFile(path, "third");
    EXPECT_FALSE(third.lock.Held()) << i;
    EXPECT_EQ(FileLockHolder(path), "second") << i;
  }
}

TEST(FileLock, AFolderThatTakesNoFileIsAnError) {
  vendral::testing::ScratchFolder scratch;
  const LockAttempt attempt = TryLockFile((scratch.Path() / "missing" / "x.lock").string(), "me");
  EXPECT_FALSE(attempt.lock.Held());
  EXPECT_FALSE(attempt.holder);
  ASSERT_TRUE(attempt.error);
}

#ifndef _WIN32
// The holder's process killed outright: the system lets the lock go, and the next run takes it.
TEST(FileLock, ALockDiesWithItsProcess) {
  vendral::testing::ScratchFolder scratch;
  const std::string path = (scratch.Path() / "x.journal.lock").string();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    LockAttempt held = TryLockFile(path, "child");
    const char flag = held.lock.Held() ? 'y' : 'n';
    (void)!::write(ready[1], &flag, 1);
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  char flag = 0;
  ASSERT_EQ(::read(ready[0], &flag, 1), 1);
  ASSERT_EQ(flag, 'y');
  EXPECT_EQ(TryLockFile(path, "parent").holder, "child");
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // The dead holder's file is still there, unlocked: taking it works.
  EXPECT_FALSE(FileLockHolder(path));
  EXPECT_TRUE(TryLockFile(path, "parent").lock.Held());
}
#else
// A file another program holds open without letting it be deleted (as a spreadsheet program holds
// a package) is reported as held, not as a full disk or a read-only folder.
TEST(FileLock, AFileHeldOpenElsewhereIsNamedSo) {
  vendral::testing::ScratchFolder scratch;
  const std::string path = (scratch.Path() / "package.csv").string();
  DiskFileStore disk;
  ASSERT_FALSE(disk.ReplaceFile(path, "first"));
  const HANDLE held = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const auto error = disk.ReplaceFile(path, "second");
  CloseHandle(held);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->HeldByAnotherProgram()) << error->Describe();
  EXPECT_TRUE(error->StopsTheRun());
  EXPECT_FALSE(disk.ReplaceFile(path, "second"));
}
#endif

}  // namespace
}  // namespace vendral::text
