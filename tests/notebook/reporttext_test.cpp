// The lab report's words: the students' curve fitted by hand beside the
// least-squares fit with both RMS figures over the same readings, the
// readings left out by hand named by their rows, the fitted equation, the
// mass's difference as the results word it, and the title a printed PDF
// carries. The PDFs are read back with poppler's pdftotext and pdfinfo.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/fit.h"
#include "analysis/sheetnotes.h"
#include "analysis/sheetrows.h"
#include "notebook/fittext.h"
#include "notebook/report.h"
#include "tests/notebook/skysheet.h"
#include "tests/support/workingfolder.h"

namespace {

// A tool's standard output (popen: a plain fork and wait, which memcheck
// follows without complaint).
QString RunTool(const QString& program, const QStringList& arguments) {
  std::string command = program.toStdString();
  for (const QString& argument : arguments) command += " '" + argument.toStdString() + "'";
  command += " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return QString::fromStdString(out);
}

QString PdfText(const QString& pdf) { return RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}); }

// pdftotext breaks a paragraph into lines; the words joined by single blanks.
QString Joined(const QString& text) { return text.simplified(); }

class ReportText : public ::testing::Test {
 protected:
  QString Write(const analysis::Sheet& sheet) {
    QString error;
    const analysis::FitReport fit = analysis::FitSheet(sheet);
    EXPECT_TRUE(notebook::WriteReportPdf(pdf_, sheet, fit, &error)) << error.toStdString();
    return Joined(PdfText(pdf_));
  }
  testsupport::TempFolder folder_;
  QString pdf_ = QString::fromStdString(folder_.PathOf("report.pdf"));
};

TEST_F(ReportText, APrintedReportHadNoTitle) {
  const analysis::Sheet sheet = notebooktest::MonthSheet();
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf_);
    notebook::PrintReport(&printer, sheet, analysis::FitSheet(sheet));
  }
  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf_});
  QString title;
  for (const QString& line : info.split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Title:"))) title = line.mid(6).trimmed();
  EXPECT_EQ(title, QStringLiteral("The Moons of Jupiter: Lab Report")) << info.toStdString();
}

TEST_F(ReportText, TheHandFitStandsBesideTheLeastSquaresFitWithBothRms) {
  analysis::Sheet sheet = notebooktest::SkySheet(analysis::Instant{1993, 1, 1, 0, 0, 0.0}, 6.0, 120);
  // One swapped reading, which the fit leaves out.
  std::size_t swapped = 10;
  while (sheet.rows[swapped].moons[0].kind != analysis::MoonCell::Kind::Number ||
         sheet.rows[swapped].moons[1].kind != analysis::MoonCell::Kind::Number)
    ++swapped;
  std::swap(sheet.rows[swapped].moons[0], sheet.rows[swapped].moons[1]);
  const analysis::FitReport fit = analysis::FitSheet(sheet);
  const analysis::MoonFit& io = fit.moons[0];
  ASSERT_EQ(io.outlierLines.size(), 1u);
  // The students' curve a little off the fit's.
  analysis::WaveParams mine = io.seenWave;
  mine.periodDays *= 1.0005;
  mine.amplitudeDiameters = 2.9;
  const std::string note = analysis::FormatHandFitNote({analysis::Moon::Io, mine});
  sheet.notes.push_back(note);
  analysis::NumberWrittenLines(sheet.notes, sheet.rows);
  const analysis::WaveParams kept = analysis::ParseHandFitNote(note)->wave;

  // Its rms over the readings the fit uses, by the students' own model.
  const analysis::FitReport refit = analysis::FitSheet(sheet);
  double sum = 0;
  int n = 0;
  for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
    const analysis::MoonCell& cell = sheet.rows[i].moons[0];
    if (cell.kind != analysis::MoonCell::Kind::Number || i == swapped) continue;
    const double t = analysis::InstantJd(sheet.rows[i].instant);
    const double x = kept.amplitudeDiameters * std::sin(2 * M_PI * (t - kept.t0Jd) / kept.periodDays) +
                     kept.offsetDiameters;
    sum += (cell.diameters - x) * (cell.diameters - x);
    ++n;
  }
  ASSERT_EQ(n, refit.moons[0].points);
  const QString text = Write(sheet);
  const QString expected = QStringLiteral("RMS residual %1 diameters over %2 readings, the least-squares fit's %3 over %2.")
                               .arg(std::sqrt(sum / n), 0, 'f', 3)
                               .arg(n)
                               .arg(refit.moons[0].rmsDiameters, 0, 'f', 3);
  EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Fitted by hand: x(t) = 2.900 sin(2π (t − T0)/%1 d)")
                                .arg(kept.periodDays, 0, 'f', 5)))
      << text.toStdString();
  // Every fitted moon's equation, with what τ and g are.
  EXPECT_EQ(text.count(QStringLiteral("Least-squares fit: x(t) = ")), 4) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("τ the instant t less the light time")));
  EXPECT_TRUE(text.contains(QStringLiteral("1 left out by the fit (row %1)").arg(swapped + 1))) << text.toStdString();
}

TEST_F(ReportText, ReadingsLeftOutByHandAreNamedByRowAndMarked) {
  analysis::Sheet sheet = notebooktest::MonthSheet();
  std::size_t row = 14;
  while (sheet.rows[row].moons[2].kind != analysis::MoonCell::Kind::Number) ++row;
  sheet.notes.push_back(analysis::FormatLeftOutNote({sheet.rows[row].instant, analysis::Moon::Ganymede}));
  analysis::NumberWrittenLines(sheet.notes, sheet.rows);
  const analysis::FitReport fit = analysis::FitSheet(sheet);
  ASSERT_EQ(fit.moons[2].leftOutByHandLines.size(), 1u);
  const QString text = Write(sheet);
  EXPECT_TRUE(text.contains(QStringLiteral("1 left out by hand (row %1)").arg(row + 1))) << text.toStdString();
  const QString cell = QString::fromStdString(analysis::FormatMoonCell(sheet.rows[row].moons[2])) + QChar(0x2020);
  EXPECT_EQ(text.count(cell), 1) << cell.toStdString();
  EXPECT_EQ(text.count(QChar(0x2020)), 2) << "no other reading marked (one in the table's heading)";
}

TEST_F(ReportText, TheMassDifferenceReadsAsInTheResults) {
  const analysis::Sheet sheet = notebooktest::SkySheet(analysis::Instant{1993, 1, 1, 0, 0, 0.0}, 6.0, 120);
  const analysis::FitReport fit = analysis::FitSheet(sheet);
  ASSERT_TRUE(fit.hasMass);
  const QString text = Write(sheet);
  EXPECT_TRUE(text.contains(QStringLiteral("difference %1.").arg(notebook::MassDifferenceText(fit.massSolar))))
      << text.toStdString();
  // Signed, to a hundredth of a per cent.
  const QString difference = notebook::MassDifferenceText(fit.massSolar);
  EXPECT_TRUE(difference.startsWith(QLatin1Char('+')) || difference.startsWith(QChar(0x2212))) << difference.toStdString();
  EXPECT_TRUE(difference.endsWith(QStringLiteral(" %")));
  EXPECT_EQ(difference.size() - difference.indexOf(QLatin1Char('.')), 5) << difference.toStdString();
}

}  // namespace
