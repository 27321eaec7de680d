#include "skin/module_loader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include "skin/pe_layout.h"
#include "unit/skin/loader_fakes.h"
#include "unit/skin/pe_writer.h"

namespace vendral::skin {
namespace {

using testing::FakeResolver;
using testing::kCode;
using testing::kReadOnlyData;
using testing::kWritableData;
using testing::LoaderLog;
using testing::PeFormat;
using testing::PeImage;
using testing::PeWriter;
using testing::RecordingMemory;

std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint64_t> values, int width) {
  std::vector<std::uint8_t> bytes;
  for (std::uint64_t value : values) {
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  return bytes;
}

// An address range that was free a moment ago, for an image that must get its preferred base.
std::uint64_t FreeAddress(std::size_t size, bool below4GiB) {
  void* probe = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | (below4GiB ? MAP_32BIT : 0), -1, 0);
  EXPECT_NE(probe, MAP_FAILED);
  ::munmap(probe, size);
  return reinterpret_cast<std::uintptr_t>(probe);
}

// A data section whose words point into the code section, with one relocation of each kind:
// +0 a 32-bit absolute address (HIGHLOW), +8 a 64-bit one (DIR64), +16 a HIGH entry (never
// applied by this loader), +24 a word without relocation.
struct RelocatedSample {
  PeImage image;
  std::uint32_t text = 0;
  std::uint32_t data = 0;
};

RelocatedSample MakeRelocatedSample(PeFormat format, std::uint64_t base) {
  PeWriter writer(format, base);
  RelocatedSample sample;
  sample.text = writer.AddSection(".text", kCode, {0xC3});
  const std::uint64_t target = base + sample.text;
  std::vector<std::uint8_t> words = Bytes({target & 0xffffffff, 0}, 4);
  for (auto b : Bytes({target, 0x11111111, 0x22222222}, 8)) words.push_back(b);
  sample.data = writer.AddSection(".data", kWritableData, words);
  writer.AddEmptyRelocationBlock(sample.data);  // SizeOfBlock 8: no entries, must be stepped over
  writer.AddRelocation(sample.data + 0, pe::kRelocationHighLow);
  writer.AddRelocation(sample.data + 8, pe::kRelocationDir64);
  writer.AddRelocation(sample.data + 16, 1);
  sample.image = writer.Build();
  return sample;
}

template <typename T>
T At(const MappedModule& module, std::uint64_t rva) {
  return pe::LoadLe<T>(module.codeBase + rva);
}

class LoaderTest : public ::testing::TestWithParam<PeFormat> {
 protected:
  LoaderLog log;
  RecordingMemory memory{log};
  FakeResolver resolver{log};

  void TearDown() override {
    EXPECT_EQ(memory.outstanding, 0) << "image memory left reserved";
    EXPECT_EQ(resolver.outstanding, 0) << "library handles left loaded";
  }
};

TEST_P(LoaderTest, AtThePreferredBaseRelocationsAreNotTouched) {
  const bool pe32 = GetParam() == PeFormat::kPe32;
  const std::uint64_t base = FreeAddress(0x10000, pe32);
  RelocatedSample sample = MakeRelocatedSample(GetParam(), base);
  MapResult result = MapModule(sample.image.bytes, memory, resolver);
  ASSERT_TRUE(result.module) << Describe(result.error);
  const MappedModule& module = *result.module;
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(module.codeBase), base);
  EXPECT_EQ(At<std::uint32_t>(module, sample.data), static_cast<std::uint32_t>(base + sample.text));
  EXPECT_EQ(At<std::uint64_t>(module, sample.data + 8), base + sample.text);
  EXPECT_EQ(module.headers, module.codeBase + 0x80);
  EXPECT_FALSE(module.initialised);
}

TEST_P(LoaderTest, ElsewhereEveryAbsoluteEntryMovesByTheDifference) {
  const bool pe32 = GetParam() == PeFormat::kPe32;
  const std::uint64_t preferred = pe32 ? 0x10000000 : 0x180000000;
  RelocatedSample sample = MakeRelocatedSample(GetParam(), preferred);
  memory.refusePreferredBase = true;
  MapResult result = MapModule(sample.image.bytes, memory, resolver);
  ASSERT_TRUE(result.module) << Describe(result.error);
  const MappedModule& module = *result.module;
  const auto base = reinterpret_cast<std::uintptr_t>(module.codeBase);
  ASSERT_NE(base, preferred);
  if (pe32) {
    EXPECT_LT(base, std::uint64_t{1} << 32) << "a 32-bit image must stay addressable by 32-bit pointers";
  }

  EXPECT_EQ(At<std::uint32_t>(module, sample.data), static_cast<std::uint32_t>(base + sample.text));
  // DIR64 entries belong to 64-bit images only; HIGH entries and plain words are never changed.
  EXPECT_EQ(At<std::uint64_t>(module, sample.data + 8), pe32 ? preferred + sample.text : base + sample.text);
  EXPECT_EQ(At<std::uint64_t>(module, sample.data + 16), 0x11111111u);
  EXPECT_EQ(At<std::uint64_t>(module, sample.data + 24), 0x22222222u);

  const std::uint32_t imageBaseField = sample.image.optionalHeaderOffset + (pe32 ? 28 : 24);
  if (pe32) {
    EXPECT_EQ(At<std::uint32_t>(module, imageBaseField), base);
    // A 32-bit image's section headers learn their mapped addresses.
    EXPECT_EQ(At<std::uint32_t>(module, sample.image.sections[0].headerOffset + 8), base + sample.text);
  } else {
    EXPECT_EQ(At<std::uint64_t>(module, imageBaseField), base);
  }
}

TEST_P(LoaderTest, ImportsResolveByNameAndByTheOrdinalsLowSixteenBits) {
  const bool pe32 = GetParam() == PeFormat::kPe32;
  // Bits between the ordinal and the ordinal flag must be ignored.
  const std::uint64_t byOrdinal = pe32 ? 0x80FF0007u : 0xFFFF'FFFF'FFFF'0007u;
  PeWriter writer(GetParam());
  writer.AddSection(".text", kCode, {0xC3});
  writer.AddImport("host.dll", {{"Alpha", 0}, {"", byOrdinal}});
  writer.AddImport("other.dll", {{"Beta", 0}});
  const PeImage image = writer.Build();
  resolver.Offer("host.dll", "Alpha", 0x1111);
  resolver.Offer("host.dll", std::uint16_t{7}, 0x2222);
  resolver.Offer("other.dll", "Beta", 0x3333);

  MapResult result = MapModule(image.bytes, memory, resolver);
  ASSERT_TRUE(result.module) << Describe(result.error);
  const MappedModule& module = *result.module;
  const std::uint64_t expected[] = {0x1111, 0x2222, 0x3333};
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t slot = image.importSlotRvas[i];
    EXPECT_EQ(pe32 ? At<std::uint32_t>(module, slot) : At<std::uint64_t>(module, slot), expected[i]) << "slot " << i;
  }
  EXPECT_EQ(module.libraryCount(), 2u);
  EXPECT_EQ(module.libraries,
            (std::vector<LibraryHandle>{resolver.HandleOf("host.dll"), resolver.HandleOf("other.dll")}));

  std::vector<std::string> requests;
  for (const auto& event : log) {
    if (event.call == "load" || event.call == "name") requests.push_back(event.call + " " + event.name);
    if (event.call == "ordinal") requests.push_back("ordinal " + std::to_string(event.rva));
  }
  EXPECT_EQ(requests,
            (std::vector<std::string>{"load host.dll", "name Alpha", "ordinal 7", "load other.dll", "name Beta"}));
}

TEST_P(LoaderTest, DiscardableSectionIsDecommittedOnlyAfterRelocationsAndImports) {
  PeWriter writer(GetParam(), 0x10000000);
  const std::uint32_t text = writer.AddSection(".text", kCode, {0xC3});
  const std::uint32_t rdata = writer.AddSection(".rdata", kReadOnlyData, Bytes({0x10000000u + text}, 4));
  writer.AddRelocation(rdata, pe::kRelocationHighLow);
  writer.AddImport("host.dll", {{"Alpha", 0}});
  const PeImage image = writer.Build();
  resolver.Offer("host.dll", "Alpha", 0x1111);
  memory.refusePreferredBase = true;

  MapResult result = MapModule(image.bytes, memory, resolver);
  ASSERT_TRUE(result.module) << Describe(result.error);
  const MappedModule& module = *result.module;
  // The relocation was read from the discardable section, so it was still there.
  EXPECT_EQ(At<std::uint32_t>(module, rdata), static_cast<std::uint32_t>(memory.base + text));

  auto position = [this](auto predicate) { return std::find_if(log.begin(), log.end(), predicate) - log.begin(); };
  const auto decommit = position([&](const auto& e) { return e.call == "decommit" && e.rva == image.relocationRva; });
  const auto lastImport = position([](const auto& e) { return e.call == "name"; });
  ASSERT_LT(decommit, static_cast<std::ptrdiff_t>(log.size()));
  EXPECT_GT(decommit, lastImport);
  EXPECT_EQ(log[decommit].size, 0x1000u) << "the whole page the section owns";
  EXPECT_FALSE(memory.IsReadable(module.codeBase + image.relocationRva, 1));

  // Every other section got the protection its flags ask for, over its raw size.
  std::map<std::uint64_t, std::uint32_t> protections;
  for (const auto& event : log) {
    if (event.call == "protect") protections[event.rva] = event.protection;
  }
  EXPECT_EQ(protections[text], protection::kExecuteRead);
  EXPECT_EQ(protections[rdata], protection::kReadOnly);
  EXPECT_EQ(protections[image.importDescriptorRva], protection::kReadWrite);
  EXPECT_EQ(protections.count(image.relocationRva), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, LoaderTest, ::testing::Values(PeFormat::kPe32, PeFormat::kPe32Plus),
                         [](const auto& param) { return param.param == PeFormat::kPe32 ? "Pe32" : "Pe32Plus"; });

// x86-64 code for an entry point that counts its calls per reason in `counters` (the reason
// arrives in edx under the Windows convention) and answers `answer`.
std::vector<std::uint8_t> CountingEntryPoint(std::int32_t* counters, bool answer) {
  std::vector<std::uint8_t> code = {0x89, 0xD2, 0x48, 0xB8};  // mov edx, edx; mov rax, imm64
  for (auto b : Bytes({reinterpret_cast<std::uintptr_t>(counters)}, 8)) code.push_back(b);
  code.insert(code.end(), {0xFF, 0x04, 0x90});                                                // inc dword [rax + rdx*4]
  code.insert(code.end(), {0xB8, static_cast<std::uint8_t>(answer ? 1 : 0), 0, 0, 0, 0xC3});  // mov eax, answer; ret
  return code;
}

class EntryPointTest : public ::testing::Test {
 protected:
  LoaderLog log;
  RecordingMemory memory{log};
  FakeResolver resolver{log};
  std::int32_t counters[2] = {0, 0};  // [detach, attach]

  void TearDown() override {
    EXPECT_EQ(memory.outstanding, 0);
    EXPECT_EQ(resolver.outstanding, 0);
  }
};

TEST_F(EntryPointTest, AcceptedAttachIsUndoneByDetachWhenFreed) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "image code runs on x86-64 only";
#endif
  PeWriter writer(PeFormat::kPe32Plus);
  writer.EntryPoint(writer.AddSection(".text", kCode, CountingEntryPoint(counters, true)));
  writer.AddImport("host.dll", {{"Alpha", 0}});
  resolver.Offer("host.dll", "Alpha", 0x1111);
  MapResult result = MapModule(writer.Build().bytes, memory, resolver);
  ASSERT_TRUE(result.module) << Describe(result.error);
  EXPECT_TRUE(result.module->initialised);
  EXPECT_EQ(counters[1], 1);
  EXPECT_EQ(counters[0], 0);
  FreeModule(std::move(result.module));
  EXPECT_EQ(counters[0], 1);
  EXPECT_EQ(counters[1], 1);
}

TEST_F(EntryPointTest, EveryEntryThatCannotOrWillNotRunFailsTheMapping) {
  struct Case {
    const char* name;
    PeFormat format;
    std::uint16_t machine;
    bool answer;
    bool entryInData;
    MapError expected;
  };
  const Case cases[] = {
      {"refuses attach", PeFormat::kPe32Plus, pe::kMachineAmd64, false, false, MapError::kEntryPointRefused},
      {"32-bit x86 image", PeFormat::kPe32, pe::kMachineI386, true, false, MapError::kEntryPointNotRunnable},
      {"another processor's image", PeFormat::kPe32Plus, 0xAA64, true, false, MapError::kEntryPointNotRunnable},
      {"entry point in data", PeFormat::kPe32Plus, pe::kMachineAmd64, true, true, MapError::kEntryPointNotRunnable},
  };
  for (const Case& c : cases) {
    PeWriter writer(c.format);
    writer.Machine(c.machine);
    const std::uint32_t text = writer.AddSection(".text", kCode, CountingEntryPoint(counters, c.answer));
    const std::uint32_t data = writer.AddSection(".data", kWritableData, {0xC3});
    writer.EntryPoint(c.entryInData ? data : text);
    writer.AddImport("host.dll", {{"Alpha", 0}});
    resolver.Offer("host.dll", "Alpha", 0x1111);
    MapResult result = MapModule(writer.Build().bytes, memory, resolver);
    EXPECT_FALSE(result.module) << c.name;
    EXPECT_EQ(result.error, c.expected) << c.name;
    EXPECT_EQ(counters[0], 0) << c.name << ": detach must follow only an accepted attach";
    EXPECT_EQ(memory.outstanding, 0) << c.name;
    EXPECT_EQ(resolver.outstanding, 0) << c.name;
  }
}

TEST_F(EntryPointTest, WithoutEntryPointTheImageMapsUninitialised) {
  PeWriter writer(PeFormat::kPe32);
  writer.AddSection(".text", kCode, {0xC3});
  MapResult result = MapModule(writer.Build().bytes, memory, resolver);
  ASSERT_TRUE(result.module) << Describe(result.error);
  EXPECT_FALSE(result.module->initialised);
  EXPECT_FALSE(CanRunCode(*result.module));
}

TEST(SectionProtectionTest, FollowsTheFlagsTable) {
  struct Case {
    std::uint32_t flags;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0, protection::kNoAccess},
      {pe::kSectionWrite, protection::kWriteCopy},
      {pe::kSectionRead, protection::kReadOnly},
      {pe::kSectionRead | pe::kSectionWrite, protection::kReadWrite},
      {pe::kSectionExecute, protection::kExecute},
      {pe::kSectionExecute | pe::kSectionWrite, protection::kExecuteWriteCopy},
      {pe::kSectionExecute | pe::kSectionRead, protection::kExecuteRead},
      {pe::kSectionExecute | pe::kSectionRead | pe::kSectionWrite, protection::kExecuteReadWrite},
      {pe::kSectionRead | pe::kSectionNotCached, protection::kReadOnly | protection::kNoCache},
      {kCode, protection::kExecuteRead},  // other flag bits do not matter
  };
  for (const Case& c : cases) EXPECT_EQ(SectionProtection(c.flags), c.expected) << std::hex << c.flags;
}

}  // namespace
}  // namespace vendral::skin
