#pragma once

#include <string>
#include <string_view>

namespace vendral::text {

// The text a browser shows of GBK HTML: tags, comments and the contents of script and style
// elements removed (so attribute values such as picture addresses are gone), a line break where a
// tag starts a new line or cell, and &nbsp; &amp; &lt; &gt; &quot; and numeric character references
// ("&#26368;", "&#x6700;") read as the characters they name.
// Text split by inline tags ("最<b>好</b>") stays joined, as it reads on the page.
std::string VisibleHtmlText(std::string_view gbkHtml);

}  // namespace vendral::text
