// The notes that keep the students' own work in the sheet: their curve
// fitted by hand and the readings they left out by hand, read and written,
// and the fit leaving those readings out.
#include "analysis/sheetnotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "tests/analysis/answerkey.h"

namespace {

using analysis::FitReport;
using analysis::HandFitNote;
using analysis::Instant;
using analysis::LeftOutNote;
using analysis::Moon;
using analysis::MoonFit;
using analysis::Sheet;

// The variants fix how loosely a note may be typed: blanks, letter case and the order of the keys
// don't matter, numbers may carry a plus sign or an exponent, and a missing c reads as 0.
TEST(HandFitNote, ReadsTheNotesAsWrittenAndTheirVariants) {
  struct Case {
    const char* note;
    Moon moon;
    // Expected values in the order of the wave's amplitude, period, T0 and offset. The EUROPA note
    // gives its keys as t0, p, a, C, so a parser that went by position instead of by key would
    // fail there.
    double a, p, t0, c;
  };
  const Case cases[] = {
      {"# hand fit io: A=2.95 P=1.7691 T0=2462908.52 c=0.00", Moon::Io, 2.95, 1.7691, 2462908.52, 0.0},
      {"# hand fit callisto: A=13.1 P=16.75 T0=2451545.25", Moon::Callisto, 13.1, 16.75, 2451545.25, 0.0},
      {"  #Hand Fit  EUROPA :  t0=2450000.5   p=3.55 a=4.7 C=-0.05 ", Moon::Europa, 4.7, 3.55, 2450000.5, -0.05},
      {"# hand fit ganymede: A=+7.5 P=7.2 T0=2.4e6 c=1e-2", Moon::Ganymede, 7.5, 7.2, 2.4e6, 0.01},
  };
  for (const Case& c : cases) {
    const std::optional<HandFitNote> note = analysis::ParseHandFitNote(c.note);
    // Stops the test here, since the lines below dereference the optional.
    ASSERT_TRUE(note) << c.note;
    EXPECT_EQ(note->moon, c.moon) << c.note;
    EXPECT_DOUBLE_EQ(note->wave.amplitudeDiameters, c.a) << c.note;
    EXPECT_DOUBLE_EQ(note->wave.periodDays, c.p) << c.note;
    EXPECT_DOUBLE_EQ(note->wave.t0Jd, c.t0) << c.note;
    EXPECT_DOUBLE_EQ(note->wave.offsetDiameters, c.c) << c.note;
  }
}

// Nearly every note here departs in one point from a form that parses, so each pins one rule.
// "hand fitting" begins with "hand fit" and would slip past a bare prefix check; "A=2,95" would
// pass as 2 if the parser accepted a number without checking what follows it. A bad value or key
// voids the whole note rather than just that key.
TEST(HandFitNote, OtherNotesAreNoHandFit) {
  for (const char* note : {
           "# names: Ann Lee; Bo Chan",
           "hand fit io: A=2.95 P=1.7691 T0=2462908.52",           // no "#"
           "# hand fitting io: A=2.95 P=1.7691 T0=2462908.52",     // another word
           "# hand fit titan: A=2.95 P=1.7691 T0=2462908.52",      // no such moon
           "# hand fit io A=2.95 P=1.7691 T0=2462908.52",          // no colon
           "# hand fit io: A=2.95 T0=2462908.52",                  // no period
           "# hand fit io: A=2.95 P=0 T0=2462908.52",              // a period must be positive
           "# hand fit io: A=2.95 P=-1.77 T0=2462908.52",
           "# hand fit io: A=2.95 P=1.77 P=1.78 T0=2462908.52",    // twice
           "# hand fit io: A=2.95 P=1.77 T0=2462908.52 d=1",       // unknown key
           "# hand fit io: A=nan P=1.77 T0=2462908.52",            // not finite
           "# hand fit io: A=2.95 P=inf T0=2462908.52",
           "# hand fit io: A=2,95 P=1.77 T0=2462908.52",           // a decimal comma
           "# hand fit io: A=2.95 P=1.77 T0=",                     // no value
           "# hand fit io: A=2.95 P=1.77 T0=2462908.52 c",         // no "="
       })
    EXPECT_FALSE(analysis::ParseHandFitNote(note)) << note;
}

// The text rounds to a fixed number of decimals per key (three for A and c, six for P, five for
// T0), then drops trailing zeros down to two decimals. So P=7.15455321 becomes 7.154553, while an
// offset of 0 is still written as 0.00.
TEST(HandFitNote, WritesWhatItReadsBack) {
  const HandFitNote note{Moon::Io, {2.95, 1.7691, 2462908.52, 0.0}};
  EXPECT_EQ(analysis::FormatHandFitNote(note), "# hand fit io: A=2.95 P=1.7691 T0=2462908.52 c=0.00");
  // A slider's values: the text keeps a second of T0 and a millionth of a day of P.
  const HandFitNote fine{Moon::Ganymede, {7.4912345, 7.15455321, 2451545.123456789, -0.0123}};
  const std::string text = analysis::FormatHandFitNote(fine);
  EXPECT_EQ(text, "# hand fit ganymede: A=7.491 P=7.154553 T0=2451545.12346 c=-0.012");
  const std::optional<HandFitNote> back = analysis::ParseHandFitNote(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->moon, Moon::Ganymede);
  // Rounding to six decimals moves P by at most half of 1e-6, here by about 2.1e-7.
  EXPECT_NEAR(back->wave.periodDays, fine.wave.periodDays, 1e-6);
  // Five decimals of a day move T0 by at most 5e-6 day, about 0.43 s; here .123456789 becomes
  // .12346, off by about 3.2e-6.
  EXPECT_NEAR(back->wave.t0Jd, fine.wave.t0Jd, 1e-5);
  // Rounding happens once only: writing, reading and writing again gives the same text, so a sheet
  // saved many times doesn't drift.
  EXPECT_EQ(analysis::FormatHandFitNote(*back), text);
  // No "-0.00" for an offset that rounds to zero.
  EXPECT_EQ(analysis::FormatHandFitNote({Moon::Io, {1.0, 2.0, 3.0, -0.0001}}),
            "# hand fit io: A=1.00 P=2.00 T0=3.00 c=0.00");
}

// Reading is lenient and writing is not: seconds may be missing and letter case is free, but the
// written form has two-digit seconds, a fraction only where there is one, and the moon in lower
// case. A year before zero keeps its sign and four digits, as in -0050.
TEST(LeftOutNote, ReadsAndWritesTheReadingItNames) {
  struct Case {
    const char* note;
    Instant instant;
    Moon moon;
    const char* written;
  };
  const Case cases[] = {
      {"# left out: 2031-02-14 00:00:00 io", {2031, 2, 14, 0, 0, 0.0}, Moon::Io,
       "# left out: 2031-02-14 00:00:00 io"},
      {"#Left Out:1993-01-05 06:30 Callisto ", {1993, 1, 5, 6, 30, 0.0}, Moon::Callisto,
       "# left out: 1993-01-05 06:30:00 callisto"},
      {"# left out: -0050-03-15 23:59:30.25 europa", {-50, 3, 15, 23, 59, 30.25}, Moon::Europa,
       "# left out: -0050-03-15 23:59:30.25 europa"},
  };
  for (const Case& c : cases) {
    const std::optional<LeftOutNote> note = analysis::ParseLeftOutNote(c.note);
    ASSERT_TRUE(note) << c.note;
    EXPECT_EQ(note->instant, c.instant) << c.note;
    EXPECT_EQ(note->moon, c.moon) << c.note;
    EXPECT_EQ(analysis::FormatLeftOutNote(*note), c.written);
  }
  // A time of day is required, the date must exist in the calendar (30 February doesn't), and the
  // note names exactly one known moon. "left outside" guards against matching the keyword as a
  // mere prefix.
  for (const char* other : {"# left out: 2031-02-14 io", "# left out: 2031-02-30 00:00 io",
                            "# left out: 2031-02-14 00:00 titan", "# left out: 2031-02-14 00:00 io europa",
                            "# left outside: 2031-02-14 00:00 io", "left out: 2031-02-14 00:00 io",
                            "# table: 7"})
    EXPECT_FALSE(analysis::ParseLeftOutNote(other)) << other;
}

// Both kinds of note are mixed in one sheet, and each list must pick out its own kind and keep the
// file's order. The last note ends in commas, like a row padded to the sheet's width, and must
// still name Europa.
TEST(SheetNotes, ComeBackFromTheSheetFileInTheirOrder) {
  std::istringstream in(
      "# names: Ann Lee\n"
      "# hand fit io: A=2.95 P=1.7691 T0=2462908.52 c=0.00\n"
      "# left out: 2031-02-14 06:00:00 io\n"
      "# hand fit io: A=2.90 P=1.7700 T0=2462908.50\n"
      "# left out: 2031-02-14 00:00 europa,,,\n"
      "date,time_ut,io,europa\n"
      "2031-02-14,00:00,1.00,2.00\n");
  const analysis::SheetReadResult read = analysis::ReadSheet(in, "notes.csv");
  ASSERT_TRUE(read.sheet) << read.error.Text();
  const std::vector<HandFitNote> fits = analysis::HandFitNotes(*read.sheet);
  // A second hand fit of the same moon doesn't replace the first; both are returned, and fits[1]
  // is the later one in the file.
  ASSERT_EQ(fits.size(), 2u);
  EXPECT_DOUBLE_EQ(fits[1].wave.periodDays, 1.77);
  const std::vector<LeftOutNote> leftOut = analysis::LeftOutNotes(*read.sheet);
  // The sheet has a row at 00:00 only, so the 06:00 note matches no row. It is listed all the
  // same, because this list comes from the notes alone.
  ASSERT_EQ(leftOut.size(), 2u);
  EXPECT_EQ(leftOut[0].moon, Moon::Io);
  EXPECT_EQ(leftOut[1].moon, Moon::Europa);
  EXPECT_EQ(leftOut[1].instant, (Instant{2031, 2, 14, 0, 0, 0.0}));
  // The writer keeps them as notes.
  std::istringstream again(analysis::SheetText(*read.sheet));
  const analysis::SheetReadResult reread = analysis::ReadSheet(again, "again.csv");
  ASSERT_TRUE(reread.sheet);
  EXPECT_EQ(reread.sheet->notes, read.sheet->notes);
}

// Io read every six hours for 20 days from the view, with one slip of the pen.
class LeftOutByHand : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet_ = testsheets::ViewSheet(2019, 6, 1, 6.0, 80, 0);
    // Zero can stand for "not found" because the search starts at row 30.
    slipRow_ = 0;
    for (std::size_t r = 30; r < sheet_.rows.size(); ++r)
      if (sheet_.rows[r].moons[0].kind == analysis::MoonCell::Kind::Number) {
        slipRow_ = r;
        break;
      }
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // slip.
    ASSERT_GT(slipRow_, 0u);
    // Only the value changes. The row keeps its line and instant, which the tests use to find the
    // slip in reports and to name it in notes.
    sheet_.rows[slipRow_].moons[0].diameters += 1.2;
  }
  const analysis::Reading& Slip() const { return sheet_.rows[slipRow_]; }
  Sheet sheet_;
  std::size_t slipRow_ = 0;
};

// Three versions of the sheet are fitted: with the slip, with a note naming it, and with its cell
// emptied. The note must act exactly like the empty cell, while the report still tells the line
// left out by hand.
TEST_F(LeftOutByHand, TheNamedReadingLeavesTheFitAndIsNoOutlier) {
  const FitReport before = analysis::FitSheet(sheet_);
  const MoonFit& io0 = before.moons[0];
  ASSERT_TRUE(io0.fitted);
  // Left in, the slip is an outlier.
  ASSERT_NE(std::find(io0.outlierLines.begin(), io0.outlierLines.end(), Slip().line), io0.outlierLines.end());
  EXPECT_TRUE(io0.leftOutByHandLines.empty());

  Sheet noted = sheet_;
  // The note goes through the writer, so this also checks that the written instant matches the
  // row's when it is parsed again.
  noted.notes.push_back(analysis::FormatLeftOutNote({Slip().instant, Moon::Io}));
  Sheet emptied = sheet_;
  emptied.rows[slipRow_].moons[0] = {};
  const FitReport report = analysis::FitSheet(noted);
  const FitReport reference = analysis::FitSheet(emptied);
  const MoonFit& io = report.moons[0];
  EXPECT_EQ(io.leftOutByHandLines, std::vector<int>{Slip().line});
  EXPECT_EQ(std::find(io.outlierLines.begin(), io.outlierLines.end(), Slip().line), io.outlierLines.end());
  // No other reading of Io may be flagged either, so the slip alone caused the outlier.
  EXPECT_FALSE(io.HasWarning("outliers"));
  // The fit is the one of the sheet without that reading.
  EXPECT_EQ(io.points, reference.moons[0].points);
  EXPECT_EQ(io.points, io0.points);  // one outlier fewer, one left out by hand
  // The match is to double precision, not to a tolerance: both sheets should hand the same
  // readings to the same calculation.
  EXPECT_DOUBLE_EQ(io.wave.periodDays, reference.moons[0].wave.periodDays);
  EXPECT_DOUBLE_EQ(io.rmsDiameters, reference.moons[0].rmsDiameters);
  EXPECT_DOUBLE_EQ(report.massSolar, reference.massSolar);
  // Only Io's reading: the other moons are untouched.
  for (std::size_t m = 1; m < 4; ++m) {
    EXPECT_TRUE(report.moons[m].leftOutByHandLines.empty());
    EXPECT_EQ(report.moons[m].points, before.moons[m].points);
  }
  // The single-moon fits and the students' rms leave it out as well.
  const MoonFit alone = analysis::FitMoon(noted, Moon::Io);
  EXPECT_EQ(alone.leftOutByHandLines, std::vector<int>{Slip().line});
  EXPECT_DOUBLE_EQ(alone.wave.periodDays, analysis::FitMoon(emptied, Moon::Io).wave.periodDays);
  // Both calls get the same wave, so a difference could come only from which readings are counted.
  EXPECT_DOUBLE_EQ(analysis::RmsResidual(noted, Moon::Io, io.seenWave),
                   analysis::RmsResidual(emptied, Moon::Io, io.seenWave));
  const analysis::Periodogram periodogram = analysis::ComputePeriodogram(noted, Moon::Io);
  // The powers are compared for exact equality, element by element.
  EXPECT_EQ(periodogram.power, analysis::ComputePeriodogram(emptied, Moon::Io).power);
}

TEST_F(LeftOutByHand, ANoteNamingNoReadingIsIgnoredAndListed) {
  Sheet noted = sheet_;
  Instant nowhere = Slip().instant;
  // The note stays well formed and parses; it fails only when matched against the rows.
  nowhere.minute = 17;  // no row at that instant
  const LeftOutNote noRow{nowhere, Moon::Io};
  // A row at that instant, but Europa has no number in it there.
  std::size_t emptyRow = 0;
  while (sheet_.rows[emptyRow].moons[1].kind == analysis::MoonCell::Kind::Number) ++emptyRow;
  const LeftOutNote noNumber{sheet_.rows[emptyRow].instant, Moon::Europa};
  const LeftOutNote named{Slip().instant, Moon::Io};
  noted.notes.push_back(analysis::FormatLeftOutNote(noRow));
  noted.notes.push_back(analysis::FormatLeftOutNote(noNumber));
  noted.notes.push_back(analysis::FormatLeftOutNote(named));
  const std::vector<LeftOutNote> notes = analysis::LeftOutNotes(noted);
  // A match needs both the instant and the moon: the same row for Ganymede and the next row for Io
  // are both refused.
  EXPECT_TRUE(analysis::IsLeftOutByHand(notes, Slip(), Moon::Io));
  EXPECT_FALSE(analysis::IsLeftOutByHand(notes, Slip(), Moon::Ganymede));
  EXPECT_FALSE(analysis::IsLeftOutByHand(notes, sheet_.rows[slipRow_ + 1], Moon::Io));
  const std::vector<LeftOutNote> unmatched = analysis::LeftOutNotesNamingNoReading(noted);
  // The note that names the slip is not in this list, and the other two keep the order in which
  // they were added.
  ASSERT_EQ(unmatched.size(), 2u);
  EXPECT_EQ(unmatched[0].instant, nowhere);
  EXPECT_EQ(unmatched[1].moon, Moon::Europa);
  const FitReport report = analysis::FitSheet(noted);
  // The two idle notes don't keep the third from working.
  EXPECT_EQ(report.moons[0].leftOutByHandLines, std::vector<int>{Slip().line});
  EXPECT_TRUE(report.moons[1].leftOutByHandLines.empty());
  EXPECT_EQ(report.moons[1].points, analysis::FitSheet(sheet_).moons[1].points);
}

}  // namespace
