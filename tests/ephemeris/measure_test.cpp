// The distance readout of a pixel point.
#include "ephemeris/measure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the distance readout from pixel to text. A point is measured from the centre at (311,
// 164), divided by the scale of the chosen view, and written with E for points left of the centre
// and W for those right of it or on it. The text pads short numbers but lets long ones grow past
// their width.
TEST(MeasureDistance, ReadoutsOfTheMeasuringExamples) {
  struct Case {
    int index;  // magnification index
    int x, y;
    std::string line;
  };
  const Case cases[] = {
      {0, 311, 164, "X= 0.00W,   R= 0.00 "}, {3, 311, 164, "X= 0.00W,   R= 0.00 "},
      {3, 231, 164, "X= 1.00E,   R= 1.00 "}, {1, 251, 150, "X= 1.50E,   R= 1.54 "},
      {0, 370, 167, "X= 2.95W,   R= 2.95 "}, {0, -20, 164, "X=16.55E,   R=16.55 "},
      {0, 2311, 164, "X=100.00W,   R=100.00 "},
  };
  for (const Case& c : cases) {
    const auto readout = ephemeris::MeasureDistance(ephemeris::FieldViewAt(static_cast<std::int8_t>(c.index)),
                                                    static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
    EXPECT_EQ(ephemeris::DistanceLineText(readout), c.line) << c.x << "," << c.y;
  }
  const auto r = ephemeris::MeasureDistance(ephemeris::FieldViewAt(1), 251, 150);
  EXPECT_EQ(r.direction, 'E');
  EXPECT_NEAR(static_cast<double>(r.xd), 1.5, 1e-18);
  // Index 1 has 40 pixels to the unit: 60 pixels left and 14 up give 60 / 40 = 1.5 across and
  // about 1.54 in all.
  EXPECT_NEAR(static_cast<double>(r.r), std::sqrt(60.0 * 60 + 14 * 14) / 40, 1e-15);
}

TEST(FixedText, RightAlignedAndWidening) {
  EXPECT_EQ(ephemeris::FixedText(1.005L, 5, 2), " 1.01");
  EXPECT_EQ(ephemeris::FixedText(-1.5L, 6, 1), "  -1.5");
  // Eight characters do not fit a width of 5, and no digit is cut: the width is a minimum.
  EXPECT_EQ(ephemeris::FixedText(12345.678L, 5, 2), "12345.68");
}

}  // namespace
