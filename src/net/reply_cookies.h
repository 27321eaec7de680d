#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vendral::net {

// A cookie as a reply line sets it: the name, and the data after the first "=" (value and attributes).
struct SetCookieLine {
  std::string name;
  std::string data;
};

// The header block's lines, split at CR LF.
std::vector<std::string_view> HeaderLines(std::string_view headerText);

// Page client form. `returned` is "a=1;b=2;" (the text before the first ";" of each Set-Cookie line,
// each followed by ";"); `toStore` holds every such line split into name and data.
struct PageReplyCookies {
  std::string returned;
  std::vector<SetCookieLine> toStore;
};
PageReplyCookies ReadPageReplyCookies(std::string_view headerText);

// GuardedFetch and ComRequest form: appends "name=value" of every "Set-Cookie" line (letter case
// kept) whose value is not empty and ends in ";", joined by "; ", to `cookies`. Nothing happens unless
// the block contains `trigger`.
void AppendReplyCookies(std::string_view headerText, std::string_view trigger, std::string& cookies);

// GuardedFetch's store form: every line containing "Set-Cookie" without its first 12 characters,
// split at the first "=".
std::vector<SetCookieLine> GuardedCookiesToStore(std::string_view headerText);

}  // namespace vendral::net
