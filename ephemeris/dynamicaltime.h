// Dynamical time: the correction Delta T = TDT - UT that turns a Universal
// Time Julian Day into the Julian Ephemeris Day the satellite theory runs on.
#pragma once

#include <array>
#include <cstdint>

namespace ephemeris {

// One step of the TAI - UTC count.
struct LeapSecond {
  float dayNumber;            // Julian Day - 2400000 at 0 h UT of the date it takes effect
  std::int16_t taiMinusUtc;   // TAI - UTC in whole seconds from that instant on
};

// The leap-second steps from 1972 to 1992 July 1.
inline constexpr std::array<LeapSecond, 17> LeapSecondTable = {{
    {41317.5f, 10},  // 1972 January 1
    {41499.5f, 11},  // 1972 July 1
    {41683.5f, 12},  // 1973 January 1
    {42048.5f, 13},  // 1974 January 1
    {42413.5f, 14},  // 1975 January 1
    {42778.5f, 15},  // 1976 January 1
    {43144.5f, 16},  // 1977 January 1
    {43509.5f, 17},  // 1978 January 1
    {43874.5f, 18},  // 1979 January 1
    {44239.5f, 19},  // 1980 January 1
    {44786.5f, 20},  // 1981 July 1
    {45151.5f, 21},  // 1982 July 1
    {45516.5f, 22},  // 1983 July 1
    {46247.5f, 23},  // 1985 July 1
    {47161.5f, 24},  // 1988 January 1
    {47892.5f, 25},  // 1990 January 1
    {48804.5f, 26},  // 1992 July 1
}};

// The first year of DeltaTTable.
inline constexpr int kDeltaTTableFirstYear = 1620;

// Delta T in whole seconds for each year 1620 to 1799, entry year - 1620.
inline constexpr std::array<std::int8_t, 180> DeltaTTable = {
    119, 117, 115, 110, 106, 102, 98, 95, 91, 88,  // 1620
    85,  82,  79,  77,  74,  72,  70, 67, 65, 63,  // 1630
    62,  60,  58,  57,  55,  54,  53, 51, 50, 49,  // 1640
    48,  47,  46,  45,  44,  43,  42, 41, 40, 38,  // 1650
    37,  36,  35,  34,  33,  32,  31, 30, 28, 27,  // 1660
    26,  25,  24,  23,  22,  21,  20, 19, 18, 17,  // 1670
    16,  15,  14,  14,  13,  12,  12, 11, 11, 10,  // 1680
    10,  10,  9,   9,   9,   9,   9,  9,  9,  9,   // 1690
    9,   9,   9,   9,   9,   9,   9,  9,  10, 10,  // 1700
    10,  10,  10,  10,  10,  10,  10, 11, 11, 11,  // 1710
    11,  11,  11,  11,  11,  11,  11, 11, 11, 11,  // 1720
    11,  11,  11,  11,  12,  12,  12, 12, 12, 12,  // 1730
    12,  12,  12,  12,  13,  13,  13, 13, 13, 13,  // 1740
    13,  14,  14,  14,  14,  14,  14, 14, 15, 15,  // 1750
    15,  15,  15,  15,  15,  16,  16, 16, 16, 16,  // 1760
    16,  16,  16,  16,  16,  17,  17, 17, 17, 17,  // 1770
    17,  17,  17,  17,  17,  17,  17, 17, 17, 17,  // 1780
    17,  17,  16,  16,  16,  16,  15, 15, 14, 14,  // 1790
};

// Delta T = TDT - UT in days for a UT Julian Day, chosen by the UT calendar
// year of the instant.
long double DeltaT(long double jd);
// The Julian Ephemeris Day: jd + DeltaT(jd).
long double DynamicalJulianDay(long double jd);
// TAI - UTC in whole seconds at a UT Julian Day (10 s before 1972 July 1).
int TaiMinusUtc(long double jd);

}  // namespace ephemeris
