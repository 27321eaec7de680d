#include "text/gbk_codec.h"

#include <gtest/gtest.h>

#include "text/gbk_literal.h"

namespace vendral::text {
namespace {

using namespace literals;

TEST(GbkCodec, RoundTripsChineseAndAscii) {
  const std::string utf8 = "淘宝助理 4.x：价格￥12";
  const std::string gbk = Utf8ToGbk(utf8);
  EXPECT_EQ(gbk,
            "\xCC\xD4\xB1\xA6\xD6\xFA\xC0\xED 4.x\xA3\xBA\xBC\xDB\xB8\xF1\xA3\xA4"
            "12");
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
}

TEST(GbkCodec, BadInputNeverFails) {
  EXPECT_EQ(GbkToUtf8("a\xFF"
                      "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(GbkToUtf8("ab\xC1"), "ab\xEF\xBF\xBD");  // lead byte cut off at the end
  EXPECT_EQ(Utf8ToGbk("a\xE2\x82"), "a?");           // truncated UTF-8
  EXPECT_EQ(Utf8ToGbk("\xF0\x9F\x98\x80x"), "?x");   // emoji has no GBK form
  EXPECT_EQ(GbkToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(GbkCodec, Utf16LittleEndianBothWays) {
  const std::string gbk = Utf8ToGbk("宝贝\t￥a\n");
  const std::string utf16 = GbkToUtf16Le(gbk);
  EXPECT_EQ(utf16, std::string("\x9D\x5B\x1D\x8D\x09\x00\xE5\xFF"
                               "a\x00\x0A\x00",
                               12));
  EXPECT_EQ(Utf16LeToGbk(utf16), gbk);
  // Bytes that are no GBK character: a lone lead byte at the end, a lead byte before a byte that
  // cannot follow it, 0xFF.
  EXPECT_EQ(GbkToUtf16Le("\xC1"), "\xFD\xFF");
  EXPECT_EQ(GbkToUtf16Le("\xC1"
                         "0\xFF"),
            std::string("\xFD\xFF"
                        "0\x00\xFD\xFF",
                        6));
  // Characters GBK lacks (an emoji as a surrogate pair), a lone surrogate and an odd last byte.
  EXPECT_EQ(Utf16LeToGbk(std::string("\x3D\xD8\x00\xDE"
                                     "b\x00",
                                     6)),
            "?b");
  EXPECT_EQ(Utf16LeToGbk(std::string("\x3D\xD8"
                                     "b\x00",
                                     4)),
            "?b");
  EXPECT_EQ(Utf16LeToGbk(std::string("b\x00\x41", 3)), "b?");
}

// The converter takes runs of ASCII eight bytes at a time and goes through a buffer of its own:
// every run length around those steps, characters and broken bytes right after them, and a text far
// larger than the buffer convert as each character does alone.
TEST(GbkCodec, Utf16ConversionIsTheSameAtEveryRunLengthAndSize) {
  const std::string bao = "宝"_gbk;
  for (size_t run = 0; run <= 17; ++run) {
    const std::string ascii(run, 'a');
    EXPECT_EQ(GbkToUtf16Le(ascii + bao + ascii + "\xC1"),
              GbkToUtf16Le(ascii) + "\x9D\x5B" + GbkToUtf16Le(ascii) + "\xFD\xFF")
        << "run of " << run;
  }
  const std::string unit = "ab宝cdefghij贝\n<p class=\"\"x\"\">"_gbk;
  std::string large;
  std::string expected;
  for (int n = 0; n < 3000; ++n) {
    large += unit;
    expected += GbkToUtf16Le(unit);
  }
  EXPECT_EQ(GbkToUtf16Le(large), expected);
  std::string appended = "\xFF\xFE";
  AppendGbkAsUtf16Le(appended, large);
  EXPECT_EQ(appended, "\xFF\xFE" + expected);
}

TEST(GbkCodec, CharacterLengthStepsOverBrokenPairsOneByteAtATime) {
  const struct {
    std::string text;
    size_t at;
    size_t length;
  } cases[] = {
      {"\xB2\xE2", 0, 2},  // 测
      {"\xB2\xE2", 1, 1},  // from its trail byte the walk sees one byte
      {"\x81"
       "0",
       0, 1},  // a lead byte before a byte no trail can be
      {"\x81\x7F", 0, 1},
      {"\x81\xFF", 0, 1},
      {"\x81", 0, 1},  // cut off at the end
      {"a\x81\x40", 1, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(GbkCharacterLength(c.text, c.at), c.length) << c.at;
  // The conversion steps the same way: each broken byte becomes one replacement character.
  EXPECT_EQ(GbkToUtf8("\x81"
                      "0"),
            "\xEF\xBF\xBD"
            "0");
}

TEST(GbkCodec, TellsUtf8FromGbk) {
  EXPECT_TRUE(IsUtf8("ascii"));
  EXPECT_TRUE(IsUtf8("最佳"));
  EXPECT_FALSE(IsUtf8(Utf8ToGbk("最佳")));
  EXPECT_FALSE(IsUtf8("\xC0\x80"));      // overlong
  EXPECT_FALSE(IsUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(IsUtf8("\xE6\x9C"));      // cut off
}

TEST(GbkCodec, LiteralOperatorConvertsOnce) {
  const std::string& first = "年"_gbk;
  const std::string& second = "年"_gbk;
  EXPECT_EQ(first, "\xC4\xEA");
  EXPECT_EQ(&first, &second);
}

TEST(GbkCodec, Big5ToSimplifiedGbk) {
  TraditionalToSimplified converter;
  ASSERT_TRUE(converter.Available());
  // "臺灣資訊" in BIG5.
  const std::string big5 = "\xBB\x4F\xC6\x57\xB8\xEA\xB0\x54";
  EXPECT_EQ(GbkToUtf8(converter.Big5ToSimplifiedGbk(big5)), "台湾资讯");
}

TEST(TrimBlanks, Cases) {
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"  abc  ", "abc"},
      {"\xA1\xA1 abc\xA1\xA1", "abc"},
      {"\tabc\r\n", "\tabc\r\n"},
      {"   ", ""},
      {"", ""},
      // The last two bytes A1 A1 here are the trail of one character and the lead of the next
      // half, not a full-width blank on a character boundary.
      {"\xB0\xA1\xA1", "\xB0\xA1\xA1"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimBlanks(c.input), c.expected) << c.input;
}

// Found by fuzzing: a zero byte survived into a file name, where the system would cut it short.
TEST(FileNameFromGbk, HoldsNoZeroBytes) {
  EXPECT_EQ(FileNameFromGbk(std::string("pxloc\t\0\0\0", 9)), "pxloc\t");
  EXPECT_EQ(FileNameFromGbk("\xB0\xA1"), "\xE5\x95\x8A");
}

TEST(ReplaceZeroBytes, TurnsZerosIntoBlanks) {
  EXPECT_EQ(ReplaceZeroBytes(std::string("a\0b\0", 4)), "a b ");
}

}  // namespace
}  // namespace vendral::text
