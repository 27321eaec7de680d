#include "package/csv_layout.h"

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <vector>

#include "package/native_columns.h"
#include "text/file_store.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/replace_text.h"

namespace vendral::package {
namespace {

using namespace text::literals;

// One value of a row and whether it is enclosed in quotes.
struct RowValue {
  std::string_view value;
  bool quoted;
};

// Doubles every quote that is not already one of a doubled pair: the description's quotes were
// doubled when it was fetched, but a later pass may have brought in a lone one.
std::string DoubleLoneQuotes(std::string_view value) {
  std::string doubled;
  doubled.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    doubled += value[i];
    if (value[i] != '"') continue;
    if (i + 1 < value.size() && value[i + 1] == '"') {
      doubled += '"';
      ++i;
    } else {
      doubled += '"';
    }
  }
  return doubled;
}

// How a layout separates its values and ends its records.
struct RowForm {
  char separator;
  std::string_view lineEnd;
};

constexpr RowForm kCommaForm{',', "\r\n"};
constexpr RowForm kTabForm{'\t', "\n"};

// A value as it may stand in a row: the placeholder's own text never occurs inside it (it would turn
// into a quote when the file is written); an unquoted value holds no quote, separator or line break,
// which would end it early and shift every column after it. In the comma layouts a comma becomes a
// full-width one; the tab layout keeps commas, which do not end its values.
std::string SafeValue(std::string_view value, bool quoted, const RowForm& form) {
  // The asterisk of every "|*|" becomes a full-width one; overlapping runs such as "|*|*|" are
  // caught because the scan goes on from the pipe that closed the last one.
  std::string safe(value);
  for (size_t at = safe.find(kQuotePlaceholder); at != std::string::npos; at = safe.find(kQuotePlaceholder, at + 1))
    safe.replace(at + 1, 1, "＊"_gbk);
  if (quoted) return safe;
  std::string plain;
  for (const char c : safe) {
    if (c == '"' || c == '\r' || c == '\n' || (c == '\t' && form.separator == '\t')) continue;
    plain += c == ',' && form.separator == ',' ? "，"_gbk : std::string(1, c);
  }
  return plain;
}

// `descriptionColumn` holds a text whose quotes are already doubled; any other quoted value gets
// its quotes doubled here, so a quote in a subtitle or a title cannot end its field early.
std::string JoinFields(const std::vector<RowValue>& fields, size_t descriptionColumn,
                       const RowForm& form = kCommaForm) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += form.separator;
    std::string value = SafeValue(fields[i].value, fields[i].quoted, form);
    if (fields[i].quoted) {
      line += kQuotePlaceholder;
      if (i == descriptionColumn) {
        line += DoubleLoneQuotes(value);
      } else {
        text::ReplaceEvery(value, "\"", "\"\"");
        line += value;
      }
      line += kQuotePlaceholder;
    } else {
      line += value;
    }
  }
  line += form.lineEnd;
  return line;
}

// Where a column's value comes from: a fixed text, a field of the record, or one of the two values
// the 4.x layout makes from the record.
struct ValueSource {
  enum class Kind { Fixed, Record, AliasList, ItemLink };
  Kind kind;
  std::string_view fixed{};
  std::string ItemRecord::*field = nullptr;
};

constexpr ValueSource Fixed(std::string_view text) {
  return {ValueSource::Kind::Fixed, text};
}
constexpr ValueSource Field(std::string ItemRecord::*field) {
  return {ValueSource::Kind::Record, {}, field};
}
constexpr ValueSource kAliasList{ValueSource::Kind::AliasList};  // the aliases with a closing ";"
constexpr ValueSource kItemLink{ValueSource::Kind::ItemLink};    // the item's page on the mall's host

// One column of a layout: its key (the 5.x header's second line), its caption (UTF-8, converted
// when the header is made), its value and whether the value is enclosed in quotes.
struct Column {
  std::string_view key;
  std::string_view caption;
  ValueSource value;
  bool quoted;
};

// The 4.x columns: the header's caption, where the value comes from, whether it is quoted.
constexpr std::array<Column, 46> kVersion4Columns{{
    {"", "宝贝名称", Field(&ItemRecord::title), true},
    {"", "宝贝类目", Field(&ItemRecord::cid), false},
    {"", "店铺类目", Fixed(""), true},
    {"", "新旧程度", Fixed("0"), false},
    {"", "省", Field(&ItemRecord::locationState), true},
    {"", "城市", Field(&ItemRecord::locationCity), true},
    {"", "出售方式", Fixed("1"), true},
    {"", "宝贝价格", Field(&ItemRecord::price), false},
    {"", "加价幅度", Fixed("0"), false},
    {"", "宝贝数量", Field(&ItemRecord::num), false},
    {"", "有效期", Fixed("7"), false},
    {"", "运费承担", Fixed("0"), false},
    {"", "平邮", Fixed(""), false},
    {"", "EMS", Fixed(""), false},
    {"", "快递", Fixed(""), false},
    {"", "付款方式", Fixed(""), false},
    {"", "支付宝", Fixed(""), false},
    {"", "发票", Fixed("0"), false},
    {"", "保修", Fixed("0"), false},
    {"", "自动重发", Fixed("1"), false},
    {"", "放入仓库", Fixed("0"), false},
    {"", "橱窗推荐", Fixed("1"), false},
    {"", "开始时间", Fixed(""), true},
    {"", "心情故事", Fixed(""), false},
    {"", "宝贝描述", Field(&ItemRecord::description), true},
    {"", "宝贝图片", Fixed(""), false},
    {"", "宝贝属性", Field(&ItemRecord::cateProps), true},
    {"", "团购价", Fixed(""), false},
    {"", "最小团购件数", Fixed(""), false},
    {"", "邮费模版ID", Fixed("0"), false},
    {"", "会员打折", Fixed("0"), false},
    {"", "修改时间", Fixed(""), true},
    {"", "上传状态", Fixed("200"), false},
    {"", "图片状态", Fixed(""), false},
    {"", "返点比例", Fixed("0"), false},
    {"", "新图片", Field(&ItemRecord::picture), true},
    {"", "视频", Fixed(""), true},
    {"", "销售属性组合", Field(&ItemRecord::skuProps), true},
    {"", "用户输入ID串", Field(&ItemRecord::inputPids), true},
    {"", "用户输入名-值对", Field(&ItemRecord::inputValues), true},
    {"", "商家编码", Fixed(""), true},
    {"", "销售属性别名", kAliasList, true},
    {"", "代充类型", Fixed("0"), false},
    {"", "宝贝编号", Field(&ItemRecord::itemId), true},
    {"", "数字ID", Field(&ItemRecord::itemId), false},
    {"", "宝贝链接 ", kItemLink, true},
}};

// The 5.x columns: the key of the second header line, the caption of the third, the value, quoting.
constexpr std::array<Column, 49> kVersion5Columns{{
    {"title", "宝贝名称", Field(&ItemRecord::title), true},
    {"cid", "宝贝类目", Field(&ItemRecord::cid), false},
    {"seller_cids", "店铺类目", Fixed(""), true},
    {"stuff_status", "新旧程度", Fixed("1"), false},
    {"location_state", "省", Field(&ItemRecord::locationState), true},
    {"location_city", "城市", Field(&ItemRecord::locationCity), true},
    {"item_type", "出售方式", Fixed("1"), false},
    {"price", "宝贝价格", Field(&ItemRecord::price), false},
    {"auction_increment", "加价幅度", Fixed("0"), false},
    {"num", "宝贝数量", Field(&ItemRecord::num), false},
    {"valid_thru", "有效期", Fixed("7"), false},
    {"freight_payer", "运费承担", Fixed("0"), false},
    {"post_fee", "平邮", Fixed(""), false},
    {"ems_fee", "EMS", Fixed(""), false},
    {"express_fee", "快递", Fixed(""), false},
    {"has_invoice", "发票", Fixed("0"), false},
    {"has_warranty", "保修", Fixed("0"), false},
    {"approve_status", "放入仓库", Fixed("1"), false},
    {"has_showcase", "橱窗推荐", Fixed("0"), false},
    {"list_time", "开始时间", Fixed(""), true},
    {"description", "宝贝描述", Field(&ItemRecord::description), true},
    {"cateProps", "宝贝属性", Field(&ItemRecord::cateProps), true},
    {"postage_id", "邮费模版ID", Fixed("0"), false},
    {"has_discount", "会员打折", Fixed("0"), false},
    {"modified", "修改时间", Fixed(""), true},
    {"upload_fail_msg", "上传状态", Fixed("200"), false},
    {"picture_status", "图片状态", Fixed(""), false},
    {"auction_point", "返点比例", Fixed("0"), false},
    {"picture", "新图片", Field(&ItemRecord::picture), true},
    {"video", "视频", Fixed(""), true},
    {"skuProps", "销售属性组合", Field(&ItemRecord::skuProps), true},
    {"inputPids", "用户输入ID串", Field(&ItemRecord::inputPids), true},
    {"inputValues", "用户输入名-值对", Field(&ItemRecord::inputValues), true},
    {"outer_id", "商家编码", Fixed(""), true},
    {"propAlias", "销售属性别名", Field(&ItemRecord::propAlias), true},
    {"auto_fill", "代充类型", Fixed("0"), false},
    {"num_id", "数字ID", Field(&ItemRecord::itemId), false},
    {"local_cid", "本地ID", Fixed("0"), false},
    {"navigation_type", "宝贝分类", Fixed("2"), false},
    {"user_name", "账户名称", Fixed(""), false},
    {"syncStatus", "宝贝状态", Fixed("1"), false},
    {"is_lighting_consigment", "闪电发货", Fixed("0"), false},
    {"is_xinpin", "新品", Fixed("0"), false},
    {"foodparame", "食品专项", Field(&ItemRecord::foodParams), false},
    {"features", "尺码库", Fixed(""), true},
    {"item_size", "物流体积", Fixed(""), false},
    {"item_weight", "物流重量", Fixed(""), false},
    {"wireless_desc", "无线详情", Field(&ItemRecord::wireless_desc), true},
    {"subtitle", "宝贝卖点", Field(&ItemRecord::subtitle), true},
}};

// The values the 4.x layout makes from the record rather than copying a field.
struct MadeValues {
  std::string aliasList;
  std::string itemLink;
};

std::string_view ValueOf(const ValueSource& source, const ItemRecord& item, const MadeValues& made) {
  switch (source.kind) {
    case ValueSource::Kind::Record:
      return item.*source.field;
    case ValueSource::Kind::AliasList:
      return made.aliasList;
    case ValueSource::Kind::ItemLink:
      return made.itemLink;
    case ValueSource::Kind::Fixed:
      break;
  }
  return source.fixed;
}

// An item's values in the order of `columns`.
template <size_t N>
std::vector<RowValue> ValuesOf(const std::array<Column, N>& columns, const ItemRecord& item,
                               const MadeValues& made = {}) {
  std::vector<RowValue> values;
  values.reserve(N);
  for (const Column& column : columns) values.push_back({ValueOf(column.value, item, made), column.quoted});
  return values;
}

// The column holding the description, whose quotes are doubled when it is fetched.
template <size_t N>
constexpr size_t DescriptionColumn(const std::array<Column, N>& columns) {
  for (size_t i = 0; i < N; ++i) {
    if (columns[i].value.field == &ItemRecord::description) return i;
  }
  return std::string::npos;
}

size_t NativeDescriptionColumn() {
  static const size_t column = [] {
    for (size_t i = 0; i < kNativeColumnCount; ++i) {
      if (NativeColumns()[i].key == "description") return i;
    }
    return std::string::npos;
  }();
  return column;
}

// Where each native column takes its value from: the same key among the 5.x columns, or none for the
// columns only the native layout has.
const std::array<std::optional<size_t>, kNativeColumnCount>& NativeSources() {
  static const auto sources = [] {
    std::array<std::optional<size_t>, kNativeColumnCount> found{};
    for (size_t i = 0; i < kNativeColumnCount; ++i) {
      for (size_t k = 0; k < kVersion5Columns.size(); ++k) {
        if (kVersion5Columns[k].key == NativeColumns()[i].key) found[i] = k;
      }
    }
    return found;
  }();
  return sources;
}

template <typename Piece>
std::string Joined(const std::vector<Piece>& pieces, char separator) {
  std::string line;
  for (const auto& piece : pieces) {
    if (!line.empty()) line += separator;
    line += piece;
  }
  return line;
}

// Built once: the 67 names go through the system's converter.
const std::string& NativeHeader() {
  static const std::string header = [] {
    std::vector<std::string_view> keys;
    std::vector<std::string> names;
    for (const NativeColumn& column : NativeColumns()) {
      keys.push_back(column.key);
      names.push_back(text::Utf8ToGbk(column.name));
    }
    return "version 1.00\n" + Joined(keys, '\t') + "\n" + Joined(names, '\t') + "\n";
  }();
  return header;
}

// A layout's captions or keys as a header line, GBK, without its line end.
template <size_t N>
std::string Captions(const std::array<Column, N>& columns) {
  std::vector<std::string_view> captions;
  for (const Column& column : columns) captions.push_back(column.caption);
  return text::Utf8ToGbk(Joined(captions, ','));
}

template <size_t N>
std::string Keys(const std::array<Column, N>& columns) {
  std::vector<std::string_view> keys;
  for (const Column& column : columns) keys.push_back(column.key);
  return Joined(keys, ',');
}

}  // namespace

std::string PackageHeader(PackageLayout layout) {
  if (layout == PackageLayout::Version4) {
    static const std::string header = Captions(kVersion4Columns) + "\r\n";
    return header;
  }
  if (layout == PackageLayout::Version5Native) return NativeHeader();
  // The first line's count of commas is the one 淘宝助理 writes, one short of the columns.
  static const std::string header = "version 1.00" + std::string(47, ',') + "\r\n" + Keys(kVersion5Columns) + "\r\n" +
                                    Captions(kVersion5Columns) + "\r\n";
  return header;
}

std::string BuildPackageRow(const ItemRecord& item, PackageLayout layout, std::string_view mallItemPageHost) {
  if (layout == PackageLayout::Version4) {
    const MadeValues made{item.propAlias + ";",
                          "http://" + std::string(mallItemPageHost) + "/item.htm?id=" + item.itemId + "&"};
    return JoinFields(ValuesOf(kVersion4Columns, item, made), DescriptionColumn(kVersion4Columns));
  }
  const std::vector<RowValue> version5 = ValuesOf(kVersion5Columns, item);
  if (layout == PackageLayout::Version5) return JoinFields(version5, DescriptionColumn(kVersion5Columns));

  // The native row: the 5.x values under the same keys, quoted as the native form quotes its columns,
  // and the values of the columns only it has.
  std::array<std::string, kNativeColumnCount> extras;
  std::vector<RowValue> fields;
  fields.reserve(kNativeColumnCount);
  for (size_t i = 0; i < kNativeColumnCount; ++i) {
    const NativeColumn& column = NativeColumns()[i];
    if (const auto source = NativeSources()[i]) {
      fields.push_back({version5[*source].value, column.quoted});
    } else {
      extras[i] = NativeExtraValue(column.key, item);
      fields.push_back({extras[i], column.quoted});
    }
  }
  return JoinFields(fields, NativeDescriptionColumn(), kTabForm);
}

std::string NativeRecordRow(const std::vector<std::string>& values) {
  std::vector<RowValue> fields;
  for (size_t i = 0; i < values.size(); ++i) {
    fields.push_back({values[i], i < kNativeColumnCount && NativeColumns()[i].quoted});
  }
  return JoinFields(fields, std::string::npos, kTabForm);
}

namespace {

// The size of the pieces the package is handed on in: large enough that writing them costs few
// system calls, small enough that the package is never held whole a second time.
constexpr size_t kPieceSize = 64 * 1024;

// Appends GBK text with every placeholder turned into a quote, as it stands for the GBK layouts and
// converted to UTF-16LE for the native one. The text between two placeholders goes over as it
// stands, so the rows are never copied before they are converted.
void AppendFileText(std::string& out, std::string_view gbk, bool utf16) {
  const auto append = [&](std::string_view plain) {
    if (utf16) {
      text::AppendGbkAsUtf16Le(out, plain);
    } else {
      out += plain;
    }
  };
  for (size_t at = gbk.find(kQuotePlaceholder); at != std::string_view::npos; at = gbk.find(kQuotePlaceholder)) {
    append(gbk.substr(0, at));
    out.append(utf16 ? std::string_view("\"\0", 2) : std::string_view("\""));
    gbk.remove_prefix(at + kQuotePlaceholder.size());
  }
  append(gbk);
}

// The length of the next stretch of `rows` to convert: up to the first line end at or after
// kPieceSize, or all that is left. A line end is never part of a GBK character or a placeholder,
// so no character and no placeholder is cut in two.
size_t NextStretch(std::string_view rows) {
  if (rows.size() <= kPieceSize) return rows.size();
  const size_t lineEnd = rows.find('\n', kPieceSize - 1);
  return lineEnd == std::string_view::npos ? rows.size() : lineEnd + 1;
}

}  // namespace

void WritePackagePieces(std::span<const std::string_view> rows, PackageLayout layout, const text::WritePiece& write) {
  const bool utf16 = layout == PackageLayout::Version5Native;
  std::string piece;
  piece.reserve(2 * kPieceSize + 2);
  if (utf16) piece += "\xFF\xFE";
  AppendFileText(piece, PackageHeader(layout), utf16);
  for (std::string_view text : rows) {
    while (!text.empty()) {
      const size_t stretch = NextStretch(text);
      AppendFileText(piece, text.substr(0, stretch), utf16);
      text.remove_prefix(stretch);
      if (piece.size() >= kPieceSize) {
        if (!write(piece)) return;
        piece.clear();
      }
    }
  }
  if (!piece.empty()) write(piece);
}

std::string PackageBytes(std::string_view packageRows, PackageLayout layout) {
  std::string bytes;
  const size_t unitSize = layout == PackageLayout::Version5Native ? 2 : 1;  // never more units than GBK bytes
  bytes.reserve(2 + unitSize * (PackageHeader(layout).size() + packageRows.size()));
  WritePackagePieces({&packageRows, 1}, layout, [&bytes](std::string_view piece) {
    bytes += piece;
    return true;
  });
  return bytes;
}

bool WritePackage(std::ostream& out, std::string_view packageRows, PackageLayout layout) {
  WritePackagePieces({&packageRows, 1}, layout, [&out](std::string_view piece) {
    return static_cast<bool>(out.write(piece.data(), static_cast<std::streamsize>(piece.size())));
  });
  return static_cast<bool>(out);
}

std::string WritePackageFile(const std::string& path, std::string_view packageRows, PackageLayout layout) {
  // The file is replaced whole and reaches the disk before it carries the package's name.
  const auto error = text::DiskFileStore().ReplaceFileInPieces(path, [&](const text::WritePiece& write) {
    WritePackagePieces({&packageRows, 1}, layout, write);
  });
  return error ? "cannot write " + error->Describe() : std::string();
}

}  // namespace vendral::package
