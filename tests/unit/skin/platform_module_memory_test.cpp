#include "skin/platform_module_memory.h"

#include <gtest/gtest.h>

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vendral::skin {
namespace {

std::size_t PageSize() {
#ifdef _WIN32
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
#endif
}

// An address inside a reservation's first unit that a reservation cannot start at: off the page
// on Linux, off the allocation granularity (64 KB) on Windows.
constexpr std::uintptr_t kMisaligned =
#ifdef _WIN32
    0x1000;
#else
    1;
#endif

TEST(PlatformModuleMemoryTest, PagesFollowCommitProtectAndDecommit) {
  PlatformModuleMemory memory;
  const std::size_t page = PageSize();
  auto* base = static_cast<std::uint8_t*>(memory.ReserveAnywhere(3 * page, true));
  ASSERT_NE(base, nullptr);
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(base) + 3 * page, std::uintptr_t{1} << 32);
  EXPECT_FALSE(memory.IsReadable(base, 1)) << "reserved only";

  ASSERT_TRUE(memory.Commit(base, 3 * page));
  EXPECT_EQ(base[2 * page], 0);
  std::memset(base, 0x5A, 3 * page);
  ASSERT_TRUE(memory.Protect(base + page + 10, 1, protection::kReadOnly));  // rounds out to its page
  ASSERT_TRUE(memory.Protect(base + 2 * page, page, protection::kExecute));
  EXPECT_TRUE(memory.IsReadable(base, 2 * page));
  EXPECT_FALSE(memory.IsReadable(base + page, page + 1)) << "an execute-only page cannot be read";

  // Decommit gives back only whole pages inside the range: the first page keeps its bytes.
  ASSERT_TRUE(memory.Decommit(base + 10, 2 * page));
  EXPECT_TRUE(memory.IsReadable(base, page));
  EXPECT_EQ(base[0], 0x5A);
  EXPECT_FALSE(memory.IsReadable(base + page, 1));
  ASSERT_TRUE(memory.Commit(base + page, page));
  EXPECT_EQ(base[page], 0) << "a page committed again reads as zeros";

  // Nothing outside a reservation of its own is touched.
  EXPECT_FALSE(memory.Commit(base + 2 * page, 2 * page));
  std::size_t foreign = 0;
  EXPECT_FALSE(memory.Protect(&foreign, sizeof foreign, protection::kNoAccess));
  EXPECT_FALSE(memory.IsReadable(&foreign, sizeof foreign));
  memory.Release(base, 3 * page);
  EXPECT_FALSE(memory.IsReadable(base, 1));
}

TEST(PlatformModuleMemoryTest, ReserveAtTakesExactlyThatAddressOrNothing) {
  PlatformModuleMemory memory;
  void* first = memory.ReserveAnywhere(0x10000, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(memory.ReserveAt(reinterpret_cast<std::uintptr_t>(first), 0x1000), nullptr) << "already taken";
  const auto address = reinterpret_cast<std::uintptr_t>(first);
  memory.Release(first, 0x10000);
  EXPECT_EQ(memory.ReserveAt(address, 0x10000), first);
  EXPECT_EQ(memory.ReserveAt(address + kMisaligned, 0x1000), nullptr) << "not where a reservation can start";
  memory.Release(first, 0x10000);
}

}  // namespace
}  // namespace vendral::skin
