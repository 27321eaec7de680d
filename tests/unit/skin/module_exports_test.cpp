/*
 * Builds a small PE32+ image with two named exports inside a 0x40-byte code section, maps it with
 * the recording fakes, and checks FindExport. One test requires names to match exactly, letter
 * case included. The other damages single fields of the export directory after building and
 * requires the lookup to give null, except where the damage still leads to a valid function.
 */
#include <gtest/gtest.h>

#include <functional>

#include "skin/module_loader.h"
#include "unit/skin/loader_fakes.h"
#include "unit/skin/pe_writer.h"

namespace vendral::skin {
namespace {

using testing::kCode;
using testing::PeFormat;
using testing::PeImage;
using testing::PeWriter;

class FindExportTest : public ::testing::Test {
 protected:
  testing::LoaderLog log;
  testing::RecordingMemory memory{log};
  testing::FakeResolver resolver{log};
  // RVA of the code section. It is valid only after Image() has run, and expected addresses are
  // computed from it.
  std::uint32_t text = 0;

  PeImage Image() {
    PeWriter writer(PeFormat::kPe32Plus);
    text = writer.AddSection(".text", kCode, std::vector<std::uint8_t>(0x40, 0xC3));
    writer.AddExport("SkinH_AttachRes", text + 0x10);
    writer.AddExport("SkinH_AdjustHSV", text + 0x20);
    return writer.Build();
  }

  // Uses EXPECT, so a failed map returns null and callers must check it.
  MappedModulePtr Map(const PeImage& image) {
    MapResult result = MapModule(image.bytes, memory, resolver);
    EXPECT_TRUE(result.module) << Describe(result.error);
    return std::move(result.module);
  }
};

TEST_F(FindExportTest, NamesMatchExactlyWithLetterCase) {
  MappedModulePtr module = Map(Image());
  ASSERT_TRUE(module);
  struct Case {
    const char* name;
    std::int64_t offset;  // from the code section; -1 for none
  };
  const Case cases[] = {
      {"SkinH_AdjustHSV", 0x20}, {"SkinH_AttachRes", 0x10}, {"skinh_adjusthsv", -1},
      {"SkinH_AdjustHS", -1},    {"SkinH_AdjustHSVx", -1},  {"", -1},
  };
  for (const Case& c : cases) {
    // Example: if text were 0x1000, the 0x20 case would expect codeBase + 0x1020.
    void* expected = c.offset < 0 ? nullptr : module->codeBase + text + c.offset;
    EXPECT_EQ(FindExport(*module, c.name), expected) << c.name;
  }
}

// Damaged export tables: the lookup answers none and reads nothing outside the image.
TEST_F(FindExportTest, OrdinalBoundAndDamagedTablesGiveNone) {
  // damage receives the export directory's RVA. Offsets 20, 24, 28 and 32 from it are the standard
  // NumberOfFunctions, NumberOfNames, AddressOfFunctions and AddressOfNames fields.
  struct Case {
    const char* name;
    std::function<void(PeImage&, std::uint32_t directory)> damage;
    bool found;
  };
  // With two exports, the valid function indices are 0 and 1. Writing 2 points one past the end
  // and must miss. Writing 0 redirects the name to the other function, which is still found.
  const Case cases[] = {
      {"ordinal index equal to NumberOfFunctions",
       [](PeImage& image, std::uint32_t d) { image.Put16(image.FileOffset(d + 40 + 8 * 2 + 2), 2); }, false},
      {"ordinal index of the other function",
       [](PeImage& image, std::uint32_t d) { image.Put16(image.FileOffset(d + 40 + 8 * 2 + 2), 0); }, true},
      {"no functions", [](PeImage& image, std::uint32_t d) { image.Put32(image.FileOffset(d + 20), 0); }, false},
      {"no names", [](PeImage& image, std::uint32_t d) { image.Put32(image.FileOffset(d + 24), 0); }, false},
      {"name table off the image",
       [](PeImage& image, std::uint32_t d) { image.Put32(image.FileOffset(d + 32), 0xFFFFFFF0); }, false},
      {"endless name count",
       [](PeImage& image, std::uint32_t d) {
         // Puts NumberOfNames at its maximum while the wanted name lies off the image, so the scan
         // must be bounded by the image rather than run for the full count.
         image.Put32(image.FileOffset(d + 24), 0xFFFFFFFF);
         image.Put32(image.FileOffset(d + 40 + 8 + 4), 0x7FFFFFFF);  // the wanted name is unreachable
       },
       false},
      {"function table off the image",
       [](PeImage& image, std::uint32_t d) { image.Put32(image.FileOffset(d + 28), 0xFFFFFFFC); }, false},
      {"function address off the image",
       [](PeImage& image, std::uint32_t d) { image.Put32(image.FileOffset(d + 40 + 4), 0x7FFFFFFF); }, false},
  };
  // Each case rebuilds the image so damage never carries over. Mapping is expected to succeed
  // despite the damaged exports.
  for (const Case& c : cases) {
    PeImage image = Image();
    c.damage(image, image.exportDirectoryRva);
    MappedModulePtr module = Map(image);
    ASSERT_TRUE(module) << c.name;
    EXPECT_EQ(FindExport(*module, "SkinH_AdjustHSV") != nullptr, c.found) << c.name;
  }
}

}  // namespace
}  // namespace vendral::skin
