// The real taldris-notebook's command line, with no display at all: --help
// and --version answer and make no file; an unknown option is told with the
// usage and exit code 2; --export-report says nothing but its reason, and a
// report that cannot be written whole leaves the former one and exits 2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "analysis/sheet.h"
#include "tests/notebook/skysheet.h"
#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

namespace notebooktest {
namespace {

struct ToolRun {
  int exitCode = -1;  // -1: it did not exit by itself
  QString out;
  QString err;
};

// The notebook started in `folder` with no display of any kind and no
// platform chosen unless `platform` names one; through the shell when
// `limit` gives ulimit's words for it.
ToolRun Notebook(const std::filesystem::path& folder, const QStringList& arguments, const QString& platform = {},
             const QString& limit = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
    env.remove(QString::fromLatin1(name));
  if (!platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(folder.string()));
  if (limit.isEmpty()) {
    process.start(QStringLiteral(TALDRIS_EXPORT_PROGRAM), arguments);
  } else {
    // A file-size limit stands in for a full disk: every write past it
    // fails (EFBIG) once its signal is ignored.
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"),
                              QStringLiteral("trap '' XFSZ; ulimit %1; exec \"$0\" \"$@\"").arg(limit),
                              QStringLiteral(TALDRIS_EXPORT_PROGRAM)} +
                      arguments);
  }
  ToolRun run;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(NotebookCommandLine, HelpAndVersionWithoutADisplayAbortedOrMadeAFile) {
  for (const QString& platform : {QString(), QStringLiteral("offscreen")}) {
    testsupport::TempFolder folder;
    const ToolRun help = Notebook(folder.Path(), {QStringLiteral("--help")}, platform);
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("usage:"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--export-report")));
    const ToolRun version = Notebook(folder.Path(), {QStringLiteral("--version")}, platform);
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("taldris-notebook " TALDRIS_VERSION_TEXT)))
        << version.out.toStdString();
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
  }
}

TEST(NotebookCommandLine, AnUnknownOptionGivesTheUsageAndExitTwo) {
  testsupport::TempFolder folder;
  for (const QStringList& arguments : {QStringList{QStringLiteral("--frobnicate")},
                                       QStringList{QStringLiteral("-x"), QStringLiteral("sheet.csv")},
                                       QStringList{QStringLiteral("--new")},
                                       QStringList{QStringLiteral("a.csv"), QStringLiteral("b.csv")}}) {
    const ToolRun run = Notebook(folder.Path(), arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("usage:"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
  EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

class ExportReportSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteBytes(folder_.PathOf("month.csv"), analysis::SheetText(MonthSheet()));
    sheet_ = QString::fromStdString(folder_.PathOf("month.csv"));
    pdf_ = QString::fromStdString(folder_.PathOf("report.pdf"));
  }
  testsupport::TempFolder folder_;
  QString sheet_, pdf_;
};

TEST_F(ExportReportSafety, ExportReportPrintedTheOffscreenPlatformsSizeHintLines) {
  const ToolRun run = Notebook(folder_.Path(), {QStringLiteral("--export-report"), pdf_, sheet_});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains(QStringLiteral("propagateSizeHints"))) << run.err.toStdString();
  EXPECT_TRUE(run.err.trimmed().isEmpty()) << run.err.toStdString();
}

TEST_F(ExportReportSafety, AnUnwritableReportPathGaveNoReasonAndExitOne) {
  // A folder that is a file: no file can be made there.
  const QString path = sheet_ + QStringLiteral("/report.pdf");
  const ToolRun run = Notebook(folder_.Path(), {QStringLiteral("--export-report"), path, sheet_});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains(QStringLiteral("Not a directory"))) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains(QStringLiteral("QPainter"))) << run.err.toStdString();
}

TEST_F(ExportReportSafety, AReportOnAFullDiskWasBrokenAndReportedAsWritten) {
  ASSERT_EQ(Notebook(folder_.Path(), {QStringLiteral("--export-report"), pdf_, sheet_}).exitCode, 0);
  const std::string good = testsupport::ReadText(pdf_.toStdString());
  ASSERT_GT(good.size(), 24u * 1024u) << "the report must be larger than the room left";
  // 12 KiB left: the new report does not fit.
  const ToolRun run =
      Notebook(folder_.Path(), {QStringLiteral("--export-report"), pdf_, sheet_}, {}, QStringLiteral("-f 12"));
  EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("report.pdf"))) << run.err.toStdString();
  EXPECT_TRUE(testsupport::ReadText(pdf_.toStdString()) == good) << "the former report changed";
  // No temporary file stays behind.
  EXPECT_EQ(FilesIn(folder_.Path()), (std::vector<std::string>{"month.csv", "report.pdf"}));
  // Nor is a first report left broken.
  std::filesystem::remove(pdf_.toStdString());
  EXPECT_EQ(Notebook(folder_.Path(), {QStringLiteral("--export-report"), pdf_, sheet_}, {}, QStringLiteral("-f 12"))
                .exitCode,
            2);
  EXPECT_FALSE(std::filesystem::exists(pdf_.toStdString()));
}

// A small file system of its own, mounted for the test (root only) and
// removed again.
class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& at, std::size_t bytes) : at_(at) {
    std::filesystem::create_directories(at_);
    const std::string command = "mount -t tmpfs -o size=" + std::to_string(bytes) + " tmpfs '" + at_.string() + "'";
    mounted_ = std::system(command.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_ && std::system(("umount '" + at_.string() + "'").c_str()) != 0)
      ADD_FAILURE() << "the small disk at " << at_ << " could not be taken away";
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

TEST_F(ExportReportSafety, AReportOnAFullTmpfsWasBrokenAndReportedAsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk takes root";
  // The report's size, from a first one elsewhere.
  ASSERT_EQ(Notebook(folder_.Path(), {QStringLiteral("--export-report"), pdf_, sheet_}).exitCode, 0);
  const std::size_t report = std::filesystem::file_size(pdf_.toStdString());
  const std::size_t page = 4096;
  // Room for the sheet and one report and a half: a second one does not fit.
  const std::size_t room = ((std::filesystem::file_size(sheet_.toStdString()) + report * 3 / 2) / page + 2) * page;
  const std::filesystem::path disk = folder_.Path() / "disk";
  SmallDisk small(disk, room);
  if (!small.mounted()) GTEST_SKIP() << "no tmpfs could be mounted here";
  std::filesystem::copy_file(sheet_.toStdString(), disk / "month.csv");
  const QString sheet = QString::fromStdString((disk / "month.csv").string());
  const QString out = QString::fromStdString((disk / "report.pdf").string());
  ASSERT_EQ(Notebook(disk, {QStringLiteral("--export-report"), out, sheet}).exitCode, 0);
  const std::string good = testsupport::ReadText(out.toStdString());
  const ToolRun again = Notebook(disk, {QStringLiteral("--export-report"), out, sheet});
  EXPECT_EQ(again.exitCode, 2) << again.err.toStdString();
  EXPECT_FALSE(again.err.trimmed().isEmpty());
  EXPECT_TRUE(testsupport::ReadText(out.toStdString()) == good) << "the former report changed";
  EXPECT_EQ(FilesIn(disk), (std::vector<std::string>{"month.csv", "report.pdf"}));
}

}  // namespace
}  // namespace notebooktest
