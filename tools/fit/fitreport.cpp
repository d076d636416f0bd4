/*
 * Builds the whole report as one string, as JSON or as a table for people, from a sheet and
 * results that were worked out beforehand. Both forms ask SheetMoons which moons to show and find
 * each moon's fit through MoonIndex. The one figure worked out here from the readings is the rms
 * of the students' own curve, taken over the readings the fit used so that the two can be
 * compared. No state is kept between calls, and the caller does the writing.
 */
#include "tools/fit/fitreport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "analysis/sheetnotes.h"

namespace fit {
namespace {

using analysis::CheckEntry;
using analysis::FitReport;
using analysis::Moon;
using analysis::MoonCell;
using analysis::MoonFit;

// snprintf cuts a result longer than 63 characters instead of running past the buffer.
std::string Printf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A JSON number (nine significant digits), or null when not finite.
std::string Number(double value) { return std::isfinite(value) ? Printf("%.9g", value) : "null"; }
// The same to `decimals` decimals.
std::string Rounded(double value, int decimals) {
  // Halves round away from zero. With 4 decimals, 1.23456 becomes 12345.6, then 12346, then
  // 1.2346. An infinity or NaN passes through the arithmetic and comes out of Number as null.
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  // A small negative value such as -0.00004 rounds to -0.0, which would print as "-0". Negative
  // zero compares equal to 0.0, so this replaces it with plain zero.
  if (rounded == 0.0) rounded = 0.0;
  return Number(rounded);
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // characters below.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += Printf("\\u%04x", u);
    } else {
      // Bytes from 0x80 up are copied as they are, so UTF-8 text stays UTF-8.
      out += c;
    }
  }
  return out + "\"";
}

// A cell of any kind but Hidden is written by its diameters, so the caller must pass a cell that
// holds a number or is hidden.
std::string CellJson(const MoonCell& cell) {
  return cell.kind == MoonCell::Kind::Hidden ? "\"hidden\"" : Rounded(cell.diameters, 4);
}

std::string WarningsJson(const std::vector<analysis::FitWarning>& warnings) {
  std::string out = "[";
  for (std::size_t i = 0; i < warnings.size(); ++i)
    out += std::string(i ? ", " : "") + "{\"code\": " + JsonString(warnings[i].code) +
           ", \"text\": " + JsonString(warnings[i].text) + "}";
  return out + "]";
}

// Why a moon is not counted in the mean: the first warning that keeps it out.
std::string WhyLeftOut(const MoonFit& fit) {
  if (!fit.fitted && fit.warnings.empty()) return "no fit";
  // The order of this list decides, not the order of the warnings: a moon with both "alias" and
  // "few-points" is reported as "few-points".
  for (const char* code : {"few-points", "alias", "poor-fit", "undetermined"})
    if (fit.HasWarning(code)) return code;
  // Reached when the warnings hold none of the listed codes.
  return "no fit";
}

// The students' own curve for a moon: the last `# hand fit` note's.
std::optional<analysis::HandFitNote> HandFitOf(const analysis::Sheet& sheet, Moon moon) {
  std::optional<analysis::HandFitNote> last;
  for (const analysis::HandFitNote& note : analysis::HandFitNotes(sheet))
    if (note.moon == moon) last = note;
  return last;
}

// The rms (diameters) of the students' curve over the readings the fit used:
// numbers, neither outliers nor left out by hand; 0 without readings.
struct HandRms {
  double rmsDiameters = 0.0;
  int readings = 0;
};
HandRms HandRmsOver(const analysis::Sheet& sheet, const MoonFit& fit, const analysis::WaveParams& wave) {
  // Rows are matched by their line number in the sheet, the key that both lists of the fit use.
  const auto among = [](const std::vector<int>& lines, int line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  double sum = 0.0;
  int n = 0;
  for (const analysis::Reading& row : sheet.rows) {
    const MoonCell& cell = row.moons[analysis::MoonIndex(fit.moon)];
    if (cell.kind != MoonCell::Kind::Number || among(fit.outlierLines, row.line) ||
        among(fit.leftOutByHandLines, row.line))
      continue;
    // The residual is the reading minus the curve at that row's instant, both in diameters.
    const double r = cell.diameters - analysis::SeenCurveAt(wave, analysis::InstantJd(row.instant));
    sum += r * r;
    ++n;
  }
  // The sum is divided by the plain count: residuals of 0.3 and -0.4 give the root of 0.25 / 2,
  // about 0.354. Without readings the division would be 0 / 0, so the rms is 0, and callers must
  // look at the count to tell that from a perfect fit.
  return {n ? std::sqrt(sum / n) : 0.0, n};
}

std::string HandFitJson(const analysis::Sheet& sheet, const MoonFit& fit) {
  const std::optional<analysis::HandFitNote> note = HandFitOf(sheet, fit.moon);
  if (!note) return "null";
  // The rms is taken over the readings chosen by the least-squares fit, but against the curve of
  // the note.
  const HandRms rms = HandRmsOver(sheet, fit, note->wave);
  return "{\"amplitude_diameters\": " + Number(note->wave.amplitudeDiameters) +
         ", \"period_days\": " + Number(note->wave.periodDays) + ", \"t0_jd\": " + Number(note->wave.t0Jd) +
         ", \"offset_diameters\": " + Number(note->wave.offsetDiameters) + ", \"rms_diameters\": " +
         (rms.readings ? Number(rms.rmsDiameters) : std::string("null")) +
         ", \"readings\": " + std::to_string(rms.readings) + "}";
}

std::string MoonJson(const analysis::Sheet& sheet, const MoonFit& fit) {
  // Without a fit the fitted quantities become null while their keys stay, so a reader of the JSON
  // finds the same keys for each moon. Points, line lists and warnings are written either way.
  const auto value = [&fit](double v) { return fit.fitted ? Number(v) : std::string("null"); };
  std::string out = "{\"moon\": " + JsonString(analysis::MoonName(fit.moon)) +
                    ", \"points\": " + std::to_string(fit.points) + ", \"outliers\": [";
  for (std::size_t i = 0; i < fit.outlierLines.size(); ++i)
    out += (i ? ", " : "") + std::to_string(fit.outlierLines[i]);
  out += "], \"left_out_by_hand\": [";
  for (std::size_t i = 0; i < fit.leftOutByHandLines.size(); ++i)
    out += (i ? ", " : "") + std::to_string(fit.leftOutByHandLines[i]);
  out += "],\n    \"period_seen_days\": " + value(fit.periodSeenDays) +
         ", \"period_seen_sigma_days\": " + value(fit.periodSeenSigmaDays) +
         ",\n    \"period_sidereal_days\": " + value(fit.periodSiderealDays) +
         ", \"period_sidereal_sigma_days\": " + value(fit.periodSiderealSigmaDays) +
         ",\n    \"amplitude_diameters\": " + value(fit.amplitudeDiameters) +
         ", \"amplitude_sigma_diameters\": " + value(fit.amplitudeSigmaDiameters) +
         ",\n    \"radius_jupiter_radii\": " + value(fit.radiusJupiterRadii) +
         ", \"radius_au\": " + value(fit.radiusAu) + ",\n    \"mass_solar\": " + value(fit.massSolar) +
         ", \"mass_sigma_solar\": " + value(fit.massSigmaSolar) + ",\n    \"rms_diameters\": " +
         value(fit.rmsDiameters) + ",\n    \"warnings\": " + WarningsJson(fit.warnings) +
         ", \"in_mean\": " + (fit.inMean ? "true" : "false") + ",\n    \"hand_fit\": " + HandFitJson(sheet, fit);
  return out + "}";
}

// Width is counted in bytes. Text that already fills the width is returned whole, never cut, and
// the test also keeps the unsigned subtraction from wrapping round.
std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The value with its uncertainty to two significant digits.
std::string WithSigma(double value, double sigma, const char* format) {
  // The uncertainty does not follow the value's format: 0.0123 is shown as 0.012, and below 0.0001
  // "%g" turns to exponents, as in 1.2e-05.
  return Printf(format, value) + " ± " + Printf("%.2g", sigma);
}

std::string CellText(const MoonCell& cell) {
  return cell.kind == MoonCell::Kind::Hidden ? "hidden" : Printf("%.2f", cell.diameters);
}

// The mantissa's text and the power of ten of a value in scientific notation.
std::pair<std::string, int> MantissaAndExponent(double value, int significant) {
  // Letting printf round first settles the carry: 9.99996e26 to 4 digits prints as "1.000e+27" and
  // gives "1.000" and 27. The value must be finite, since "inf" and "nan" have no exponent to
  // split off; both callers test that first.
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", std::max(0, significant - 1), value);
  const std::string all = text;
  const std::size_t e = all.find('e');
  // atoi drops the plus sign and the padding zero that printf writes, so "-05" becomes -5.
  return {all.substr(0, e), std::atoi(all.c_str() + e + 1)};
}

}  // namespace

std::string ScientificText(double value, int significant) {
  if (!std::isfinite(value)) return Printf("%g", value);
  const auto [mantissa, exponent] = MantissaAndExponent(value, significant);
  return mantissa + "e" + std::to_string(exponent);
}

std::string ScientificWithSigma(double value, double sigma, int significant) {
  // Without a finite uncertainty the value is shown alone.
  if (!std::isfinite(value) || !std::isfinite(sigma)) return ScientificText(value, significant);
  const auto [mantissa, exponent] = MantissaAndExponent(value, significant);
  const int decimals = std::max(0, significant - 1);
  const double unit = std::pow(10.0, -decimals);
  // Scales the uncertainty to the value's power of ten and rounds it to the last digit shown. For
  // 1.9e27 and 4.2e24 with 4 digits, the unit is 0.001 and 0.0042 becomes 4 units, so 0.004.
  double shown = std::round(std::fabs(sigma) / std::pow(10.0, exponent) / unit) * unit;
  // An uncertainty under half a unit would round to zero and make the value look exact, so it is
  // raised to one unit.
  if (shown < unit) shown = unit;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, shown);
  const std::string power = "e" + std::to_string(exponent);
  return mantissa + power + " ± " + text + power;
}

std::vector<Moon> SheetMoons(const analysis::Sheet& sheet) {
  std::vector<Moon> moons;
  // The moons are the outer loop, so the result follows their order and not that of the columns.
  for (Moon moon : analysis::kAllMoons) {
    for (const std::string& column : sheet.columns) {
      std::string lower = column;
      // Folds ASCII letters only, so the result does not depend on the locale.
      for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      // Column names are kept as read; blanks around them are not part of the name.
      while (!lower.empty() && (lower.back() == ' ' || lower.back() == '\t')) lower.pop_back();
      while (!lower.empty() && (lower.front() == ' ' || lower.front() == '\t')) lower.erase(0, 1);
      if (lower == analysis::MoonColumn(moon)) {
        moons.push_back(moon);
        // A second column with the same name must not list the moon twice.
        break;
      }
    }
  }
  return moons;
}

std::string JsonReport(const analysis::Sheet& sheet, const FitReport& report, bool withCheck,
                       const std::vector<CheckEntry>& checks) {
  std::string out = "{\"moons\": [";
  const std::vector<Moon> moons = SheetMoons(sheet);
  for (std::size_t i = 0; i < moons.size(); ++i)
    out += (i ? ",\n   " : "") + MoonJson(sheet, report.moons[analysis::MoonIndex(moons[i])]);
  // Plays the part for the whole sheet that `value` plays in MoonJson: null when no mass was
  // found.
  const auto mass = [&report](double v) { return report.hasMass ? Number(v) : std::string("null"); };
  out += "],\n \"mass_solar\": " + mass(report.massSolar) + ", \"mass_sigma_solar\": " + mass(report.massSigmaSolar) +
         ", \"mass_kg\": " + mass(report.massKg) + ",\n \"mass_earth\": " + mass(report.massEarth) +
         ", \"accepted_mass_solar\": " + Number(analysis::kAcceptedMassSolar) +
         ",\n \"warnings\": " + WarningsJson(report.warnings);
  // Without the check the key is absent, so an empty "readings" list means that the check ran and
  // had no entries.
  if (withCheck) {
    out += ",\n \"readings\": [";
    // Each entry is written, suspect or not; the table shows the suspects alone.
    for (std::size_t i = 0; i < checks.size(); ++i) {
      const CheckEntry& c = checks[i];
      out += std::string(i ? ",\n   " : "") + "{\"line\": " + std::to_string(c.line) +
             ", \"moon\": " + JsonString(analysis::MoonName(c.moon)) + ", \"reading\": " + CellJson(c.reading) +
             ", \"sky\": " + CellJson(c.sky) +
             ", \"difference\": " + (c.difference ? Rounded(*c.difference, 4) : std::string("null")) +
             ", \"suspect\": " + (c.suspect ? JsonString(*c.suspect) : std::string("null")) + "}";
    }
    out += "]";
  }
  return out + "}\n";
}

std::string TableReport(const std::string& sheetName, const analysis::Sheet& sheet, const FitReport& report,
                        bool withCheck, const std::vector<CheckEntry>& checks) {
  std::string out = "Readings sheet " + sheetName + ": " + std::to_string(sheet.rows.size()) +
                    (sheet.rows.size() == 1 ? " row\n\n" : " rows\n\n");
  out += PadRight("Moon", 10) + PadLeft("Points", 6) + "  " + PadRight("Period seen (days)", 22) +
         PadRight("Period sidereal (days)", 24) + PadRight("Radius (Jupiter radii)", 24) +
         PadRight("Mass (solar masses)", 25) + PadRight("rms (diameters)", 17) + "In the mean\n";
  // Filled while the moons' rows are written but printed further down, below the notes made by
  // hand. The sections are gathered in strings like this one so that a heading appears only when
  // it has lines.
  std::string warnings;
  for (Moon moon : SheetMoons(sheet)) {
    const MoonFit& fit = report.moons[analysis::MoonIndex(moon)];
    out += PadRight(std::string(analysis::MoonName(moon)), 10) + PadLeft(std::to_string(fit.points), 6) + "  ";
    if (fit.fitted) {
      // The amplitude's uncertainty is in diameters and this column is in Jupiter radii, hence the
      // factor 2: 0.012 becomes 0.024.
      out += PadRight(WithSigma(fit.periodSeenDays, fit.periodSeenSigmaDays, "%.5f"), 22) +
             PadRight(WithSigma(fit.periodSiderealDays, fit.periodSiderealSigmaDays, "%.6f"), 24) +
             PadRight(WithSigma(fit.radiusJupiterRadii, 2.0 * fit.amplitudeSigmaDiameters, "%.3f"), 24) +
             PadRight(WithSigma(fit.massSolar, fit.massSigmaSolar, "%.7f"), 25) +
             PadRight(Printf("%.3f", fit.rmsDiameters), 17) + (fit.inMean ? "yes" : "no: " + WhyLeftOut(fit));
    } else {
      // One cell spans the five fitted columns, 112 characters in all, so the last column stays in
      // place. The sum must follow the widths in the heading.
      out += PadRight("no fit", 22 + 24 + 24 + 25 + 17) + "no: " + WhyLeftOut(fit);
    }
    out += "\n";
    for (const analysis::FitWarning& w : fit.warnings) warnings += "  " + w.code + ": " + w.text + "\n";
  }
  for (const analysis::FitWarning& w : report.warnings) warnings += "  " + w.code + ": " + w.text + "\n";
  std::string byHand;
  for (Moon moon : SheetMoons(sheet)) {
    const std::vector<int>& lines = report.moons[analysis::MoonIndex(moon)].leftOutByHandLines;
    if (lines.empty()) continue;
    std::string list;
    for (int line : lines) list += (list.empty() ? "" : ", ") + std::to_string(line);
    byHand += "  " + std::string(analysis::MoonName(moon)) + ": " + (lines.size() == 1 ? "line " : "lines ") + list +
              "\n";
  }
  if (!byHand.empty()) out += "\nLeft out of the fit by hand (# left out: notes):\n" + byHand;
  std::string hand;
  for (Moon moon : SheetMoons(sheet)) {
    const std::optional<analysis::HandFitNote> note = HandFitOf(sheet, moon);
    if (!note) continue;
    const MoonFit& fit = report.moons[analysis::MoonIndex(moon)];
    const HandRms rms = HandRmsOver(sheet, fit, note->wave);
    hand += "  " + std::string(analysis::MoonName(moon)) + ": A=" + Printf("%.3f", note->wave.amplitudeDiameters) +
            " P=" + Printf("%.6f", note->wave.periodDays) + " d T0=" + Printf("%.5f", note->wave.t0Jd) +
            " c=" + Printf("%.3f", note->wave.offsetDiameters);
    // An rms of 0 over no readings would look like a perfect fit, so words take its place.
    if (rms.readings == 0)
      hand += "; no readings to compare\n";
    else
      hand += "; rms " + Printf("%.3f", rms.rmsDiameters) + " diameters over the fit's " +
              std::to_string(rms.readings) + (rms.readings == 1 ? " reading" : " readings") +
              (fit.fitted ? " (least squares: " + Printf("%.3f", fit.rmsDiameters) + ")" : std::string()) + "\n";
  }
  if (!hand.empty()) out += "\nFitted by hand (# hand fit notes; P as seen):\n" + hand;
  if (!warnings.empty()) out += "\nWarnings:\n" + warnings;
  out += "\n";
  if (report.hasMass) {
    // The uncertainty in kilograms is the one in solar masses times the Sun's mass.
    out += "Jupiter's mass: " + WithSigma(report.massSolar, report.massSigmaSolar, "%.7f") + " solar masses = " +
           ScientificWithSigma(report.massKg, report.massSigmaSolar * analysis::kSunMassKg, 4) + " kg = " + Printf("%.1f", report.massEarth) + " Earth masses\n";
    std::string from;
    for (const MoonFit& fit : report.moons)
      if (fit.inMean) from += (from.empty() ? "" : ", ") + std::string(analysis::MoonName(fit.moon));
    out += "  the weighted mean over " + from + "\n";
  } else {
    out += "Jupiter's mass: no moon could be counted\n";
  }
  // Stands outside the test for a mass, so the reasons are also given when no moon could be
  // counted.
  if (!report.leftOut.empty()) {
    std::string left;
    for (Moon moon : report.leftOut) {
      const MoonFit& fit = report.moons[analysis::MoonIndex(moon)];
      left += (left.empty() ? "" : ", ") + std::string(analysis::MoonName(moon)) + " (" + WhyLeftOut(fit) + ")";
    }
    out += "  left out: " + left + "\n";
  }
  out += "  accepted: " + Printf("%.8f", analysis::kAcceptedMassSolar) + " solar masses (1/1047.35)\n";
  if (withCheck) {
    std::size_t suspects = 0;
    // has_value() adds 1 or 0, which counts the suspects before the heading needs their number.
    for (const CheckEntry& c : checks) suspects += c.suspect.has_value();
    out += "\nCheck against the sky: " + std::to_string(checks.size()) + " readings, " + std::to_string(suspects) +
           " suspect\n";
    if (suspects > 0) {
      out += PadLeft("Line", 6) + "  " + PadRight("Moon", 10) + PadLeft("Reading", 8) + PadLeft("Sky", 8) +
             PadLeft("Difference", 12) + "  Suspect\n";
      for (const CheckEntry& c : checks) {
        if (!c.suspect) continue;
        out += PadLeft(std::to_string(c.line), 6) + "  " + PadRight(std::string(analysis::MoonName(c.moon)), 10) +
               PadLeft(CellText(c.reading), 8) + PadLeft(CellText(c.sky), 8) +
               PadLeft(c.difference ? Printf("%.2f", *c.difference) : std::string("-"), 12) + "  " + *c.suspect +
               "\n";
      }
    }
  }
  return out;
}

}  // namespace fit
