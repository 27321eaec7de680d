#pragma once

#include <QWidget>

#include "desktop/desktop_view.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vendral::gui {

// The "应用密钥" page of "配置": the keys in use (masked) with "删除", the paste box with each
// entry's check beside it, "添加" and "从文件导入…", the key address with "使用此地址", and the
// outcome of the last action. It lays the controls out and shows desktop::KeyPageFields; the main
// window binds them to desktop::KeyPage.
class KeyPageWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit KeyPageWidget(QWidget* parent = nullptr);

  void Show(const desktop::KeyPageFields& fields);
  // The row of the keys list the seller chose; -1 for none.
  int ChosenKey() const;
  bool Showing() const { return showing_; }

  QLabel* status;              // 密钥状态
  QLabel* file;                // 密钥文件
  QLabel* sourceNote;          // 密钥来源
  QListWidget* keyList;        // 密钥列表
  QLabel* addressInUse;        // 正在使用的密钥地址
  QPushButton* removeButton;   // 删除
  QPlainTextEdit* pasteBox;    // 粘贴密钥
  QListWidget* checks;         // 检查结果
  QPushButton* addButton;      // 添加
  QPushButton* importButton;   // 从文件导入…
  QLineEdit* addressBox;       // 密钥地址
  QPushButton* addressButton;  // 使用此地址
  QLabel* result;              // 操作结果

 private:
  bool showing_ = false;  // set while Show fills the controls
};

}  // namespace vendral::gui
