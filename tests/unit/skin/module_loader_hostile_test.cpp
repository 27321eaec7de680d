/*
 * Feeds the loader a table of broken PE images and checks how each failure ends. Most cases start
 * from the sound image and damage one field; the rest are built whole. Each case is mapped with
 * fresh recording fakes and must return its specific MapError, with reservations and library
 * handles back to zero. A further test confirms the undamaged image maps. The fuzzing entry must
 * survive the same images, fail on cut prefixes of the sound one and accept it whole.
 */
#include <gtest/gtest.h>

#include <functional>

#include "module_fuzz_entry.h"
#include "skin/module_loader.h"
#include "skin/pe_layout.h"
#include "unit/skin/loader_fakes.h"
#include "unit/skin/pe_writer.h"

namespace vendral::skin {
namespace {

using testing::kCode;
using testing::kWritableData;
using testing::PeFormat;
using testing::PeImage;
using testing::PeWriter;

// File offset at which the tests assume PeWriter places the NT headers. From there, +6 is
// NumberOfSections and +20 is SizeOfOptionalHeader.
constexpr std::uint32_t kNt = 0x80;

// A 64-bit image with code, relocated data, one import and one export; mapped away from its
// preferred base so that every step runs.
PeImage Sound() {
  // This maps only if the resolver offers host.dll's Alpha, as the tests below do.
  PeWriter writer(PeFormat::kPe32Plus);
  const std::uint32_t text = writer.AddSection(".text", kCode, {0xC3});
  const std::uint32_t data = writer.AddSection(".data", kWritableData, std::vector<std::uint8_t>(16, 0));
  writer.AddRelocation(data, pe::kRelocationDir64);
  writer.AddImport("host.dll", {{"Alpha", 0}});
  writer.AddExport("SkinH_AdjustHSV", text);
  return writer.Build();
}

// Reads the PE SizeOfImage field, which sits 56 bytes into the optional header in both PE32 and
// PE32+.
std::uint32_t SizeOfImage(const PeImage& image) {
  return pe::LoadLe<std::uint32_t>(image.bytes.data() + image.optionalHeaderOffset + 56);
}

// Damages the image in place and returns it; the lambda in From copies it out by value.
const PeImage& Damaged(PeImage& image, const std::function<void(PeImage&)>& damage) {
  damage(image);
  return image;
}

struct Case {
  const char* name;
  // make builds a fresh image on each call, so one run's damage never reaches another.
  std::function<PeImage()> make;
  MapError expected;
};

// Each case starts from the sound image and damages one thing.
Case From(const char* name, std::function<void(PeImage&)> damage, MapError expected) {
  // damage is captured by value, so the lambda stays usable after From returns and while Cases()
  // holds it.
  return {name,
          [damage] {
            PeImage image = Sound();
            return Damaged(image, damage);
          },
          expected};
}

const std::vector<Case>& Cases() {
  // Built once for the process; both tests reuse the lambdas but get new images. The damage
  // reaches several standard fields: e_lfanew at file offset 60 and SizeOfHeaders at optional
  // header +60. In section headers it uses VirtualAddress, SizeOfRawData and PointerToRawData at
  // +12, +16 and +20. Data directories start at optional header +112, eight bytes each, with
  // relocations at index 5. In import descriptors it uses the lookup list at +0, the name at +12
  // and the address list at +16.
  static const std::vector<Case> cases = {
      From(
          "empty file", [](PeImage& i) { i.bytes.clear(); }, MapError::kNotAnImage),
      From(
          "no MZ", [](PeImage& i) { i.bytes[0] = 'X'; }, MapError::kNotAnImage),
      From(
          "NT headers past the end", [](PeImage& i) { i.Put32(60, 0xFFFFFFF0); }, MapError::kNotAnImage),
      From(
          "NT headers at the last bytes",
          [](PeImage& i) { i.Put32(60, static_cast<std::uint32_t>(i.bytes.size() - 2)); }, MapError::kNotAnImage),
      From(
          "wrong signature", [](PeImage& i) { i.bytes[kNt + 2] = 1; }, MapError::kNotAnImage),
      From(
          "cut inside the optional header", [](PeImage& i) { i.bytes.resize(kNt + 24 + 50); }, MapError::kBadHeaders),
      From(
          "unknown optional header", [](PeImage& i) { i.Put16(i.optionalHeaderOffset, 0x107); }, MapError::kBadHeaders),
      From(
          "optional header too small", [](PeImage& i) { i.Put16(kNt + 20, 100); }, MapError::kBadHeaders),
      From(
          "too many sections", [](PeImage& i) { i.Put16(kNt + 6, 97); }, MapError::kBadHeaders),
      From(
          "section table past the headers", [](PeImage& i) { i.Put16(kNt + 6, 20); }, MapError::kBadHeaders),
      From(
          "SizeOfImage 0", [](PeImage& i) { i.Put32(i.optionalHeaderOffset + 56, 0); }, MapError::kBadHeaders),
      From(
          "SizeOfImage 4 GiB", [](PeImage& i) { i.Put32(i.optionalHeaderOffset + 56, 0xFFFFF000); },
          MapError::kImageTooLarge),
      From(
          "headers larger than the image",
          [](PeImage& i) { i.Put32(i.optionalHeaderOffset + 60, SizeOfImage(i) + 0x1000); }, MapError::kBadHeaders),
      From(
          "raw data past the end of the file", [](PeImage& i) { i.Put32(i.sections[1].headerOffset + 20, 0xFFFFFF00); },
          MapError::kBadSection),
      From(
          "raw size past the end of the image",
          [](PeImage& i) { i.Put32(i.sections[1].headerOffset + 16, 0x10000000); }, MapError::kBadSection),
      From(
          "section past the end of the image",
          [](PeImage& i) { i.Put32(i.sections.back().headerOffset + 12, SizeOfImage(i) - 0x100); },
          MapError::kBadSection),
      From(
          "overlapping sections", [](PeImage& i) { i.Put32(i.sections[1].headerOffset + 12, i.sections[0].rva); },
          MapError::kBadSection),
      From(
          "section over the headers", [](PeImage& i) { i.Put32(i.sections[0].headerOffset + 12, 0x200); },
          MapError::kBadSection),
      From(
          "relocation block of size 0 (would never advance)",
          [](PeImage& i) { i.Put32(i.FileOffset(i.relocationRva) + 4, 0); }, MapError::kBadRelocation),
      From(
          "relocation block past its directory",
          [](PeImage& i) { i.Put32(i.optionalHeaderOffset + 112 + 5 * 8 + 4, 10); }, MapError::kBadRelocation),
      From(
          "relocation target past the image",
          [](PeImage& i) { i.Put32(i.FileOffset(i.relocationRva), SizeOfImage(i) - 4); }, MapError::kBadRelocation),
      From(
          "relocation directory past the image",
          [](PeImage& i) { i.Put32(i.optionalHeaderOffset + 112 + 5 * 8 + 4, 0xFFFFFFFF); }, MapError::kBadRelocation),
      From(
          "library name outside the image",
          [](PeImage& i) { i.Put32(i.FileOffset(i.importDescriptorRva + 12), 0xFFFFFFFF); }, MapError::kBadImport),
      From(
          "function name outside the image",
          [](PeImage& i) { i.Put32(i.FileOffset(i.importDescriptorRva + 40), 0x7FFFFFF0); }, MapError::kBadImport),
      From(
          "lookup list outside the image", [](PeImage& i) { i.Put32(i.FileOffset(i.importDescriptorRva), 0xFFFFFFF8); },
          MapError::kBadImport),
      From(
          "address list outside the image",
          [](PeImage& i) {
            // A 64-bit address slot needs eight bytes, but starting the list four bytes before
            // SizeOfImage leaves only four.
            i.Put32(i.FileOffset(i.importDescriptorRva + 16), SizeOfImage(i) - 4);  // half a slot left
          },
          MapError::kBadImport),
      From(
          "library not offered",
          [](PeImage& i) {
            // Reads the descriptor's name RVA and changes the name's first letter, so the
            // requested library is not host.dll. Load then returns nullptr and no handle is held.
            const std::uint32_t name = pe::LoadLe<std::uint32_t>(&i.bytes[i.FileOffset(i.importDescriptorRva + 12)]);
            i.bytes[i.FileOffset(name)] = 'g';
          },
          MapError::kLibraryNotFound),
      From(
          "function not offered",
          [](PeImage& i) {
            // The first slot holds the hint/name RVA. The two-byte hint comes first, so +2 is the
            // name's first letter, and the lower-case name misses because FindByName compares
            // exactly.
            const std::uint32_t hintName = pe::LoadLe<std::uint32_t>(&i.bytes[i.FileOffset(i.importSlotRvas[0])]);
            i.bytes[i.FileOffset(hintName + 2)] = 'a';  // "alpha"
          },
          MapError::kFunctionNotFound),
      {"library name running to the end of the image",
       [] {
         // An import directory pointing at a last section filled with letters to its very end.
         PeWriter writer(PeFormat::kPe32Plus);
         // Forty zero bytes: one twenty-byte import descriptor, filled in below, followed by an
         // all-zero one.
         const std::uint32_t descriptors = writer.AddSection(".idata", kWritableData, std::vector<std::uint8_t>(40, 0));
         // A 0x1000-byte section of letters with no zero byte, added last. A name starting at tail
         // + 0x10 can find no end inside the image.
         const std::uint32_t tail = writer.AddSection(".tail", kWritableData, std::vector<std::uint8_t>(0x1000, 'A'));
         PeImage image = writer.Build();
         image.Put32(image.FileOffset(descriptors + 12), tail + 0x10);
         // Data directory index 1 is the import directory: its RVA here, and its 40-byte size on
         // the next line.
         image.Put32(image.optionalHeaderOffset + 112 + 8, descriptors);
         image.Put32(image.optionalHeaderOffset + 112 + 12, 40);
         return image;
       },
       MapError::kBadImport},
      {"32-bit image importing an address above 4 GiB",
       [] {
         // A PE32 image whose import the resolver offers at 0x1'0000'1000, which is above 4 GiB
         // and cannot fit a 32-bit slot.
         PeWriter writer(PeFormat::kPe32);
         writer.AddSection(".text", kCode, {0xC3});
         writer.AddImport("wide.dll", {{"High", 0}});
         return writer.Build();
       },
       MapError::kImportNotAddressable},
      {"protection past the image",
       [] {
         // A section without raw data is protected over the image's whole initialised-data size.
         PeWriter writer(PeFormat::kPe32Plus);
         writer.AddSection(".text", kCode, {0xC3});
         writer.AddSection(".empty", kWritableData, {});
         writer.DataSizes(0x100000, 0);
         return writer.Build();
       },
       MapError::kProtectFailed},
  };
  return cases;
}

// Each case gets its own log, memory and resolver. The preferred base is refused so that
// relocation runs, and both libraries are offered so that only the damage can fail the map. The
// outstanding checks require every reservation and library handle taken before the failure to be
// released.
TEST(HostileImageTest, EachFailsCleanlyAndLeavesNothingBehind) {
  for (const Case& c : Cases()) {
    testing::LoaderLog log;
    testing::RecordingMemory memory(log);
    testing::FakeResolver resolver(log);
    memory.refusePreferredBase = true;
    resolver.Offer("host.dll", "Alpha", 0x1111);
    resolver.Offer("wide.dll", "High", std::uintptr_t{0x1'0000'1000});
    const PeImage image = c.make();
    MapResult result = MapModule(image.bytes, memory, resolver);
    EXPECT_FALSE(result.module) << c.name;
    EXPECT_EQ(result.error, c.expected) << c.name << ": " << Describe(result.error);
    EXPECT_EQ(memory.outstanding, 0) << c.name;
    EXPECT_EQ(resolver.outstanding, 0) << c.name;
  }
}

// The undamaged image maps with the same setup, so each failure above comes from its damage.
TEST(HostileImageTest, SoundBaseImageMaps) {
  testing::LoaderLog log;
  testing::RecordingMemory memory(log);
  testing::FakeResolver resolver(log);
  memory.refusePreferredBase = true;
  resolver.Offer("host.dll", "Alpha", 0x1111);
  MapResult result = MapModule(Sound().bytes, memory, resolver);
  EXPECT_TRUE(result.module) << Describe(result.error);
}

// The fuzzing entry takes the same damaged images, and every prefix of the sound one.
TEST(HostileImageTest, FuzzEntryEndsCleanlyOnDamagedAndCutImages) {
  // The result is ignored here; these cases only have to end without crashing.
  for (const Case& c : Cases()) {
    const PeImage image = c.make();
    MapModuleFromBytes(image.bytes.data(), image.bytes.size());
  }
  const PeImage sound = Sound();
  // Lengths 0, 61, 122 and so on, each a cut copy of the sound image, are expected to fail.
  for (std::size_t length = 0; length <= sound.bytes.size(); length += 61) {
    const MapError error = MapModuleFromBytes(sound.bytes.data(), length);
    EXPECT_NE(error, MapError::kNone) << length;
  }
  // The full sound image succeeds through the same entry.
  EXPECT_EQ(MapModuleFromBytes(sound.bytes.data(), sound.bytes.size()), MapError::kNone);
}

}  // namespace
}  // namespace vendral::skin
