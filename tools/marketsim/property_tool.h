#pragma once

#include <string>

#include "marketsim/catalogue.h"

namespace vendral::marketsim {

// The property tool's answer for a category (/apitools/ajax_props.do?act=props&cid=...): the raw
// script text "var props={...};var propvalues={...};" in UTF-8, with every record's keys in the
// platform's alphabetical order (a property: ..., name, parent_pid, parent_vid, pid, ...; a value:
// cid, name, name_alias, pid, prop_name, sort_order, status, vid) and "/" written as "\/".
std::string BuildPropertyToolAnswer(const Category& category);

// The answer for a category id the tool does not know (UTF-8).
std::string BuildPropertyToolError(const std::string& cid);

}  // namespace vendral::marketsim
