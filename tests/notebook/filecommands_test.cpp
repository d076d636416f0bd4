// The notebook window's file commands with readings not on disk: quitting,
// closing, New, Open and Open Recent ask "Save As…", "Discard" or "Cancel";
// the title's mark; Ctrl+S; the first start, whose names land in a new sheet;
// a sheet named on the command line that does not exist yet.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>

#include "tests/notebook/notebookfixture.h"

namespace notebooktest {
namespace {

using notebook::kIoColumn;

const std::string kSheet =
    "# names: Ann\n"
    "date,time_ut,io,europa,ganymede,callisto,sky,note\n"
    "2031-02-14,00:00,1.5,,,,,\n"
    "2031-02-15,00:00,2.0,,,,,\n";

// Answers the modal windows that come up, one step each, as a user would:
// each step gets the modal window and says whether it took it. What was
// shown is kept; whatever comes up beyond the steps is closed, so that a
// wrong window fails the test instead of waiting for ever.
class ModalAnswers : public QObject {
 public:
  using Step = std::function<bool(QWidget*)>;
  explicit ModalAnswers(std::deque<Step> steps) : steps_(std::move(steps)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start();
  }
  int shown() const { return shown_; }
  int unanswered() const { return static_cast<int>(steps_.size()); }
  const QStringList& seen() const { return seen_; }

 private:
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == last_) return;
    last_ = modal;
    ++shown_;
    seen_ << modal->objectName();
    if (!steps_.empty() && steps_.front()(modal)) {
      steps_.pop_front();
      return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
  }
  std::deque<Step> steps_;
  QTimer timer_;
  QWidget* last_ = nullptr;
  int shown_ = 0;
  QStringList seen_;
};

// A step that clicks the button of the box named "notOnDiskBox" with this text.
ModalAnswers::Step Click(const QString& text) {
  return [text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || box->objectName() != QStringLiteral("notOnDiskBox")) return false;
    for (QAbstractButton* button : box->buttons())
      if (button->text() == text) {
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        return true;
      }
    return false;
  };
}

// A step that names `path` in the Save As dialog.
ModalAnswers::Step SaveAsIn(const QString& path) {
  return [path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog || dialog->objectName() != QStringLiteral("saveAsDialog")) return false;
    // Accepted at once, as a click on Save does once the name is typed: the
    // dialog's own accept() waits for its folder's listing, which under load
    // may come after the test stops polling.
    dialog->selectFile(path);
    // Its folder still being listed: the name is typed again at the next poll.
    if (dialog->selectedFiles().value(0) != path) return false;
    QMetaObject::invokeMethod(dialog, [dialog] { static_cast<QDialog*>(dialog)->done(QDialog::Accepted); }, Qt::QueuedConnection);
    return true;
  };
}

class FileCommands : public NotebookTest {
 protected:
  // Readings typed after another program changed the file: the notebook
  // writes nothing more, so they are not on disk.
  void TypeAfterAConflict() {
    testsupport::WriteBytes(Path("group.csv"), kSheet);
    ASSERT_TRUE(Document()->open(QPath("group.csv")));
    testsupport::WriteBytes(Path("group.csv"), kSheet + "2031-02-16,00:00,9.0,,,,,\n");
    QTest::qWait(100);
    Model()->editCell(0, kIoColumn, QStringLiteral("1.75"));
    Model()->editCell(1, kIoColumn, QStringLiteral("2.25"));
    ASSERT_TRUE(Document()->writesStopped());
  }
  QAction* FileAction(const QString& text) const {
    for (QAction* menu : window_->menuBar()->actions())
      if (menu->menu())
        for (QAction* a : menu->menu()->actions())
          if (a->text().remove(u'&') == text) return a;
    ADD_FAILURE() << "no action " << text.toStdString();
    return nullptr;
  }
  QString Status() const { return window_->statusBar()->currentMessage(); }
};

TEST_F(FileCommands, QuitThrewAwayReadingsThatWereNotOnDisk) {
  TypeAfterAConflict();
  EXPECT_TRUE(window_->isWindowModified());
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("[*]")));
  {
    ModalAnswers answers({Click(QStringLiteral("Cancel"))});
    EXPECT_FALSE(window_->close());
    EXPECT_EQ(answers.shown(), 1);
    EXPECT_EQ(answers.unanswered(), 0) << answers.seen().join(u' ').toStdString();
    EXPECT_TRUE(window_->isVisible());
  }
  {
    // Ctrl+Q goes the same way.
    ModalAnswers answers({Click(QStringLiteral("Cancel"))});
    QAction* quit = FileAction(QStringLiteral("Quit"));
    ASSERT_TRUE(quit);
    EXPECT_TRUE(quit->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Q"))));
    quit->trigger();
    EXPECT_EQ(answers.unanswered(), 0);
    EXPECT_TRUE(window_->isVisible());
  }
  {
    ModalAnswers answers({Click(QStringLiteral("Discard"))});
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(answers.unanswered(), 0);
  }
}

TEST_F(FileCommands, QuitAfterAFailedWriteThrewAwayTheReadings) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk takes root";
  // A disk with no room left: the sheet stands, no new file fits beside it.
  const std::string disk = Path("disk");
  std::filesystem::create_directories(disk);
  if (std::system(("mount -t tmpfs -o size=16k tmpfs '" + disk + "'").c_str()) != 0)
    GTEST_SKIP() << "no tmpfs could be mounted here";
  struct Unmount {
    std::string at;
    ~Unmount() {
      if (std::system(("umount '" + at + "'").c_str()) != 0) ADD_FAILURE() << "could not unmount " << at;
    }
  } unmount{disk};
  testsupport::WriteBytes(disk + "/group.csv", kSheet);
  {
    // Fills what room is left (the write stops where the disk ends).
    std::ofstream filler(disk + "/filler", std::ios::binary);
    const std::string block(1024, 'x');
    for (int i = 0; i < 64 && filler; ++i) filler << block;
  }
  ASSERT_TRUE(Document()->open(QString::fromStdString(disk + "/group.csv")));
  Model()->editCell(0, kIoColumn, QStringLiteral("1.75"));
  EXPECT_EQ(testsupport::ReadText(disk + "/group.csv"), kSheet);
  EXPECT_FALSE(Document()->everythingOnDisk());
  EXPECT_TRUE(window_->isWindowModified());
  // The box that said the change was not saved, read and closed.
  auto* problem = window_->findChild<QMessageBox*>(QStringLiteral("problemBox"));
  ASSERT_TRUE(problem);
  problem->close();
  QCoreApplication::processEvents();
  {
    ModalAnswers answers({Click(QStringLiteral("Cancel"))});
    EXPECT_FALSE(window_->close());
    EXPECT_EQ(answers.unanswered(), 0) << answers.seen().join(u' ').toStdString();
  }
  ModalAnswers answers({Click(QStringLiteral("Discard"))});
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(answers.unanswered(), 0) << answers.seen().join(u' ').toStdString();
}

TEST_F(FileCommands, SaveAsFromTheQuestionKeepsTheReadingsElsewhere) {
  TypeAfterAConflict();
  ModalAnswers answers({Click(QStringLiteral("Save As…")), SaveAsIn(QPath("kept.csv"))});
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(answers.unanswered(), 0) << answers.seen().join(u' ').toStdString();
  const std::string kept = testsupport::ReadText(Path("kept.csv"));
  EXPECT_NE(kept.find("1.75"), std::string::npos) << kept;
  EXPECT_NE(kept.find("2.25"), std::string::npos) << kept;
}

TEST_F(FileCommands, NewOpenAndOpenRecentLeftReadingsThatWereNotOnDisk) {
  testsupport::WriteBytes(Path("other.csv"), kSheet);
  ASSERT_TRUE(Document()->open(QPath("other.csv")));
  TypeAfterAConflict();
  const QStringList recent = Document()->recentFiles();
  ASSERT_GE(recent.size(), 2);
  for (const QString& name : {QStringLiteral("New…"), QStringLiteral("Open…")}) {
    ModalAnswers answers({Click(QStringLiteral("Cancel"))});
    QAction* action = FileAction(name);
    ASSERT_TRUE(action);
    action->trigger();
    EXPECT_EQ(answers.shown(), 1) << name.toStdString() << ": " << answers.seen().join(u' ').toStdString();
    EXPECT_EQ(answers.unanswered(), 0) << name.toStdString();
    EXPECT_EQ(Document()->path(), QPath("group.csv"));
  }
  QMenu* recentMenu = nullptr;
  for (QMenu* menu : window_->findChildren<QMenu*>())
    if (menu->title().remove(u'&') == QStringLiteral("Open Recent")) recentMenu = menu;
  ASSERT_TRUE(recentMenu);
  QAction* other = nullptr;
  for (QAction* a : recentMenu->actions())
    if (a->toolTip() == QFileInfo(QPath("other.csv")).absoluteFilePath()) other = a;
  ASSERT_TRUE(other);
  {
    ModalAnswers answers({Click(QStringLiteral("Cancel"))});
    other->trigger();
    EXPECT_EQ(answers.unanswered(), 0);
    EXPECT_EQ(Document()->path(), QPath("group.csv"));
  }
  {
    ModalAnswers answers({Click(QStringLiteral("Discard"))});
    other->trigger();
    EXPECT_EQ(answers.unanswered(), 0);
    EXPECT_EQ(Document()->path(), QFileInfo(QPath("other.csv")).absoluteFilePath());
    EXPECT_FALSE(window_->isWindowModified());
  }
}

TEST_F(FileCommands, CtrlSGaveNoAnswer) {
  testsupport::WriteBytes(Path("group.csv"), kSheet);
  ASSERT_TRUE(Document()->open(QPath("group.csv")));
  SelectCell(0, kIoColumn);
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Status(), QStringLiteral("Every change is already saved in %1").arg(QPath("group.csv")));
  // With something not on disk it offers Save As.
  testsupport::WriteBytes(Path("group.csv"), kSheet + "2031-02-16,00:00,9.0,,,,,\n");
  QTest::qWait(100);
  Model()->editCell(0, kIoColumn, QStringLiteral("1.75"));
  ModalAnswers answers({SaveAsIn(QPath("kept.csv"))});
  SelectCell(0, kIoColumn);
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return answers.unanswered() == 0; }, 2000));
  EXPECT_EQ(answers.unanswered(), 0) << answers.seen().join(u' ').toStdString();
  EXPECT_NE(testsupport::ReadText(Path("kept.csv")).find("1.75"), std::string::npos);
}

TEST_F(FileCommands, TheTitleAlwaysHoldsTheProgramsName) {
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("Taldris Notebook")));
  testsupport::WriteBytes(Path("group.csv"), kSheet);
  ASSERT_TRUE(Document()->open(QPath("group.csv")));
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("Taldris Notebook")));
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("group.csv")));
  EXPECT_FALSE(window_->isWindowModified());
}

TEST_F(FileCommands, ASheetNamedOnTheCommandLineThatDoesNotExistIsCreatedOnlyWhenAsked) {
  {
    ModalAnswers answers({[](QWidget* modal) {
      if (modal->objectName() != QStringLiteral("createSheetBox")) return false;
      qobject_cast<QDialog*>(modal)->reject();
      return true;
    }});
    window_->openFromCommandLine(QPath("typo.csv"), false);
    EXPECT_EQ(answers.unanswered(), 0) << answers.seen().join(u' ').toStdString();
    EXPECT_FALSE(std::filesystem::exists(Path("typo.csv")));
    EXPECT_FALSE(Document()->isOpen());
  }
  {
    ModalAnswers answers({});
    window_->openFromCommandLine(QPath("new.csv"), true);
    EXPECT_EQ(answers.shown(), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("new.csv")));
    EXPECT_EQ(Document()->path(), QPath("new.csv"));
  }
}

// Needs a user whom the file's mode binds; the test list runs it as nobody.
TEST_F(FileCommands, AsAUserAReadOnlySheetsTitleAndRefusalSaidNothing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only file; run as a user";
  testsupport::WriteBytes(Path("group.csv"), kSheet);
  ASSERT_EQ(::chmod(Path("group.csv").c_str(), 0444), 0);
  ASSERT_TRUE(Document()->open(QPath("group.csv")));
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("(read-only)"))) << window_->windowTitle().toStdString();
  Model()->editCell(0, kIoColumn, QStringLiteral("1.75"));
  auto* box = window_->findChild<QMessageBox*>(QStringLiteral("readOnlyBox"));
  ASSERT_TRUE(box);
  bool offersSaveAs = false;
  for (QAbstractButton* button : box->buttons()) offersSaveAs |= button->text() == QStringLiteral("Save As…");
  EXPECT_TRUE(offersSaveAs);
  EXPECT_TRUE(box->text().contains(QStringLiteral("read-only"))) << box->text().toStdString();
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), kSheet);
  box->close();
}

// A first start: no sheet, the settings empty, the documents folder in the
// scratch folder.
class FirstStart : public NotebookTest {
 protected:
  void SetUp() override {
    oldHome_ = qgetenv("HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(QPath("home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QPath("home/.config")));
    std::filesystem::create_directories(Path("home"));
    StartWindow();
  }
  void TearDown() override {
    StopWindow();
    qputenv("HOME", oldHome_);
    if (oldConfig_.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig_);
  }
  QByteArray oldHome_, oldConfig_;
};

TEST_F(FirstStart, NamesTypedBeforeThereWasASheetWereLost) {
  auto* names = Find<QLineEdit>("namesEdit");
  ASSERT_TRUE(names);
  EXPECT_TRUE(names->hasFocus());
  EXPECT_FALSE(Document()->isOpen());
  const QString documents = QDir(QPath("home")).filePath(QStringLiteral("Documents"));
  const QString expected =
      notebook::SheetDocument::FirstSheetPath(documents, QDateTime::currentDateTimeUtc().date());
  Type(QStringLiteral("Ann Lee"));
  Press(Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Document()->isOpen(); }, 3000));
  EXPECT_EQ(Document()->path().toStdString(), expected.toStdString());
  EXPECT_NE(testsupport::ReadText(Document()->path().toStdString()).find("# names: Ann Lee"), std::string::npos);
  const QString status = window_->statusBar()->currentMessage();
  EXPECT_TRUE(status.contains(Document()->path())) << status.toStdString();
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("Taldris Notebook")));
  EXPECT_FALSE(window_->isWindowModified());
}

// Names, Tab, the table's number: the sheet the names started took the
// cursor into the readings table, so the number landed in a cell.
TEST_F(FirstStart, TableNumberTypedAfterTheNamesLandedInACell) {
  auto* names = Find<QLineEdit>("namesEdit");
  ASSERT_TRUE(names);
  Type(QStringLiteral("Ann Lee"));
  Press(Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Document()->isOpen(); }, 3000));
  QCoreApplication::processEvents();
  Type(QStringLiteral("7"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(Model()->tableNumber().toStdString(), "7");
  for (int c = 0; c < Model()->columnCount(); ++c)
    EXPECT_NE(Model()->data(Model()->index(0, c)).toString().toStdString(), "7") << "column " << c;
}

}  // namespace
}  // namespace notebooktest
