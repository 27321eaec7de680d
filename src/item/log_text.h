#pragma once

#include <string>

#include "text/gbk_literal.h"

namespace vendral::item {

// "线程：N", the worker's name in every line it logs.
inline std::string WorkerLabel(int workerIndex) {
  using namespace text::literals;
  return "线程："_gbk + std::to_string(workerIndex);
}

// "k/total", the item's place in the run.
inline std::string ItemOfTotal(int rowNumber, int totalItems) {
  return std::to_string(rowNumber) + "/" + std::to_string(totalItems);
}

}  // namespace vendral::item
