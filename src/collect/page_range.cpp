#include "collect/page_range.h"

#include "collect/listing_page.h"
#include "text/gbk_literal.h"

namespace vendral::collect {

using namespace text::literals;

const std::string& PageRangeTitle() { return "待列出宝贝数量太多！"_gbk; }

const std::string& PageRangeText() {
  return "一次性列出宝贝太多有可能引起淘宝锁定IP！请输入本次列出的宝贝的起始和结尾页码！建议间隔不超过35页！\r\n"_gbk;
}

PageRangeCheck CheckPageRange(const std::string& firstText, const std::string& lastText, int listingLastPage) {
  PageRangeCheck check;
  const int first = ReadNumber(firstText);
  const int last = ReadNumber(lastText);
  if (last > listingLastPage || first >= listingLastPage || first <= 0 || last <= 0) {
    check.errorText = "起始页或结束页输入有误！请修改！"_gbk;
    return check;
  }
  if (last - first > kPagesWithoutRange || last < first) {
    check.errorText = "超始页大于结束页或间隔大于35页！请修改！"_gbk;
    return check;
  }
  check.accepted = true;
  check.firstPage = first;
  check.lastPage = last;
  return check;
}

}  // namespace vendral::collect
