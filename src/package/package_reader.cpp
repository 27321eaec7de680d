#include "package/package_reader.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::package {
namespace {

using namespace text::literals;

// Splits GBK text into records. The quote, the separators and the line breaks are all below 0x40,
// so none of them can be the second byte of a double-byte character and bytes may be scanned alone.
class RecordParser {
 public:
  RecordParser(std::string_view text, char separator) : text_(text), separator_(separator) {}

  std::optional<PackageRecord> Next() {
    while (at_ < text_.size()) {
      PackageRecord record;
      bool ended = false;
      while (!ended) {
        record.values.push_back(Value(record.brokenQuoting, ended));
      }
      const bool emptyLine = record.values.size() == 1 && record.values[0].empty() && !lastWasQuoted_;
      if (!emptyLine) return record;
    }
    return std::nullopt;
  }

 private:
  // One value; `ended` tells whether the record ended after it (a line break or the end of the text).
  std::string Value(bool& broken, bool& ended) {
    std::string value;
    lastWasQuoted_ = at_ < text_.size() && text_[at_] == '"';
    if (lastWasQuoted_) {
      ++at_;
      while (true) {
        const size_t quote = text_.find('"', at_);
        if (quote == std::string_view::npos) {
          value.append(text_.substr(at_));
          at_ = text_.size();
          broken = true;  // the quote was never closed
          ended = true;
          return value;
        }
        value.append(text_.substr(at_, quote - at_));
        at_ = quote + 1;
        if (at_ < text_.size() && text_[at_] == '"') {
          value += '"';
          ++at_;
          continue;
        }
        break;
      }
    }
    // Unquoted text, or what follows a closing quote up to the separator or the line end.
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == separator_) {
        ++at_;
        return value;
      }
      if (c == '\n' || (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')) {
        at_ += c == '\r' ? 2 : 1;
        ended = true;
        return value;
      }
      if (lastWasQuoted_ || c == '"') broken = true;
      value += c;
      ++at_;
    }
    ended = true;
    return value;
  }

  std::string_view text_;
  char separator_;
  size_t at_ = 0;
  bool lastWasQuoted_ = false;
};

// The 4.x names of the columns that have a 5.x key.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kVersion4Names = {{
    {"title", "宝贝名称"},
    {"price", "宝贝价格"},
    {"num", "宝贝数量"},
    {"description", "宝贝描述"},
    {"cateProps", "宝贝属性"},
    {"picture", "新图片"},
    {"skuProps", "销售属性组合"},
    {"propAlias", "销售属性别名"},
    {"num_id", "数字ID"},
}};

}  // namespace

std::optional<size_t> PackageTable::Column(std::string_view key) const {
  auto indexIn = [](const std::vector<std::string>& line, std::string_view wanted) -> std::optional<size_t> {
    const auto at = std::find(line.begin(), line.end(), wanted);
    if (at == line.end()) return std::nullopt;
    return static_cast<size_t>(at - line.begin());
  };
  if (layout != PackageLayout::Version4) return indexIn(keys, key);
  for (const auto& [fiveKey, name] : kVersion4Names) {
    if (fiveKey == key) return indexIn(names, text::Utf8ToGbk(name));
  }
  return std::nullopt;
}

std::optional<PackageTable> ReadPackage(std::string_view bytes) {
  PackageTable table;
  std::string text;
  char separator = ',';
  if (bytes.starts_with("\xFF\xFE")) {
    table.layout = PackageLayout::Version5Native;
    text = text::Utf16LeToGbk(bytes.substr(2));
    separator = '\t';
  } else {
    text = std::string(bytes);
  }
  RecordParser parser(text, separator);
  std::optional<PackageRecord> first = parser.Next();
  if (!first || first->values.empty()) return std::nullopt;
  const std::string& opening = first->values[0];
  if (table.layout == PackageLayout::Version5Native) {
    if (opening != "version 1.00" || first->values.size() != 1) return std::nullopt;
  } else if (opening == "version 1.00") {
    table.layout = PackageLayout::Version5;
  } else if (opening == "宝贝名称"_gbk) {
    table.layout = PackageLayout::Version4;
    table.names = std::move(first->values);
  } else {
    return std::nullopt;
  }
  if (table.layout != PackageLayout::Version4) {
    std::optional<PackageRecord> keys = parser.Next();
    std::optional<PackageRecord> names = parser.Next();
    if (!keys || !names) return std::nullopt;
    table.keys = std::move(keys->values);
    table.names = std::move(names->values);
  }
  while (std::optional<PackageRecord> record = parser.Next()) table.records.push_back(std::move(*record));
  return table;
}

}  // namespace vendral::package
