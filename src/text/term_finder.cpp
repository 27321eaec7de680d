#include "text/term_finder.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>

#include "text/gbk_codec.h"

namespace vendral::text {
namespace {

constexpr size_t kSymbols = 0x10000;

// GBK's row of full-width ASCII forms: 0xA3A1 "！" to 0xA3FE, in ASCII's order from "!" on. Two of
// its places hold other characters: 0xA3A4 is "￥" and 0xA3FE "￣", which stay themselves.
constexpr unsigned char kFullWidthLead = 0xA3;

std::uint16_t LowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint16_t>(c + 32) : c;
}

// One GBK character as one symbol: a single byte as itself (ASCII letters in lower case), a
// full-width ASCII form as its half-width character, any other pair as lead × 256 + trail. Pairs
// start at 0x8140, so the two never meet.
std::uint16_t SymbolAt(std::string_view text, size_t at, size_t length) {
  const auto first = static_cast<unsigned char>(text[at]);
  if (length == 2) {
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (first == kFullWidthLead && second >= 0xA1 && second <= 0xFD && second != 0xA4)
      return LowerAscii(static_cast<unsigned char>(second - 0x80));
    return static_cast<std::uint16_t>(first << 8 | second);
  }
  return LowerAscii(first);
}

bool IsWordSymbol(std::uint16_t symbol) {
  return (symbol >= 'a' && symbol <= 'z') || (symbol >= '0' && symbol <= '9');
}

}  // namespace

std::string TermFinder::MatchKey(std::string_view gbk) {
  std::string key;
  key.reserve(gbk.size());
  for (size_t i = 0; i < gbk.size();) {
    const size_t length = GbkCharacterLength(gbk, i);
    const std::uint16_t symbol = SymbolAt(gbk, i, length);
    if (symbol < 0x100) {
      key += static_cast<char>(symbol);
    } else {
      key += static_cast<char>(symbol >> 8);
      key += static_cast<char>(symbol & 0xFF);
    }
    i += length;
  }
  return key;
}

TermFinder::TermFinder(const std::vector<std::string>& terms, const std::vector<std::string>& innocentWords)
    : nodes_(1), rootNext_(kSymbols, 0) {
  for (const std::string& term : terms) Add(term, false);
  for (const std::string& word : innocentWords) Add(word, true);
  Link();
}

std::int32_t TermFinder::Child(std::int32_t node, std::uint16_t symbol) const {
  if (node == 0) return rootNext_[symbol] > 0 ? rootNext_[symbol] : -1;
  const auto& next = nodes_[static_cast<size_t>(node)].next;
  const auto at = std::lower_bound(next.begin(), next.end(), std::pair<std::uint16_t, std::int32_t>(symbol, 0),
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return at != next.end() && at->first == symbol ? at->second : -1;
}

void TermFinder::Add(std::string_view gbk, bool innocent) {
  if (gbk.empty()) return;
  std::int32_t node = 0;
  size_t characters = 0;
  std::uint16_t firstSymbol = 0;
  std::uint16_t lastSymbol = 0;
  for (size_t i = 0; i < gbk.size();) {
    const size_t length = GbkCharacterLength(gbk, i);
    const std::uint16_t symbol = SymbolAt(gbk, i, length);
    i += length;
    if (characters++ == 0) firstSymbol = symbol;
    lastSymbol = symbol;
    std::int32_t child = Child(node, symbol);
    if (child < 0) {
      child = static_cast<std::int32_t>(nodes_.size());
      nodes_.emplace_back();
      if (node == 0) {
        rootNext_[symbol] = child;
      } else {
        auto& next = nodes_[static_cast<size_t>(node)].next;
        next.insert(std::upper_bound(next.begin(), next.end(), std::pair<std::uint16_t, std::int32_t>(symbol, 0),
                                     [](const auto& a, const auto& b) { return a.first < b.first; }),
                    {symbol, child});
      }
    }
    node = child;
  }
  Node& end = nodes_[static_cast<size_t>(node)];
  if (end.output >= 0) {
    // A repeated term counts once; an innocent word that is also a term silences it.
    if (innocent) patterns_[static_cast<size_t>(end.output)].innocent = true;
    return;
  }
  end.output = static_cast<std::int32_t>(patterns_.size());
  patterns_.push_back(
      {characters, innocent, IsWordSymbol(firstSymbol), IsWordSymbol(lastSymbol), innocent ? 0 : terms_.size()});
  longest_ = std::max(longest_, characters);
  if (!innocent) terms_.emplace_back(gbk);
}

std::int32_t TermFinder::Step(std::int32_t node, std::uint16_t symbol) const {
  while (node != 0) {
    const std::int32_t child = Child(node, symbol);
    if (child >= 0) return child;
    node = nodes_[static_cast<size_t>(node)].fail;
  }
  return rootNext_[symbol];
}

void TermFinder::Link() {
  // Breadth first: a node's fail link points at a shallower node, whose links are already set.
  std::deque<std::int32_t> queue;
  for (size_t symbol = 0; symbol < kSymbols; ++symbol)
    if (rootNext_[symbol] > 0) queue.push_back(rootNext_[symbol]);
  while (!queue.empty()) {
    const std::int32_t node = queue.front();
    queue.pop_front();
    for (const auto& [symbol, child] : nodes_[static_cast<size_t>(node)].next) {
      const std::int32_t fail = Step(nodes_[static_cast<size_t>(node)].fail, symbol);
      Node& linked = nodes_[static_cast<size_t>(child)];
      linked.fail = fail;
      const Node& target = nodes_[static_cast<size_t>(fail)];
      linked.outputLink = target.output >= 0 ? fail : target.outputLink;
      queue.push_back(child);
    }
  }
}

std::vector<TermMatch> TermFinder::FindAll(std::string_view gbk) const {
  std::vector<TermMatch> found;
  if (terms_.empty()) return found;
  std::vector<std::pair<size_t, size_t>> innocent;  // start, end
  // The last characters read, enough for the longest pattern and the character before it: where
  // a match starts (its bytes may differ from the pattern's, full-width forms being two bytes) and
  // what stands before it.
  struct Seen {
    size_t start = 0;
    std::uint16_t symbol = 0;
  };
  const size_t window = longest_ + 1;
  std::vector<Seen> seen(window);
  size_t read = 0;  // characters read so far
  std::int32_t state = 0;
  for (size_t i = 0; i < gbk.size();) {
    const size_t length = GbkCharacterLength(gbk, i);
    const std::uint16_t symbol = SymbolAt(gbk, i, length);
    seen[read % window] = {i, symbol};
    ++read;
    state = Step(state, symbol);
    i += length;
    const Node& reached = nodes_[static_cast<size_t>(state)];
    for (std::int32_t node = reached.output >= 0 ? state : reached.outputLink; node >= 0;
         node = nodes_[static_cast<size_t>(node)].outputLink) {
      const Pattern& pattern = patterns_[static_cast<size_t>(nodes_[static_cast<size_t>(node)].output)];
      const size_t first = read - pattern.characters;  // the match's first character, counted from 0
      const size_t start = seen[first % window].start;
      if (pattern.innocent) {
        innocent.emplace_back(start, i);
        continue;
      }
      if (pattern.wordStart && first > 0 && IsWordSymbol(seen[(first - 1) % window].symbol)) continue;
      if (pattern.wordEnd && i < gbk.size() && IsWordSymbol(SymbolAt(gbk, i, GbkCharacterLength(gbk, i)))) continue;
      found.push_back({start, i - start, pattern.term});
    }
  }
  if (!innocent.empty()) {
    // A match inside an innocent word: among the words starting at or before it, the furthest end
    // reaches past the match's end. Sorted by start with that end carried along, one search a match.
    std::sort(innocent.begin(), innocent.end());
    for (size_t k = 1; k < innocent.size(); ++k)
      innocent[k].second = std::max(innocent[k].second, innocent[k - 1].second);
    std::erase_if(found, [&](const TermMatch& match) {
      const auto after = std::upper_bound(innocent.begin(), innocent.end(), std::pair(match.start, SIZE_MAX));
      return after != innocent.begin() && std::prev(after)->second >= match.start + match.length;
    });
  }
  std::sort(found.begin(), found.end(), [](const TermMatch& a, const TermMatch& b) {
    return a.start != b.start ? a.start < b.start : a.length < b.length;
  });
  return found;
}

}  // namespace vendral::text
