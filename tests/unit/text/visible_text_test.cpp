#include "text/visible_text.h"

#include <gtest/gtest.h>

#include "text/gbk_codec.h"

namespace vendral::text {
namespace {

TEST(VisibleText, KeepsWhatThePageShows) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"<p>纯棉</p><p>T恤</p>", "\n纯棉\n\nT恤\n"},
      {"最<b>好</b>的", "最好的"},
      {"<img src=\"http://img.example/最好.jpg\" alt='a>b'>图", "图"},
      {"a<!-- 最好 -->b", "ab"},
      {"<script>var x = '<p>最好</p>';</script>正文<STYLE>.a{}</STYLE>", "正文"},
      {"a &lt; b&nbsp;&amp;&quot;", "a < b &\""},
      {"a < b", "a < b"},
      // "<" before a digit is text, not a tag: the words after it stay.
      {"满<3件 最好", "满<3件 最好"},
      // Numeric character references are the characters they name; the empty and the impossible
      // ones are nothing.
      {"&#26368;&#x597D;的 &#65;", "最好的 A"},
      {"&#0;x&#xD800;y&#1114112;", "xy"},
      {"&#;&#x;&#12", "&#;&#x;&#12"},
  };
  for (const auto& c : cases) EXPECT_EQ(GbkToUtf8(VisibleHtmlText(Utf8ToGbk(c.html))), c.text) << c.html;
}

}  // namespace
}  // namespace vendral::text
