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

// One column: its value and whether it is enclosed in quotes.
struct Field {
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
std::string JoinFields(const std::vector<Field>& fields, size_t descriptionColumn, const RowForm& form = kCommaForm) {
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

constexpr std::array<std::string_view, 49> kVersion5Keys = {"title",
                                                            "cid",
                                                            "seller_cids",
                                                            "stuff_status",
                                                            "location_state",
                                                            "location_city",
                                                            "item_type",
                                                            "price",
                                                            "auction_increment",
                                                            "num",
                                                            "valid_thru",
                                                            "freight_payer",
                                                            "post_fee",
                                                            "ems_fee",
                                                            "express_fee",
                                                            "has_invoice",
                                                            "has_warranty",
                                                            "approve_status",
                                                            "has_showcase",
                                                            "list_time",
                                                            "description",
                                                            "cateProps",
                                                            "postage_id",
                                                            "has_discount",
                                                            "modified",
                                                            "upload_fail_msg",
                                                            "picture_status",
                                                            "auction_point",
                                                            "picture",
                                                            "video",
                                                            "skuProps",
                                                            "inputPids",
                                                            "inputValues",
                                                            "outer_id",
                                                            "propAlias",
                                                            "auto_fill",
                                                            "num_id",
                                                            "local_cid",
                                                            "navigation_type",
                                                            "user_name",
                                                            "syncStatus",
                                                            "is_lighting_consigment",
                                                            "is_xinpin",
                                                            "foodparame",
                                                            "features",
                                                            "item_size",
                                                            "item_weight",
                                                            "wireless_desc",
                                                            "subtitle"};

constexpr size_t kDescriptionColumn = 20;  // the same place in the 5.x and the native layout

// The 5.x values of an item, in the order of kVersion5Keys.
std::vector<Field> Version5Fields(const ItemRecord& item) {
  const bool q = true;
  const bool u = false;
  return {
      {item.title, q},
      {item.cid, u},
      {"", q},
      {"1", u},
      {item.locationState, q},
      {item.locationCity, q},
      {"1", u},
      {item.price, u},
      {"0", u},
      {item.num, u},
      {"7", u},
      {"0", u},
      {"", u},
      {"", u},
      {"", u},
      {"0", u},
      {"0", u},
      {"1", u},
      {"0", u},
      {"", q},
      {item.description, q},
      {item.cateProps, q},
      {"0", u},
      {"0", u},
      {"", q},
      {"200", u},
      {"", u},
      {"0", u},
      {item.picture, q},
      {"", q},
      {item.skuProps, q},
      {item.inputPids, q},
      {item.inputValues, q},
      {"", q},
      {item.propAlias, q},
      {"0", u},
      {item.itemId, u},
      {"0", u},
      {"2", u},
      {"", u},
      {"1", u},
      {"0", u},
      {"0", u},
      {item.foodParams, u},
      {"", q},
      {"", u},
      {"", u},
      {item.wireless_desc, q},
      {item.subtitle, q},
  };
}

// Where each native column takes its value from: the index of the same key among the 5.x columns,
// or none for the columns only the native layout has.
const std::array<std::optional<size_t>, kNativeColumnCount>& NativeSources() {
  static const auto sources = [] {
    std::array<std::optional<size_t>, kNativeColumnCount> found{};
    for (size_t i = 0; i < kNativeColumnCount; ++i) {
      const auto at = std::find(kVersion5Keys.begin(), kVersion5Keys.end(), NativeColumns()[i].key);
      if (at != kVersion5Keys.end()) found[i] = static_cast<size_t>(at - kVersion5Keys.begin());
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

}  // namespace

std::string PackageHeader(PackageLayout layout) {
  if (layout == PackageLayout::Version4) {
    return "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,运费承担,平邮,EMS,"
           "快递,"
           "付款方式,支付宝,发票,保修,自动重发,放入仓库,橱窗推荐,开始时间,心情故事,宝贝描述,宝贝图片,宝贝属性,团购价,"
           "最小团购件数,邮费模版ID,会员打折,修改时间,上传状态,图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,"
           "用户输入名-值对,商家编码,销售属性别名,代充类型,宝贝编号,数字ID,宝贝链接 \r\n"_gbk;
  }
  if (layout == PackageLayout::Version5Native) return NativeHeader();
  return "version 1.00" + std::string(47, ',') + "\r\n" +
         Joined(std::vector<std::string_view>(kVersion5Keys.begin(), kVersion5Keys.end()), ',') + "\r\n" +
         "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,运费承担,平邮,EMS,"
         "快递,发票,"
         "保修,放入仓库,橱窗推荐,开始时间,宝贝描述,宝贝属性,邮费模版ID,会员打折,修改时间,上传状态,图片状态,返点比例,"
         "新图片,"
         "视频,销售属性组合,用户输入ID串,用户输入名-值对,商家编码,销售属性别名,代充类型,数字ID,本地ID,宝贝分类,"
         "账户名称,"
         "宝贝状态,闪电发货,新品,食品专项,尺码库,物流体积,物流重量,无线详情,宝贝卖点\r\n"_gbk;
}

std::string BuildPackageRow(const ItemRecord& item, PackageLayout layout, std::string_view mallItemPageHost) {
  const bool q = true;
  const bool u = false;
  if (layout == PackageLayout::Version4) {
    const std::string alias = item.propAlias + ";";
    const std::string link = "http://" + std::string(mallItemPageHost) + "/item.htm?id=" + item.itemId + "&";
    return JoinFields(
        {
            {item.title, q},
            {item.cid, u},
            {"", q},
            {"0", u},
            {item.locationState, q},
            {item.locationCity, q},
            {"1", q},
            {item.price, u},
            {"0", u},
            {item.num, u},
            {"7", u},
            {"0", u},
            {"", u},
            {"", u},
            {"", u},
            {"", u},
            {"", u},
            {"0", u},
            {"0", u},
            {"1", u},
            {"0", u},
            {"1", u},
            {"", q},
            {"", u},
            {item.description, q},
            {"", u},
            {item.cateProps, q},
            {"", u},
            {"", u},
            {"0", u},
            {"0", u},
            {"", q},
            {"200", u},
            {"", u},
            {"0", u},
            {item.picture, q},
            {"", q},
            {item.skuProps, q},
            {item.inputPids, q},
            {item.inputValues, q},
            {"", q},
            {alias, q},
            {"0", u},
            {item.itemId, q},
            {item.itemId, u},
            {link, q},
        },
        24);
  }
  const std::vector<Field> version5 = Version5Fields(item);
  if (layout == PackageLayout::Version5) return JoinFields(version5, kDescriptionColumn);

  // The native row: the 5.x values under the same keys, quoted as the native form quotes its columns,
  // and the values of the columns only it has.
  std::array<std::string, kNativeColumnCount> extras;
  std::vector<Field> fields;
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
  return JoinFields(fields, kDescriptionColumn, kTabForm);
}

std::string NativeRecordRow(const std::vector<std::string>& values) {
  std::vector<Field> fields;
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
