// Every written row is one CSV record with balanced quotes and the header's column count, whatever
// the marketplace put into the item's fields; the clean-up passes keep that.
#include <sstream>

#include "fuzz_support.h"
#include "package/csv_layout.h"
#include "run/row_cleanup.h"

using namespace vendral;

namespace {

// Counts the fields of the first record in `text` (commas outside quotes up to the first CR LF
// outside quotes); returns 0 when a quote is left open.
size_t RecordFields(const std::string& text, size_t& end) {
  bool quoted = false;
  size_t fields = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == ',') ++fields;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      end = i + 2;
      return fields;
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const package::PackageLayout version =
      data.ConsumeBool() ? package::PackageLayout::Version4 : package::PackageLayout::Version5;
  package::ItemRecord item;
  for (std::string* field :
       {&item.itemId, &item.title, &item.cid, &item.foodParams, &item.price, &item.num, &item.locationState,
        &item.locationCity, &item.cateProps, &item.inputPids, &item.inputValues, &item.propAlias, &item.skuProps,
        &item.subtitle, &item.wireless_desc, &item.picture})
    *field = data.ConsumeRandomLengthString(64);
  item.isMall = data.ConsumeBool();
  item.description = data.ConsumeRemainingBytesAsString();
  std::vector<std::string> rows = {package::BuildPackageRow(item, version, "mall.host")};
  run::GenerationSettings page;
  page.removePromotionTables = true;
  page.linkHandling = package::LinkHandling::Replace;
  page.replacementLink = "http://example.invalid/";
  run::CleanPackageRows(rows, true, page, [](const std::string&) {});

  std::ostringstream out;
  package::WritePackage(out, rows[0], version);
  const std::string file = out.str();
  const std::string header = package::PackageHeader(version);
  std::string headerLine = header.substr(header.rfind("\r\n", header.size() - 3) + 2);
  size_t end = 0;
  const size_t columns = RecordFields(headerLine, end);
  const std::string record = file.substr(header.size());
  const size_t fields = RecordFields(record, end);
  FUZZ_CHECK(fields == columns);
  FUZZ_CHECK(end == record.size());
  return 0;
}
