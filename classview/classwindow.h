// The class view's main window: the class result over the class table, the
// folder's state in the status bar; a double click on a row opens that
// group's view. The window builds, binds and delegates: the folder and its
// groups are the ClassFolder's (classview/classfolder.h).
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <map>

class QSortFilterProxyModel;
class QSplitter;
class QTableView;

namespace classview {

class ClassFolder;
class ClassResultView;
class ClassTableModel;
class GroupWindow;

class ClassWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit ClassWindow(QWidget* parent = nullptr);
  ~ClassWindow() override;

  ClassFolder* folder() const { return folder_; }
  // Opens a class folder and follows its changes; false when it is not a folder.
  bool openFolder(const QString& path);

  // Opens (or raises) the group view of a file of the folder; null when the
  // file is not a sheet that reads.
  GroupWindow* openGroup(const QString& fileName);
  // Selects the row of a file in the table.
  void selectGroup(const QString& fileName);

  // The parts, for the tests.
  QTableView* table() const { return table_; }
  ClassTableModel* tableModel() const { return model_; }
  QSortFilterProxyModel* sortedModel() const { return sorted_; }
  ClassResultView* resultView() const { return result_; }

 private:
  void buildMenus();
  void refresh();
  void updateStatus();
  void groupChanged(int index);
  void chooseFolder();
  void exportCsv();
  void exportReport();
  // True (and the user told) when an export would overwrite a group's sheet.
  bool refuseGroupFile(const QString& path);
  void showHelp();

  ClassFolder* folder_;
  ClassTableModel* model_;
  QSortFilterProxyModel* sorted_;
  QTableView* table_;
  ClassResultView* result_;
  std::map<QString, QPointer<GroupWindow>> groupWindows_;
};

}  // namespace classview
