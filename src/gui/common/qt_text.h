#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "text/gbk_codec.h"

namespace vendral::gui {

// The core's texts are GBK bytes and its paths file-name bytes (UTF-8 here); the window's are
// QStrings. Every crossing goes through one of these.
inline QString FromGbk(std::string_view gbk) {
  return QString::fromStdString(text::GbkToUtf8(gbk));
}
inline std::string ToGbk(const QString& shown) {
  return text::Utf8ToGbk(shown.toStdString());
}
inline QString FromFileName(const std::string& bytes) {
  return QString::fromStdString(bytes);
}
inline std::string ToFileName(const QString& path) {
  return path.toStdString();
}

}  // namespace vendral::gui
