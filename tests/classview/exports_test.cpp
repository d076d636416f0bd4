// taldris-class's exports and arguments, run as a program with no display
// of any kind: the CSV, the PDF read back by poppler's pdftotext, the exit
// codes, --help and --version.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "classview/classcsv.h"
#include "classview/classfolder.h"
#include "tests/classview/classfixture.h"

namespace classtest {
namespace {

// Runs the class program as a child process and judges it from outside, by exit code, output
// streams and the files it leaves. Start() launches any program without display variables, Class()
// uses it for the program under test, and PdfText() and PdfPages() use it for the poppler tools
// that read the report back. An exit code of -1 stands for a run that did not start, did not
// finish in time or crashed, so it matches no code the tests expect.
struct ProcessRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// A program started with no display and no platform chosen.
ProcessRun Start(const QString& program, const QStringList& arguments) {
  // This is a copy, so the variables removed below vanish for the child only and the test's own
  // environment is untouched.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
    env.remove(QString::fromLatin1(name));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  ProcessRun run;
  // False means the program did not start or was still running after 60 seconds; the caller then
  // gets -1 and empty texts. The QProcess destructor kills a child that is still running.
  if (!process.waitForFinished(60000)) return run;
  // After a crash exitCode() is not meaningful, so -1 is reported instead of a number that might
  // pass for success.
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

ProcessRun Class(const QStringList& arguments) { return Start(QStringLiteral(TALDRIS_CLASS_PROGRAM), arguments); }

// Pages count from 1, and first = 0 means the whole document. The final "-" makes pdftotext write
// to standard output, where Start() collects it.
QString PdfText(const QString& pdf, int first = 0, int last = 0) {
  QStringList args;
  if (first > 0) args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l") << QString::number(last);
  args << pdf << QStringLiteral("-");
  return Start(QStringLiteral("pdftotext"), args).out;
}

// Reads the count from pdfinfo's "Pages:" line: "Pages:   7" loses its first six characters, is
// trimmed and gives 7. Without such a line, as when pdfinfo fails to start, the result is 0.
int PdfPages(const QString& pdf) {
  const QString info = Start(QStringLiteral("pdfinfo"), {pdf}).out;
  for (const QString& line : info.split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  return 0;
}

using ExportsTest = ClassFixture;

TEST_F(ExportsTest, CsvAndReportAreWrittenWithoutADisplay) {
  // The output goes to a folder apart from the class's own, so the count of files further down
  // covers the exports alone.
  testsupport::TempFolder out;
  const QString csv = QString::fromStdString(out.PathOf("class.csv"));
  const QString pdf = QString::fromStdString(out.PathOf("class.pdf"));
  const ProcessRun run = Class({QStringLiteral("--csv"), csv, QStringLiteral("--export-report"), pdf, QFolder()});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // A script that runs the export sees nothing on standard error when all went well.
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

  classview::ClassFolder folderRead;
  ASSERT_TRUE(folderRead.open(QFolder()));
  // The expected text is made in this process from the same folder, so the program's CSV must
  // agree with it byte for byte.
  EXPECT_EQ(testsupport::ReadText(out.PathOf("class.csv")), classview::ClassCsv(folderRead.groups()));
  // Only what was asked for is left in the output folder (no temporary files).
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2);

  const QString text = PdfText(pdf);
  for (const char* name : {"Class Result", "The class table", "group-01.csv", "group-02.csv", "group-03.csv",
                           "group-04.csv", "group-05.csv", "Ada Quill", "Cem Ruiz, Dana Li", "Cy Dee"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
  // The result and the table, then one page a group, the skipped files last.
  const int pages = PdfPages(pdf);
  // One page for the result and table, five for the groups and one for the skipped files: seven in
  // all.
  ASSERT_EQ(pages, 1 + 5 + 1);
  // Group pages follow the order of the file names, page 2 holding group-01 and page 6 group-05,
  // hence p - 1.
  for (int p = 2; p <= 6; ++p) {
    const QString page = PdfText(pdf, p, p);
    EXPECT_TRUE(page.contains(QStringLiteral("group-0%1.csv").arg(p - 1))) << p;
  }
  const QString lastPage = PdfText(pdf, pages, pages);
  EXPECT_TRUE(lastPage.contains(QStringLiteral("notes.csv"))) << lastPage.toStdString();
  // A CSV file that is no sheet is listed as skipped, while a file of another type is not
  // mentioned.
  EXPECT_FALSE(lastPage.contains(QStringLiteral("readme.txt")));
  // The swapping group's page lists its suspects.
  bool swapperPage = false;
  for (int p = 2; p < pages; ++p) {
    const QString page = PdfText(pdf, p, p);
    if (page.contains(QStringLiteral("group-03.csv")) && page.contains(QStringLiteral("Suspect readings against the sky: 6")))
      swapperPage = page.contains(QStringLiteral("swapped?"));
  }
  EXPECT_TRUE(swapperPage);
}

TEST_F(ExportsTest, ExitCodesTellWhatWentWrong) {
  testsupport::TempFolder out;
  const QString csv = QString::fromStdString(out.PathOf("c.csv"));
  struct Case {
    QStringList args;
    int exitCode;
  } cases[] = {
      {{QStringLiteral("--csv"), csv, QFolder()}, 0},
      {{QStringLiteral("--csv"), csv, QFolder() + QStringLiteral("/no-such-folder")}, 2},
      {{QStringLiteral("--csv"), csv, QString::fromStdString(Path("group-01.csv"))}, 2},
      {{QStringLiteral("--csv"), csv}, 2},
      {{QStringLiteral("--csv")}, 2},
      {{QStringLiteral("--frobnicate"), QFolder()}, 2},
      {{QStringLiteral("--csv"), csv, QFolder(), QFolder()}, 2},
      // An output that cannot be written fails the run, as a bad argument.
      {{QStringLiteral("--csv"), QString::fromStdString(out.PathOf("missing/c.csv")), QFolder()}, 2},
      {{QStringLiteral("--export-report"), QString::fromStdString(out.PathOf("missing/c.pdf")), QFolder()}, 2},
  };
  for (const Case& c : cases) {
    const ProcessRun run = Class(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString() << "\n" << run.err.toStdString();
    // Any failure has to be explained on standard error, not only by its code.
    if (c.exitCode != 0) {
      EXPECT_FALSE(run.err.isEmpty()) << c.args.join(QLatin1Char(' ')).toStdString();
    }
  }
}

TEST_F(ExportsTest, ExportNamedAfterAGroupsSheetIsRefusedAndTheSheetKept) {
  // Read once before both runs, so each option is measured against the original bytes.
  const std::string before = testsupport::ReadText(Path("group-03.csv"));
  for (const char* option : {"--csv", "--export-report"}) {
    const ProcessRun run = Class({QString::fromLatin1(option), QString::fromStdString(Path("group-03.csv")), QFolder()});
    EXPECT_EQ(run.exitCode, 2) << option;
    EXPECT_TRUE(run.err.contains(QStringLiteral("group-03.csv"))) << run.err.toStdString();
    EXPECT_EQ(testsupport::ReadText(Path("group-03.csv")), before) << option;
  }
  // Beside the sheets, under a name of its own, the export is written (and skipped when the folder is read).
  const ProcessRun run = Class({QStringLiteral("--csv"), QString::fromStdString(Path("class.csv")), QFolder()});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  classview::ClassFolder again;
  ASSERT_TRUE(again.open(QFolder()));
  // The export ends in .csv like a sheet, so reading the folder again must list it as skipped
  // instead of taking it for a group.
  EXPECT_TRUE(again.skipped().contains(QStringLiteral("class.csv")));
}

TEST(ClassProgram, HelpAndVersionNeedNoDisplay) {
  const ProcessRun help = Class({QStringLiteral("--help")});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* words : {"usage: taldris-class", "shared folder", "USB stick", "class table", "grading", "alias",
                            "no-mass", "--export-report"})
    EXPECT_TRUE(help.out.contains(QString::fromLatin1(words))) << words;
  // Lines of at most 79 characters fit an 80-column terminal without wrapping.
  for (const QString& line : help.out.split(QLatin1Char('\n'))) EXPECT_LE(line.size(), 79) << line.toStdString();
  const ProcessRun version = Class({QStringLiteral("--version")});
  EXPECT_EQ(version.exitCode, 0);
  // Only the leading "0." is fixed, so later 0.x versions pass unchanged.
  EXPECT_TRUE(version.out.startsWith(QStringLiteral("taldris-class 0."))) << version.out.toStdString();
}

}  // namespace
}  // namespace classtest
