// taldris-moons end to end: the built executable run as an instructor would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"
#include "tests/tools/toolrun.h"

namespace {

using testsupport::ToolRun;

// Runs the tool with the arguments; `pipe` is a shell filter for its output.
ToolRun RunMoons(const std::vector<std::string>& args, const std::string& pipe = "") {
  // The folder is a local, so it lives until RunTool has returned its result, and each run gets
  // its own.
  const testsupport::TempFolder folder;
  return testsupport::RunTool(TALDRIS_MOONS_EXE, args, folder.Path(), "out", "", pipe);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline reports no empty part after a final separator, so it is added here. "a,," gives "a",
  // "" and, through this line, a third "". Without it a CSV row with empty last fields would come
  // out one column short.
  if (!text.empty() && text.back() == separator) parts.push_back("");
  return parts;
}

// Row 0 is the header. Lines are cut at every comma with no regard to quotes, so this suits only
// output whose fields hold no commas. The final newline adds no row.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) rows.push_back(Split(line, ','));
  return rows;
}

// Brings a number to two decimals as text, so the tests can compare it with a printed value
// whatever number of digits the tool wrote.
std::string TwoDecimals(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

// A number of hundredths n / (100 d) rounded half away from zero, exactly.
std::string ExactHundredths(long long numerator, long long denominator) {
  // Adding half the divisor before the integer division rounds to nearest, with ties going up.
  // 138/80 is 1.725, a tie: (27600 + 80) / 160 = 173, so "1.73". Integers keep the tie exact,
  // where a double would hold 1.725 only approximately. The numerator must not be negative, hence
  // the llabs at the call.
  const long long hundredths = (200 * numerator + denominator) / (2 * denominator);
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
  return text;
}

// The tests reach the fourteen columns by position: 0 is ut, 5 and 6 are x and y, 8 is hidden, 9
// and 10 the point, 11 to 13 the readout. A change of order here means changing those indices too.
constexpr const char* kHeader = "ut,jd,jde,moon,name,x,y,radius,hidden,px,py,xd,dir,r";

TEST(MoonsCli, December16CsvShowsTheWorkedExample) {
  struct Moon {
    const char* name;
    const char* radius;  // one decimal
    const char* x;       // two decimals
    const char* y;
    int px100, py100, px400, py400;
  };
  // The pixel columns follow from x and y: Io's -3.45 at 10 pixels per unit is about 34 pixels
  // left of 311, so 277; at 40 per unit it is 138 left, so 173.
  const Moon expected[] = {{"Io", "5.9", "-3.45", "0.21", 277, 166, 173, 172},
                           {"Europa", "9.4", "7.44", "0.25", 385, 167, 609, 174},
                           {"Ganymede", "15.0", "1.24", "0.65", 323, 171, 361, 190},
                           {"Callisto", "26.2", "7.09", "1.10", 382, 175, 594, 208}};
  for (const int magnification : {100, 400}) {
    std::vector<std::string> args = {"--start", "1992-12-16", "--format", "csv"};
    // 100 is left out on purpose, so that the first pass also checks the default magnification.
    if (magnification == 400) args.insert(args.end(), {"--magnification", "400"});
    const ToolRun run = RunMoons(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const auto rows = CsvRows(run.out);
    // ASSERT, because the loop below indexes these rows: a header and one row for each of the four
    // moons.
    ASSERT_EQ(rows.size(), 5u) << run.out;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), kHeader);
    // Pixels per radius of Jupiter: 10 at 100X and 40 at 400X.
    const int scale = magnification / 10;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto& row = rows[i + 1];
      ASSERT_EQ(row.size(), 14u) << run.out;
      const Moon& m = expected[i];
      EXPECT_EQ(row[0], "1992-12-16T00:00:00.000");
      // Julian dates begin at noon, so midnight ends in .5.
      EXPECT_EQ(row[1], "2448972.500000");
      // Delta T of 26 + 32.184 s.
      EXPECT_NEAR(std::stod(row[2]) - 2448972.5, 58.184 / 86400, 1e-6);
      EXPECT_EQ(row[3], std::to_string(i + 1));
      EXPECT_EQ(row[4], m.name);
      EXPECT_EQ(TwoDecimals(std::stod(row[5])), m.x) << m.name;
      EXPECT_EQ(TwoDecimals(std::stod(row[6])), m.y) << m.name;
      char radius[16];
      std::snprintf(radius, sizeof radius, "%.1f", std::stod(row[7]));
      EXPECT_EQ(std::string(radius), m.radius) << m.name;
      EXPECT_EQ(row[8], "0");
      const int px = std::stoi(row[9]);
      const int py = std::stoi(row[10]);
      EXPECT_EQ(px, magnification == 100 ? m.px100 : m.px400) << m.name;
      EXPECT_EQ(py, magnification == 100 ? m.py100 : m.py400) << m.name;
      // The readout with the pointer on the moon's point: distances from
      // Jupiter's centre (311, 164) in diameters of 2 x scale pixels.
      const long long dx = px - 311, dy = py - 164;
      // Io at 100X: 311 - 277 = 34 pixels over a diameter of 20 gives 1.70.
      EXPECT_EQ(row[11], ExactHundredths(std::llabs(dx), 2 * scale)) << m.name;
      // The distance itself has no sign; a point left of the centre is marked E.
      EXPECT_EQ(row[12], dx < 0 ? "E" : "W") << m.name;
      // The straight-line distance, with dy included: for Io at 100X, sqrt(34 * 34 + 2 * 2) / 20
      // is 1.70.
      EXPECT_EQ(row[13], TwoDecimals(std::sqrt(static_cast<double>(dx * dx + dy * dy)) / (2 * scale))) << m.name;
    }
  }
}

// Io is about 0.4 from the centre here, well within the disc's radius of 1, and behind it. The
// next test has Io in front of the disc, where it is not hidden, so position alone does not decide
// the flag.
TEST(MoonsCli, HiddenMoonHasNoPointAndNoReadout) {
  const ToolRun run = RunMoons({"--start", "1993-01-02", "--format", "csv", "--magnification", "200"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = CsvRows(run.out);
  ASSERT_EQ(rows.size(), 5u);
  const auto& io = rows[1];
  // The three empty readout fields at the end of the row still count as columns.
  ASSERT_EQ(io.size(), 14u) << run.out;
  EXPECT_EQ(io[4], "Io");
  EXPECT_EQ(TwoDecimals(std::stod(io[5])), "-0.29");
  EXPECT_EQ(TwoDecimals(std::stod(io[6])), "-0.27");
  EXPECT_EQ(io[8], "1");
  // A hidden moon keeps its point columns, filled with 0, while its readout columns are empty.
  // Code reading the CSV must look at `hidden` before it uses the point.
  EXPECT_EQ(io[9], "0");
  EXPECT_EQ(io[10], "0");
  EXPECT_EQ(io[11], "");
  EXPECT_EQ(io[12], "");
  EXPECT_EQ(io[13], "");
  for (std::size_t i = 2; i <= 4; ++i) EXPECT_EQ(rows[i][8], "0");
}

TEST(MoonsCli, InstantsStepAsNextDoes) {
  // 21.5 h steps change both the day and the clock time, and the first one crosses the year:
  // December 31, 20:00 becomes January 1, 17:30.
  const ToolRun run = RunMoons({"--start", "1992-12-31T20:00", "--interval", "21.5", "--count", "4", "--format", "csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = CsvRows(run.out);
  // The header and four moons for each of four instants.
  ASSERT_EQ(rows.size(), 17u);
  const char* expected[] = {"1992-12-31T20:00:00.000", "1993-01-01T17:30:00.000", "1993-01-02T15:00:00.000",
                            "1993-01-03T12:30:00.000"};
  // Moon m of instant k stands in row 1 + 4k + m, and each of the four rows repeats the instant.
  for (std::size_t k = 0; k < 4; ++k)
    for (std::size_t m = 0; m < 4; ++m) EXPECT_EQ(rows[1 + 4 * k + m][0], expected[k]);
  // 1993 January 1, 2 h 30 min is reached with 6.5 h steps: Io in front of the
  // disc, Europa left of the window at 400X.
  const ToolRun front = RunMoons({"--start", "1992-12-31T13:30", "--interval", "6.5", "--count", "3", "--format", "csv",
                              "--magnification", "400"});
  ASSERT_EQ(front.exitCode, 0) << front.err;
  const auto frontRows = CsvRows(front.out);
  ASSERT_EQ(frontRows.size(), 13u);
  // Row 9 is 1 + 4 * 2, Io at the third instant: 13:30 plus 13 hours.
  EXPECT_EQ(frontRows[9][0], "1993-01-01T02:30:00.000");
  EXPECT_EQ(frontRows[9][8], "0");                       // Io not hidden
  EXPECT_EQ(TwoDecimals(std::stod(frontRows[9][6])), "0.27");
  // A point outside the window is still written as it falls, even when negative; it is not blanked
  // as a hidden moon's is.
  EXPECT_EQ(frontRows[10][9], "-18");                    // Europa's x
}

TEST(MoonsCli, TableAndJsonFormats) {
  const ToolRun table = RunMoons({"--start", "1992-12-16"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  const auto lines = Split(table.out, '\n');
  // Split adds an empty part after the last newline, which makes the sixth.
  ASSERT_EQ(lines.size(), 6u) << table.out;  // header, four moons, final newline
  EXPECT_NE(lines[0].find("UT"), std::string::npos);
  for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(lines[i].size(), lines[1].size()) << "aligned columns";
  EXPECT_NE(lines[1].find("1 Io"), std::string::npos);
  EXPECT_NE(lines[4].find("4 Callisto"), std::string::npos);

  const ToolRun json = RunMoons({"--start", "1992-12-16", "--format", "json", "--count", "2"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  // The two instants share one array, and its opening bracket has a line to itself.
  EXPECT_EQ(json.out.substr(0, 2), "[\n");
  // Matching raw text rather than parsed values also fixes the order of the fields and the six
  // decimals of jd.
  EXPECT_NE(json.out.find("{\"ut\":\"1992-12-16T00:00:00.000\",\"jd\":2448972.500000,"), std::string::npos);
  EXPECT_NE(json.out.find("{\"ut\":\"1992-12-17T00:00:00.000\",\"jd\":2448973.500000,"), std::string::npos);
  // The same point and readout as Io's CSV row at 100X.
  EXPECT_NE(json.out.find("\"px\":277,\"py\":166,\"xd\":1.70,\"dir\":\"E\","), std::string::npos) << json.out;
}

TEST(MoonsCli, SheetFormat) {
  const ToolRun run = RunMoons({"--start", "1993-01-02", "--format", "sheet", "--magnification", "200", "--count", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The whole text is compared, so any change to the sheet shows here. The first line spells out
  // the full command, with the default interval of 24 and the start's time filled in though
  // neither was given. A hidden moon is written as a word, while one outside the field leaves its
  // column empty.
  EXPECT_EQ(run.out,
            "# taldris-moons --format sheet --start 1993-01-02T00:00:00.000 --interval 24 --count 2 "
            "--magnification 200\n"
            "date,time_ut,io,europa,ganymede,callisto,sky\n"
            "1993-01-02,00:00:00,hidden,-2.08,5.00,4.65,clear\n"
            "1993-01-03,00:00:00,1.28,4.58,-1.10,,clear\n");  // Callisto right of the field
  // A sheet cannot hold one instant twice.
  const ToolRun same = RunMoons({"--start", "1993-01-02", "--format", "sheet", "--interval", "0", "--count", "2"});
  // Refused as a bad argument, with nothing on standard output, not even the header.
  EXPECT_EQ(same.exitCode, 2);
  EXPECT_TRUE(same.out.empty()) << same.out;
  EXPECT_NE(same.err.find("--interval 0"), std::string::npos) << same.err;
}

TEST(MoonsCli, DefaultStartIsTodayAtMidnight) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The default date is today's in the local time zone, although the tool prints it in the ut
  // column.
  localtime_r(&now, &local);
  char today[16];
  std::strftime(today, sizeof today, "%Y-%m-%d", &local);
  const ToolRun run = RunMoons({"--format", "csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto rows = CsvRows(run.out);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1][0], std::string(today) + "T00:00:00.000");
}

// 10000000 is the largest count the arguments allow.
TEST(MoonsCli, TenMillionRowsStream) {
  // The first rows arrive while the rest is still being computed; head
  // closes the pipe after three lines.
  const ToolRun run = RunMoons({"--start", "1992-12-16", "--count", "10000000", "--interval", "0.01", "--format", "csv"},
                           "head -n 3");
  const auto rows = CsvRows(run.out);
  // Three lines are the header and two moons. The exit code is left unchecked here; the next test
  // covers a reader that goes away.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), kHeader);
}

TEST(MoonsCli, FullDiskOrClosedPipeExitsOneWithTheReason) {
  const testsupport::TempFolder folder;
  // Small outputs written at the end, and one of many buffers' worth.
  const std::vector<std::vector<std::string>> cases = {
      {"--help"},
      {"--version"},
      {"--start", "1992-12-16", "--count", "3", "--format", "sheet"},
      {"--start", "1992-12-16", "--count", "200000", "--interval", "1", "--format", "csv"}};
  // strerror supplies the system's own wording, so the expected text does not depend on the
  // platform's phrasing. Comparing all of the error output also shows that the message comes once
  // and alone.
  const std::string full =
      "taldris-moons: cannot write to standard output: " + std::string(std::strerror(ENOSPC)) + "\n";
  const std::string closed =
      "taldris-moons: cannot write to standard output: " + std::string(std::strerror(EPIPE)) + "\n";
  for (const auto& args : cases) {
    // A label for failures, such as "--start ... 200000". It reads args[3], so a case with more
    // than one argument needs at least four.
    const std::string shown = args.front() + (args.size() > 1 ? " ... " + args[3] : "");
    // Every write to /dev/full fails with ENOSPC. A short output may sit in a buffer until the
    // end, so the tool has to notice a failure at its last flush as well.
    const ToolRun toFull = testsupport::RunToolInto(TALDRIS_MOONS_EXE, args, folder.Path(), "/dev/full");
    EXPECT_EQ(toFull.exitCode, 1) << shown;
    EXPECT_EQ(toFull.err, full) << shown;
    const ToolRun toClosed = testsupport::RunToolIntoClosedPipe(TALDRIS_MOONS_EXE, args, folder.Path());
    // The tool must exit by itself with 1 and a message; being ended by the SIGPIPE signal would
    // give neither.
    EXPECT_EQ(toClosed.exitCode, 1) << shown;
    EXPECT_EQ(toClosed.err, closed) << shown;
  }
}

TEST(MoonsCli, HelpAndVersion) {
  const ToolRun help = RunMoons({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: taldris-moons"), std::string::npos);
  const ToolRun version = RunMoons({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The whole output, the same text that VersionText returns.
  EXPECT_EQ(version.out, "taldris-moons 0.75\n");
}

// Bad arguments exit with 2, which keeps them apart from the 1 of a failed write.
TEST(MoonsCli, BadInputExitsTwoWithMessageAndNoOutput) {
  struct Case {
    std::vector<std::string> args;
    // Looked for anywhere in the error output. The count 0 is given with its quotes, since a bare
    // 0 could match some other number.
    std::string named;
  };
  // In the last case each argument is valid alone. Only together do they fail: 99 daily steps from
  // 8000-12-01 reach March 8001, past the last accepted year.
  const Case cases[] = {
      {{"--colour", "red"}, "--colour"},
      {{"--start", "1993-02-29"}, "1993-02-29"},
      {{"--start", "16.12.1992"}, "16.12.1992"},
      {{"--start", "8001-01-01"}, "8001-01-01"},
      {{"--start", "-4001-06-01"}, "-4001-06-01"},
      {{"--interval", "daily"}, "daily"},
      {{"--count", "0"}, "'0'"},
      {{"--count", "10000001"}, "10000001"},
      {{"--magnification", "150"}, "150"},
      {{"--format", "xml"}, "xml"},
      {{"--start", "8000-12-01", "--count", "100"}, "8000-12-01"},  // runs past 8000
  };
  for (const Case& c : cases) {
    const ToolRun run = RunMoons(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.named;
    // The refusal has to come before any row is written, so a redirected file never holds part of
    // a result.
    EXPECT_TRUE(run.out.empty()) << c.named << ": " << run.out;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    // One newline means one line: no usage text follows the message.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one message: " << run.err;
  }
}

}  // namespace
