/*
 * Renders a catalogue category as the property tool's script answer. Each property yields one JSON
 * record, and each of its values yields another. The records are collected into two comma-joined
 * lists, wrapped in two script variable assignments, and the whole GBK text is converted to UTF-8.
 * Keys are written by hand in the order the tool expects, so any new field must be placed by hand
 * as well. An unknown id gets one fixed error object, assigned to both variables.
 */
#include "marketsim/property_tool.h"

#include "marketsim/json_text.h"
#include "marketsim/sim_random.h"
#include "text/gbk_codec.h"

namespace vendral::marketsim {
namespace {

const char* Bool(bool value) {
  return value ? "true" : "false";
}

// Seeds SimRandom with the category id, so the request id depends only on cid.
std::string RequestId(int64_t cid) {
  SimRandom random(static_cast<uint64_t>(cid));
  return random.Hex(12);
}

}  // namespace

std::string BuildPropertyToolAnswer(const Category& category) {
  const std::string cid = std::to_string(category.cid);
  std::string props;
  std::string values;
  for (const auto& property : category.properties) {
    // The separator goes before every record but the first; is_item_prop is written as the
    // negation of isSale, so each property reports exactly one of the two as true.
    if (!props.empty()) props += ",";
    props += std::string("{\"child_template\":\"\",\"is_color_prop\":") + Bool(property.isColour) +
             ",\"is_enum_prop\":" + Bool(property.isEnum) + ",\"is_input_prop\":" + Bool(property.isInput) +
             ",\"is_item_prop\":" + Bool(!property.isSale) + ",\"is_key_prop\":" + Bool(property.isKey) +
             ",\"is_sale_prop\":" + Bool(property.isSale) + ",\"multi\":" + Bool(property.multi) +
             ",\"must\":" + Bool(property.must) + ",\"name\":\"" + JsonEscape(property.name, true) +
             "\",\"parent_pid\":" + std::to_string(property.parentPid) +
             ",\"parent_vid\":" + std::to_string(property.parentVid) + ",\"pid\":" + std::to_string(property.pid) +
             ",\"sort_order\":" + std::to_string(property.sortOrder) + ",\"status\":\"normal\"}";
    // Escaped once per property and repeated as prop_name in each of that property's value
    // records.
    const std::string label = JsonEscape(property.ValueLabel(), true);
    for (const auto& value : property.values) {
      if (!values.empty()) values += ",";
      values += "{\"cid\":" + cid + ",\"name\":\"" + JsonEscape(value.name, true) + "\",\"name_alias\":\"" +
                JsonEscape(value.nameAlias, true) + "\",\"pid\":" + std::to_string(property.pid) + ",\"prop_name\":\"" +
                label + "\",\"sort_order\":" + std::to_string(value.sortOrder) +
                ",\"status\":\"normal\",\"vid\":" + std::to_string(value.vid) + "}";
    }
  }
  const std::string requestId = RequestId(category.cid);
  const std::string answer =
      "var props={\"itemprops_get_response\":{\"item_props\":{\"item_prop\":[" + props +
      "]},\"last_modified\":\"2015-07-26 16:17:12\",\"request_id\":\"" + requestId +
      "\"}};var propvalues={\"itempropvalues_get_response\":{\"last_modified\":\"2015-07-26 16:17:12\","
      "\"prop_values\":{\"prop_value\":[" +
      values + "]}}};";
  // The text is assembled in GBK, like the catalogue names, and converted as a whole, so the two
  // encodings are never mixed in one string.
  return text::GbkToUtf8(answer);
}

// Keeps only ASCII letters and digits of the requested id before echoing it, so the echoed text
// needs no escaping inside the JSON string; for example, "12\"x" is shown as "12x", and an id with
// none of these characters shows as empty.
std::string BuildPropertyToolError(const std::string& cid) {
  std::string shown;
  for (char c : cid)
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) shown.push_back(c);
  const std::string error = "{\"error_response\":{\"code\":41,\"msg\":\"Invalid Arguments:cid\",\"sub_msg\":\"cid " +
                            shown + " not found\"}}";
  // The same error object is assigned to both variables, so a reader of either one finds code 41.
  return "var props=" + error + ";var propvalues=" + error + ";";
}

}  // namespace vendral::marketsim
