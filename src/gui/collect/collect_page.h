#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vendral::gui {

class AddressBox;
class ItemListModel;

// The "采集" tab: the notice of missing application keys with its button, the address box with
// "添加到列表" and the login button `按钮3`, the package path with "更改", the ItemList with its
// count, and the list and run buttons. It holds layout only; the main window wires the commands.
class CollectPage final : public QWidget {
  Q_OBJECT

 public:
  CollectPage(ItemListModel& model, QWidget* parent = nullptr);

  QLabel* addressLabel;       // 透明标签1
  AddressBox* addressBox;     // 编辑框1
  QPushButton* addButton;     // 添加到列表
  QPushButton* loginButton;   // 按钮3
  QLineEdit* pathBox;         // 编辑框3
  QPushButton* pathButton;    // 添加到列表2 "更改"
  QTableView* listView;       // 超级列表框1
  QLabel* countLabel;         // 透明标签4
  QPushButton* deleteButton;  // 按钮6
  QPushButton* clearButton;   // 按钮7
  QPushButton* importButton;  // 添加到列表1
  QPushButton* exportButton;
  QPushButton* startButton;       // 开始
  QPushButton* pauseButton;       // 暂停按钮
  QPushButton* stopButton;        // 停止按钮
  QPushButton* completionButton;  // pms "复制结果", shown once a run has finished
  QFrame* keysNotice;             // 应用密钥提示: shown while there are too few application keys
  QLabel* keysNoticeText;
  QPushButton* keysButton;  // 设置应用密钥: opens the key page
};

}  // namespace vendral::gui
