#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vendral::text {

// One place a term stands in a text: byte offset and length in the text, and the term's index.
struct TermMatch {
  size_t start = 0;
  size_t length = 0;
  size_t term = 0;

  bool operator==(const TermMatch&) const = default;
};

// Finds many GBK terms in one pass over a text (an Aho–Corasick automaton over GBK characters), so
// the time grows with the text, not with the number of terms. Matches start and end on character
// boundaries: a term's bytes that begin at the trail byte of a character are no match. ASCII letters
// match either case, and the full-width forms of ASCII characters ("ＴＯＰ１") match their
// half-width ones. A term that starts or ends with an ASCII letter or digit is a word there: it
// matches only where the neighbouring character is no letter or digit ("TOP1" in "TOP1榜单", not in
// "TOP10" or "Laptop15"). Built once, then read-only: one finder may be shared between threads.
class TermFinder {
 public:
  TermFinder() = default;
  // `terms` are looked for; an occurrence that lies wholly inside one of the `innocentWords` ("万能"
  // inside "万能表") is not reported. Empty and repeated terms are dropped.
  explicit TermFinder(const std::vector<std::string>& terms, const std::vector<std::string>& innocentWords = {});

  // Every occurrence of every term, overlapping ones included, by start then length.
  std::vector<TermMatch> FindAll(std::string_view gbk) const;

  // The terms as given (GBK), indexed as TermMatch::term counts them.
  const std::vector<std::string>& Terms() const { return terms_; }
  bool Empty() const { return terms_.empty(); }

  // The form two texts are compared in: ASCII letters in lower case, full-width ASCII forms as
  // their half-width characters. Two terms with the same key are one term.
  static std::string MatchKey(std::string_view gbk);

 private:
  struct Node {
    std::vector<std::pair<std::uint16_t, std::int32_t>> next;  // by symbol, sorted
    std::int32_t fail = 0;
    std::int32_t output = -1;      // pattern ending here, or -1
    std::int32_t outputLink = -1;  // the nearest node along the fail links with an output
  };
  struct Pattern {
    size_t characters = 0;
    bool innocent = false;
    bool wordStart = false;  // begins with an ASCII letter or digit
    bool wordEnd = false;    // ends with one
    size_t term = 0;         // index in terms_ (terms only)
  };

  void Add(std::string_view gbk, bool innocent);
  void Link();
  std::int32_t Step(std::int32_t node, std::uint16_t symbol) const;
  std::int32_t Child(std::int32_t node, std::uint16_t symbol) const;

  std::vector<std::string> terms_;
  std::vector<Pattern> patterns_;
  std::vector<Node> nodes_;
  std::vector<std::int32_t> rootNext_;  // the root's children by symbol: most steps start there
  size_t longest_ = 0;                  // the most characters of any pattern
};

}  // namespace vendral::text
