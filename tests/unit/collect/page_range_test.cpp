/*
 * Tests CheckPageRange against a listing whose last page is 40. Each case pairs a first and a last
 * page text with the error expected, and accepted must be true exactly when that error is None.
 * One accepted range also has its parsed page numbers checked.
 */
#include "collect/page_range.h"

#include <gtest/gtest.h>

namespace vendral::collect {
namespace {

struct RangeCase {
  const char* first;
  const char* last;
  PageRangeError error;  // None when accepted
};

TEST(CheckPageRange, AcceptsAtMost36PagesBelowTheLastPage) {
  const PageRangeError ok = PageRangeError::None;
  const PageRangeError wrong = PageRangeError::OutsideListing;
  const PageRangeError tooWide = PageRangeError::TooWideOrReversed;
  // With 40 pages, 5-40 spans 36 pages and passes, while 1-37 spans 37 and is too wide, as is a
  // reversed range. A first page of 40, a last page of 41, and empty, non-numeric, zero or
  // negative texts fall outside the listing; a leading space is accepted.
  const RangeCase cases[] = {
      {"1", "36", ok},       {"5", "40", ok},     {"39", "40", ok},    {" 3", "3", ok},   {"1", "37", tooWide},
      {"20", "10", tooWide}, {"40", "40", wrong}, {"5", "41", wrong},  {"", "10", wrong}, {"1", "", wrong},
      {"abc", "10", wrong},  {"0", "10", wrong},  {"-3", "10", wrong},
  };
  for (const auto& c : cases) {
    const PageRangeCheck check = CheckPageRange(c.first, c.last, 40);
    EXPECT_EQ(check.error, c.error) << c.first << "-" << c.last;
    EXPECT_EQ(check.accepted, c.error == ok) << c.first << "-" << c.last;
  }
  const PageRangeCheck accepted = CheckPageRange("5", "40", 40);
  EXPECT_EQ(accepted.firstPage, 5);
  EXPECT_EQ(accepted.lastPage, 40);
}

}  // namespace
}  // namespace vendral::collect
