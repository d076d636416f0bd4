// The table model's next row: its instant by the program's calendar (Julian
// up to 1582 October 4, Gregorian from October 15, astronomical years).
#include "notebook/sheetmodel.h"

#include <gtest/gtest.h>

namespace notebook {
namespace {

analysis::Instant At(int y, int mo, int d, int h = 0, int mi = 0, double s = 0) {
  return analysis::Instant{y, mo, d, h, mi, s};
}

TEST(SheetModel, AddRowKeepsTheSpacingOfTheLastTwoRows) {
  SheetModel model(nullptr);
  analysis::Sheet sheet;
  for (const auto& instant : {At(1582, 10, 3, 0), At(1582, 10, 3, 18)}) {
    analysis::Reading r;
    r.instant = instant;
    sheet.rows.push_back(r);
  }
  model.setSheet(sheet);
  EXPECT_EQ(model.addRow(), 2);
  EXPECT_EQ(model.index(2, kDateColumn).data().toString(), "1582-10-04");
  EXPECT_EQ(model.index(2, kTimeColumn).data().toString(), "12:00:00");
  model.addRow();
  EXPECT_EQ(model.index(3, kDateColumn).data().toString(), "1582-10-15");
  EXPECT_EQ(model.index(3, kTimeColumn).data().toString(), "06:00:00");
}

}  // namespace
}  // namespace notebook
