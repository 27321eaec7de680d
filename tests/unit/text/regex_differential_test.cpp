// Runs the program's own patterns, and a few hostile ones, over generated GBK/ASCII texts through the
// facade and through a peer engine: Node's RegExp (flags g, i, m) for the script dialect, Perl
// (flags i, s) for the text dialect. Both sides must report the same matches and group texts.
//
// Peer protocol (one file in, one file out, hex-encoded UTF-8 so no escaping is needed):
//   in:  "P <hex pattern>" starts a pattern, each following "T <hex text>" is a text to search
//   out: per text "R" then one item per match, groups joined by ",", each "=<hex>" or "-" when the
//        group took no part; "E" when the peer could not compile the pattern.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "item/item_patterns.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/md5_text.h"
#include "text/regex_pattern.h"

namespace vendral::text {
namespace {

using namespace literals;
namespace fs = std::filesystem;

struct PatternCase {
  std::string pattern;  // GBK
  RegexPreset preset;
};

std::vector<PatternCase> ProgramPatterns() {
  const auto S = RegexPreset::Script;
  const auto T = RegexPreset::Text;
  return {
      // Shop and category listing templates: link and price patterns.
      {"<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n\\s*</a>", T},
      {"&yen;</s><strong>(.*?)</strong>\n", T},
      {"<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>", T},
      {"<span class=\"c-price\">(.*?)</span>", T},
      {"<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">", T},
      {"<strong>(.*?) " + "元"_gbk + "</strong>", T},
      {"<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>", T},
      {"<a class=item-name[\\s\\S]*?href=\".*?id=(.*?)\" .*?>(.*?)</a>", T},
      {"<span class=c-price>(.*?)</span>", T},
      {"<a class=\"permalink\" href=\"(.*?)\" target=\"_blank\">(.*?)</a>", T},
      {"<a class=permalink href=\"(.*?)\" target=_blank>(.*?)</a>", T},
      // Description clean-up and the item worker, as the program compiles them.
      {item::patterns::kLink, T},
      {item::patterns::kLinkTarget, T},
      {item::patterns::kPromotionTable, T},
      {item::patterns::kSizedImage, T},
      {item::patterns::kMobileProperty, S},
      {item::patterns::kStock, S},
      {item::patterns::kWirelessImage, S},
      {item::patterns::kDescriptionImage, S},
      {item::patterns::kBackgroundImage, S},
      {item::patterns::kMallSku, S},
      {item::patterns::kNonMallSku, S},
      {"name_alias\":\"" + "红色"_gbk + "\",\"pid\":(\\d*?),\"prop_name\":\"" + "颜色"_gbk +
           "\",\"sort_order\":.*?,\"status\":\".*?\",\"vid\"(:\\d*?)}",
       S},
      {"name\":\"" + "尺码"_gbk + "\",\"parent_pid\":\\d*?,\"parent_vid\":\\d*?,\"pid\":(\\d*?),", S},
      {"<li data-value=\"(.*?)\"(.*?)[>\"](" + "红色"_gbk + ")[<|\"]", S},
      {"<li data-value=\"(.*?)(\".*?|\".*?\\s<a.*?\\s.*?)<span>(" + "红色"_gbk + ")</span>", S},
      {"size\\(L\\)\\\\\\/x:(.*?);", S},  // an escaped property value as the worker builds it
      // Hostile: stray braces, empty matches, alternations, nested repeats, classes.
      {"a{", S},
      {"x{2,3}|}{", S},
      {"(a|ab)*c", S},
      {"\\d*", S},
      {"[\\s\\S]*?</b>", S},
      {"(x)?(y)?", T},
      {"[^<]+", T},
      {"(<[a-z]+)|(&[a-z]+;)", T},
      {"(", S},
  };
}

// Texts built from the literal pieces the patterns look for, mixed with noise: ASCII letters in
// either case, digits, line breaks, double-byte characters (some with an ASCII-letter trail byte).
class TextGenerator {
 public:
  explicit TextGenerator(uint32_t seed) : random_(seed) {}

  std::string Make() {
    static const std::vector<std::string> pieces = {
        "<a ",
        "class=",
        "\"item-name\"",
        "href=\"",
        "//item.taobao.com/item.htm?id=",
        "&",
        "id=",
        "\" ",
        "target=\"_blank\">",
        "</a>",
        "<span class=\"c-price\">",
        "</span>",
        "<strong>",
        " " + "元"_gbk,
        "</strong>",
        "&yen;</s>",
        "class=\"permalink\" style=\"\">",
        "<a title=\"",
        "\"  href=\"",
        "<TABLE",
        "<table>",
        "</TABLE>",
        "</table>",
        "<img size=750>//",
        "<IMG ",
        "src=\"\"http://",
        "\"\"",
        "background=\"\"http://",
        "{\"name\":\"",
        "\",\"value\":\"",
        "\"}",
        "\"stock\": \"",
        "\"",
        "<img>http://",
        "</img>",
        "\";",
        ";\":",
        "{",
        "}",
        "\"price\":\"",
        "\",\"priceCent\":",
        ",\"skuId\":",
        ",\"stock\":",
        "name_alias\":\"",
        "红色"_gbk,
        "\",\"pid\":",
        "\",\"prop_name\":\"",
        "颜色"_gbk,
        "\",\"sort_order\":",
        ",\"status\":\"",
        "\",\"vid\":",
        "name\":\"",
        "尺码"_gbk,
        "\",\"parent_pid\":",
        ",\"parent_vid\":",
        "<li data-value=\"",
        "<span>",
        "size(L)\\/x:",
        ";",
        "\r\n",
        "\n",
        " ",
        "  ",
        "a",
        "ab",
        "b",
        "c",
        "x",
        "y",
        "}{",
        "xx",
        "</b>",
        "<",
        ">",
        "1627207:28320",
        "12.50",
        "99",
    };
    static const std::vector<std::string> noise = {
        "中"_gbk, "文"_gbk, "标题"_gbk, "\xC1\x41", "\xB0\x61", "\xC4\x5A", "Q", "z", "7", "\t", "=", ":",
    };
    std::string text;
    const int count = Uniform(0, 40);
    for (int i = 0; i < count; ++i) {
      std::string piece = Uniform(0, 3) == 0 ? noise[Pick(noise.size())] : pieces[Pick(pieces.size())];
      if (Uniform(0, 4) == 0) piece = FlipAsciiCase(piece);
      text += piece;
    }
    return text;
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  size_t Pick(size_t size) { return static_cast<size_t>(Uniform(0, static_cast<int>(size) - 1)); }

  static std::string FlipAsciiCase(std::string piece) {
    for (size_t i = 0; i < piece.size(); ++i) {
      auto byte = static_cast<unsigned char>(piece[i]);
      if (byte >= 0x80) {
        ++i;  // leave both bytes of a double-byte character alone
      } else if (std::isalpha(byte)) {
        piece[i] = static_cast<char>(std::islower(byte) ? std::toupper(byte) : std::tolower(byte));
      }
    }
    return piece;
  }

  std::mt19937 random_;
};

std::string Hex(const std::string& bytes) {
  return HexText(bytes);
}

std::string OurLine(RegexPattern& regex, bool valid, const std::string& text) {
  if (!valid) return "E";
  std::string line = "R";
  const size_t count = regex.FindAll(text);
  for (size_t i = 1; i <= count; ++i) {
    line += ' ';
    for (size_t g = 0; g <= regex.GroupCount(); ++g) {
      if (g > 0) line += ',';
      line += '=' + Hex(GbkToUtf8(regex.GroupText(i, g)));
    }
  }
  return line;
}

bool PeerAvailable(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A peer reports a group that took no part as "-"; the facade gives the empty text for it.
std::string NormalisePeerLine(std::string line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '-' && i > 0 && (line[i - 1] == ' ' || line[i - 1] == ',')) {
      out += '=';
    } else {
      out += line[i];
    }
  }
  return out;
}

void RunDifferential(RegexPreset preset, const std::string& peerCommand, const std::string& peerScript) {
  const bool slow = std::getenv("VENDRAL_SLOW_TESTS") != nullptr;
  const int textsPerPattern = slow ? 3000 : 150;
  const fs::path scratch = fs::temp_directory_path() / ("vendral-regex-diff-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  std::ofstream job(scratch / "job.txt", std::ios::binary);
  std::vector<std::string> expectedLines;  // ours, in job order
  std::vector<std::string> labels;
  TextGenerator generator(20261216);
  for (const auto& pattern : ProgramPatterns()) {
    if (pattern.preset != preset) continue;
    RegexPattern regex;
    const bool valid = regex.Compile(pattern.pattern, preset);
    job << "P " << Hex(GbkToUtf8(pattern.pattern)) << "\n";
    for (int i = 0; i < textsPerPattern; ++i) {
      const std::string text = generator.Make();
      job << "T " << Hex(GbkToUtf8(text)) << "\n";
      expectedLines.push_back(OurLine(regex, valid, text));
      labels.push_back("pattern " + GbkToUtf8(pattern.pattern) + "\ntext " + GbkToUtf8(text));
    }
  }
  job.close();
  const std::string command =
      peerCommand + " " + peerScript + " " + (scratch / "job.txt").string() + " " + (scratch / "out.txt").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::istringstream peerOutput(ReadFile(scratch / "out.txt"));
  std::string peerLine;
  size_t index = 0;
  int differences = 0;
  while (std::getline(peerOutput, peerLine) && index < expectedLines.size()) {
    if (NormalisePeerLine(peerLine) != expectedLines[index] && ++differences <= 5) {
      ADD_FAILURE() << labels[index] << "\nours: " << expectedLines[index] << "\npeer: " << peerLine;
    }
    ++index;
  }
  EXPECT_EQ(index, expectedLines.size()) << "peer answered fewer texts";
  EXPECT_EQ(differences, 0);
  // Guard against a generator that stops producing texts the patterns find anything in.
  const auto withMatches = std::count_if(expectedLines.begin(), expectedLines.end(),
                                         [](const std::string& line) { return line.size() > 1; });
  EXPECT_GT(withMatches * 10, static_cast<long>(expectedLines.size())) << "too few texts with matches";
  fs::remove_all(scratch);
}

TEST(RegexDifferential, ScriptDialectAgreesWithNode) {
  if (!PeerAvailable("node --version")) GTEST_SKIP() << "node is not installed: no peer for the script dialect";
  RunDifferential(RegexPreset::Script, "node", std::string(VENDRAL_TEST_DATA_DIR) + "/regex_peers/script_peer.js");
}

TEST(RegexDifferential, TextDialectAgreesWithPerl) {
  if (!PeerAvailable("perl -MEncode -e 1")) GTEST_SKIP() << "perl is not installed: no peer for the text dialect";
  RunDifferential(RegexPreset::Text, "perl", std::string(VENDRAL_TEST_DATA_DIR) + "/regex_peers/text_peer.pl");
}

}  // namespace
}  // namespace vendral::text
