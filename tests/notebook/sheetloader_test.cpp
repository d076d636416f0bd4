// Opening a big sheet: its file is read and parsed by a worker while the
// window's events go on, with progress to the end; the sheet read equals
// the plain reader's and the document keeps the file's bytes; a Cancel (the
// loader's or its progress dialog's) leaves the sheet that was open before.
#include "notebook/sheetloader.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sheet.h"
#include "notebook/mainwindow.h"
#include "notebook/sheetdocument.h"
#include "notebook/sheetmodel.h"
#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

namespace notebooktest {
namespace {

// A sheet of `rows` readings an hour apart whose file is well over the size
// the worker takes (waves in place of the sky: only the size matters here).
analysis::Sheet BigSheet(int rows) {
  analysis::Sheet sheet;
  sheet.notes = {"# names: Big Group", "# table: 2"};
  for (int i = 0; i < rows; ++i) {
    analysis::Reading r;
    r.instant = analysis::Instant{2001 + i / 8760, 1, 1, 0, 0, 0.0};
    const int hours = i % 8760;
    r.instant.day = 1;
    r.instant.month = 1;
    // Day of the year and hour, within one non-leap year's first 365 days.
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int day = hours / 24;
    while (day >= kMonthDays[r.instant.month - 1]) day -= kMonthDays[r.instant.month++ - 1];
    r.instant.day = day + 1;
    r.instant.hour = hours % 24;
    for (int m = 0; m < 4; ++m)
      r.moons[static_cast<std::size_t>(m)] = {analysis::MoonCell::Kind::Number,
                                              std::round(300.0 * std::sin(0.1 * i + m)) / 100.0};
    sheet.rows.push_back(r);
  }
  return sheet;
}

constexpr int kBigRows = 40000;

class SheetLoaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { big_ = new std::string(analysis::SheetText(BigSheet(kBigRows))); }
  static void TearDownTestSuite() {
    delete big_;
    big_ = nullptr;
  }
  QString WriteBig(const std::string& name = "big.csv") {
    testsupport::WriteBytes(folder_.PathOf(name), *big_);
    return QString::fromStdString(folder_.PathOf(name));
  }
  QString WriteSmall(const std::string& name = "small.csv") {
    testsupport::WriteBytes(folder_.PathOf(name), analysis::SheetText(BigSheet(12)));
    return QString::fromStdString(folder_.PathOf(name));
  }

  static std::string* big_;
  testsupport::TempFolder folder_;
};
std::string* SheetLoaderTest::big_ = nullptr;

TEST_F(SheetLoaderTest, ABigFileIsReadByTheWorkerWithProgressToTheEndAndEqualsThePlainRead) {
  ASSERT_GE(static_cast<qint64>(big_->size()), notebook::SheetLoader::kWorkerBytes);
  const QString path = WriteBig();
  notebook::SheetLoader loader;
  QSignalSpy started(&loader, &notebook::SheetLoader::started);
  QSignalSpy finished(&loader, &notebook::SheetLoader::finished);
  std::vector<std::pair<qint64, qint64>> steps;
  QObject::connect(&loader, &notebook::SheetLoader::progress,
                   [&](qint64 done, qint64 total) { steps.emplace_back(done, total); });
  const std::optional<notebook::SheetLoader::Loaded> loaded = loader.load(path);
  ASSERT_TRUE(loaded.has_value());
  ASSERT_TRUE(loaded->read.sheet.has_value()) << loaded->read.error.Text();
  EXPECT_EQ(started.count(), 1);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_FALSE(loader.loading());
  const analysis::SheetReadResult plain = analysis::ReadSheetFile(path.toStdString());
  ASSERT_TRUE(plain.sheet.has_value());
  EXPECT_EQ(loaded->read.sheet->rows.size(), static_cast<std::size_t>(kBigRows));
  EXPECT_EQ(analysis::SheetText(*loaded->read.sheet), analysis::SheetText(*plain.sheet));
  EXPECT_EQ(loaded->bytes.toStdString(), *big_);
  // From nothing to the whole, never backwards.
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps.front().first, 0);
  EXPECT_EQ(steps.back().first, steps.back().second);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i].first, steps[i - 1].first);
}

TEST_F(SheetLoaderTest, ASmallFileIsReadAtOnceAndAFileThatIsNoSheetSaysWhy) {
  notebook::SheetLoader loader;
  QSignalSpy started(&loader, &notebook::SheetLoader::started);
  const std::optional<notebook::SheetLoader::Loaded> small = loader.load(WriteSmall());
  ASSERT_TRUE(small && small->read.sheet);
  EXPECT_EQ(small->read.sheet->rows.size(), 12u);
  EXPECT_EQ(started.count(), 0);
  // A big file that is not a sheet, and one that is not there.
  testsupport::WriteBytes(folder_.PathOf("notes.csv"), std::string(2 << 20, 'x'));
  const auto notes = loader.load(QString::fromStdString(folder_.PathOf("notes.csv")));
  ASSERT_TRUE(notes.has_value());
  EXPECT_FALSE(notes->read.sheet.has_value());
  EXPECT_FALSE(notes->read.error.Text().empty());
  const auto missing = loader.load(QString::fromStdString(folder_.PathOf("missing.csv")));
  ASSERT_TRUE(missing.has_value());
  EXPECT_FALSE(missing->read.sheet.has_value());
  EXPECT_NE(missing->read.error.Text().find("cannot open the file"), std::string::npos);
}

TEST_F(SheetLoaderTest, TheTolerantReadKeepsABigSheetWithACellThatDoesNotRead) {
  // Row 5's Io cell made unreadable.
  std::string text = *big_;
  std::size_t at = 0;
  for (int line = 0; line < 8; ++line) at = text.find('\n', at) + 1;  // two notes, the header, rows 1 to 5
  const std::size_t first = text.find(',', text.find(',', at) + 1) + 1;  // after the date and the time
  text.replace(first, text.find(',', first) - first, "2.5x");
  testsupport::WriteBytes(folder_.PathOf("bad.csv"), text);
  const QString path = QString::fromStdString(folder_.PathOf("bad.csv"));
  notebook::SheetLoader loader;
  const auto strict = loader.load(path);
  ASSERT_TRUE(strict.has_value());
  EXPECT_FALSE(strict->read.sheet.has_value());
  const auto tolerant = loader.load(path, analysis::ReadMode::Tolerant);
  ASSERT_TRUE(tolerant && tolerant->read.sheet) << (tolerant ? tolerant->read.error.Text() : "cancelled");
  EXPECT_EQ(tolerant->read.sheet->rows.size(), static_cast<std::size_t>(kBigRows));
  ASSERT_EQ(tolerant->read.sheet->refused.size(), 1u);
  EXPECT_EQ(tolerant->read.sheet->refused[0].row, 5);
  EXPECT_EQ(tolerant->bytes.toStdString(), text);
}

// The fault: opening a big sheet held up every event of the window until
// the whole file was read and parsed (the window froze).
TEST_F(SheetLoaderTest, OpeningABigSheetNoLongerHoldsUpTheWindowsEvents) {
  QSettings settings(QString::fromStdString(folder_.PathOf("notebook.ini")), QSettings::IniFormat);
  notebook::SheetDocument document(&settings);
  const QString path = WriteBig();
  bool eventRan = false, ranBeforeOpened = false;
  QObject::connect(&document, &notebook::SheetDocument::opened, [&] { ranBeforeOpened = eventRan; });
  QObject context;
  QMetaObject::invokeMethod(&context, [&] { eventRan = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(document.open(path)) << document.lastProblem().toStdString();
  EXPECT_TRUE(ranBeforeOpened) << "an event posted before the open waited for the whole file";
  EXPECT_EQ(document.model()->rowCount(), kBigRows);
}

TEST_F(SheetLoaderTest, CancelLeavesTheSheetOpenBeforeAndWritesNothing) {
  QSettings settings(QString::fromStdString(folder_.PathOf("notebook.ini")), QSettings::IniFormat);
  notebook::SheetDocument document(&settings);
  const QString small = WriteSmall();
  ASSERT_TRUE(document.open(small));
  const std::string smallBytes = testsupport::ReadText(small.toStdString());
  const QString big = WriteBig();
  QSignalSpy problems(&document, &notebook::SheetDocument::problem);
  QSignalSpy statuses(&document, &notebook::SheetDocument::status);
  QSignalSpy opened(&document, &notebook::SheetDocument::opened);
  const auto connection = QObject::connect(document.loader(), &notebook::SheetLoader::started, document.loader(),
                                           &notebook::SheetLoader::cancel);
  EXPECT_FALSE(document.open(big));
  QObject::disconnect(connection);
  EXPECT_EQ(document.path(), small);
  EXPECT_EQ(document.model()->rowCount(), 12);
  EXPECT_EQ(opened.count(), 0);
  EXPECT_EQ(problems.count(), 0);
  ASSERT_GE(statuses.count(), 1);
  EXPECT_TRUE(statuses.last().at(0).toString().contains(QStringLiteral("cancelled")));
  EXPECT_EQ(testsupport::ReadText(small.toStdString()), smallBytes);
  EXPECT_EQ(testsupport::ReadText(big.toStdString()), *big_);
  // Opened again without a Cancel, it opens.
  EXPECT_TRUE(document.open(big));
  EXPECT_EQ(document.model()->rowCount(), kBigRows);
}

TEST_F(SheetLoaderTest, TheWindowShowsTheProgressAndItsCancelKeepsTheSheetOpenBefore) {
  QSettings settings(QString::fromStdString(folder_.PathOf("notebook.ini")), QSettings::IniFormat);
  notebook::MainWindow window(&settings);
  window.show();
  notebook::SheetDocument* document = window.document();
  const QString small = WriteSmall();
  ASSERT_TRUE(document->open(small));
  bool dialogShown = false;
  // The student presses the dialog's Cancel as soon as it shows.
  QObject::connect(document->loader(), &notebook::SheetLoader::progress, &window, [&] {
    auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("openProgress"));
    if (!dialog || !dialog->isVisible() || dialogShown) return;
    dialogShown = true;
    EXPECT_TRUE(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  EXPECT_FALSE(document->open(WriteBig()));
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(document->path(), small);
  EXPECT_EQ(document->model()->rowCount(), 12);
  QTest::qWait(1);  // the dialog's deletion
  EXPECT_EQ(window.findChild<QProgressDialog*>(QStringLiteral("openProgress")), nullptr);
}

}  // namespace
}  // namespace notebooktest
