// The table model's note lines: a note set, replaced or removed as one
// undoable change, and readings left out of the fit by hand, kept as
// "# left out:" notes that follow their readings.
#include <gtest/gtest.h>

#include <QFont>
#include <QUndoStack>

#include <string>
#include <vector>

#include "analysis/sheet.h"
#include "notebook/sheetmodel.h"

namespace notebook {
namespace {

using analysis::Moon;
using analysis::MoonCell;

// Only the date is required, so a bare date means 00:00:00 of that day. The expected note texts
// rely on this, as in "2031-02-15 00:00:00".
analysis::Instant At(int y, int mo, int d, int h = 0, int mi = 0, double s = 0) {
  return analysis::Instant{y, mo, d, h, mi, s};
}

// Three nights, Io and Europa read each night.
analysis::Sheet ThreeNights(std::vector<std::string> notes = {"# names: Ann Lee", "# table: 7"}) {
  // The rows are 2031-02-14, 15 and 16 at midnight. Io reads -1, 0, 1 and Europa 2.5, 1.5, 0.5, so
  // a value tells which row it came from. Ganymede and Callisto stay empty.
  analysis::Sheet sheet;
  sheet.notes = std::move(notes);
  for (int i = 0; i < 3; ++i) {
    analysis::Reading r;
    r.instant = At(2031, 2, 14 + i);
    r.moons[0] = {MoonCell::Kind::Number, -1.0 + i};
    r.moons[1] = {MoonCell::Kind::Number, 2.5 - i};
    sheet.rows.push_back(r);
  }
  return sheet;
}

class SheetModelNotes : public ::testing::Test {
 protected:
  // Loading a sheet adds nothing to the undo stack, so the tests count undo steps from zero.
  void SetUp() override { model_.setSheet(ThreeNights()); }
  std::vector<std::string> Notes() const { return model_.sheet().notes; }
  // Declared before the model because the model takes its address: members are built in this order
  // and destroyed in reverse, so the stack outlives the model.
  QUndoStack undo_;
  SheetModel model_{&undo_};
};

TEST_F(SheetModelNotes, ANoteLineIsSetReplacedAndRemovedAsOneUndoableChangeEach) {
  // The prefix picks out the line to replace. It ends with the colon and names the moon, so notes
  // of another kind or for another moon do not match.
  const QString prefix = QStringLiteral("# hand fit io:");
  model_.setNoteLine(prefix, QStringLiteral("# hand fit io: A=2.95 P=1.7691"), QStringLiteral("Hand Fit"));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"# names: Ann Lee", "# table: 7", "# hand fit io: A=2.95 P=1.7691"}));
  model_.setNoteLine(prefix, QStringLiteral("# hand fit io: A=3.00 P=1.7700"), QStringLiteral("Hand Fit"));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"# names: Ann Lee", "# table: 7", "# hand fit io: A=3.00 P=1.7700"}));
  EXPECT_EQ(undo_.count(), 2);
  EXPECT_EQ(undo_.text(1), "Hand Fit");
  model_.setNoteLine(prefix, QStringLiteral("# hand fit io: A=3.00 P=1.7700"), QStringLiteral("Hand Fit"));
  EXPECT_EQ(undo_.count(), 2) << "the same line again is no change";
  // An empty line means removal. It is a change of its own, so the next undo brings the 3.00 line
  // back.
  model_.setNoteLine(prefix, QString(), QStringLiteral("Hand Fit"));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"# names: Ann Lee", "# table: 7"}));
  undo_.undo();
  EXPECT_EQ(Notes().back(), "# hand fit io: A=3.00 P=1.7700");
  undo_.undo();
  EXPECT_EQ(Notes().back(), "# hand fit io: A=2.95 P=1.7691");
  undo_.redo();
  EXPECT_EQ(Notes().back(), "# hand fit io: A=3.00 P=1.7700");
  // The rows after the notes are numbered by the lines they are written on.
  EXPECT_EQ(model_.lineOfRow(0), 5);
}

TEST_F(SheetModelNotes, AnotherNoteWithTheSameBeginningGoesSoThatOneLineHoldsTheValue) {
  // Two lines match the prefix, with another note between them. The new text takes the place of
  // the first match and the later match is dropped, so the names line moves from second of three
  // to last of two.
  model_.setSheet(ThreeNights({"# hand fit io: A=1", "# names: Ann Lee", "# hand fit io: A=2"}));
  model_.setNoteLine(QStringLiteral("# hand fit io:"), QStringLiteral("# hand fit io: A=3"), QStringLiteral("Hand Fit"));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"# hand fit io: A=3", "# names: Ann Lee"}));
}

TEST_F(SheetModelNotes, AReadingLeftOutByHandIsANoteInTheSheetMarkedInItsCell) {
  model_.setLeftOutByHand(1, Moon::Europa, true);
  // The note identifies a reading by its instant, seconds included, and the moon's name in small
  // letters. It holds no row number, since rows can move.
  EXPECT_EQ(Notes().back(), "# left out: 2031-02-15 00:00:00 europa");
  EXPECT_TRUE(model_.isLeftOutByHand(1, Moon::Europa));
  EXPECT_FALSE(model_.isLeftOutByHand(1, Moon::Io)) << "only that moon's reading";
  EXPECT_FALSE(model_.isLeftOutByHand(0, Moon::Europa));
  EXPECT_EQ(undo_.text(0), "Leave Out Europa");
  const QModelIndex cell = model_.index(1, kEuropaColumn);
  EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().strikeOut());
  EXPECT_TRUE(cell.data(Qt::ToolTipRole).toString().contains("Left out of the fit by hand"));
  EXPECT_FALSE(model_.index(1, kIoColumn).data(Qt::FontRole).value<QFont>().strikeOut());
  // The mark has to be in the text written to the file, not just in the model, or it would be lost
  // on reopening.
  EXPECT_NE(analysis::SheetText(model_.sheet()).find("# left out: 2031-02-15 00:00:00 europa\n"), std::string::npos);

  model_.setLeftOutByHand(1, Moon::Europa, true);
  EXPECT_EQ(undo_.count(), 1) << "leaving out what is left out changes nothing";
  // Putting the reading back removes the note and leaves the two notes the sheet began with. That
  // is an undoable change too, so one undo leaves the reading out again.
  model_.setLeftOutByHand(1, Moon::Europa, false);
  EXPECT_FALSE(model_.isLeftOutByHand(1, Moon::Europa));
  EXPECT_EQ(Notes().size(), 2u);
  undo_.undo();
  EXPECT_TRUE(model_.isLeftOutByHand(1, Moon::Europa));
}

TEST_F(SheetModelNotes, ALeftOutNoteWrittenByHandInTheFileCounts) {
  // Letter case, blanks and a time without seconds, as a student might type it.
  model_.setSheet(ThreeNights({"#left out:  2031-02-16 00:00  IO", "# left out: 2031-02-16 00:00:00 pluto"}));
  EXPECT_TRUE(model_.isLeftOutByHand(2, Moon::Io));
  // The pluto line has the instant of row 2 but names no moon of the table, so it marks nothing
  // there. It is still the student's text and must survive when Io's line is removed.
  EXPECT_FALSE(model_.isLeftOutByHand(2, Moon::Europa));
  // Taking it back removes the student's own line.
  model_.setLeftOutByHand(2, Moon::Io, false);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"# left out: 2031-02-16 00:00:00 pluto"}));
}

TEST_F(SheetModelNotes, ALeftOutNoteFollowsItsReadingWhenTheTimeIsEditedAndGoesWithTheRow) {
  model_.setLeftOutByHand(0, Moon::Io, true);
  ASSERT_TRUE(model_.editCell(0, kTimeColumn, QStringLiteral("21:30:15")));
  // The note names its reading by instant, so editing the time has to rewrite the note in the same
  // change. Otherwise it would point at 00:00:00, where no reading is left.
  EXPECT_EQ(Notes().back(), "# left out: 2031-02-14 21:30:15 io");
  EXPECT_TRUE(model_.isLeftOutByHand(0, Moon::Io));
  // A date after the others moves the row to the end, and the note with it.
  ASSERT_TRUE(model_.editCell(0, kDateColumn, QStringLiteral("2031-02-20")));
  EXPECT_EQ(Notes().back(), "# left out: 2031-02-20 21:30:15 io");
  EXPECT_TRUE(model_.isLeftOutByHand(2, Moon::Io));
  // Row 0 is now the former row 1, of 15 February, and must not take over the mark of the row that
  // left its place.
  EXPECT_FALSE(model_.isLeftOutByHand(0, Moon::Io));

  model_.deleteRows({2});
  EXPECT_EQ(Notes().size(), 2u) << "the note went with its row";
  undo_.undo();
  EXPECT_EQ(Notes().back(), "# left out: 2031-02-20 21:30:15 io");
  EXPECT_TRUE(model_.isLeftOutByHand(2, Moon::Io));
  // The first undo restored the deleted row. These two take back the date and then the time, one
  // step each, and the note follows both times.
  undo_.undo();
  undo_.undo();
  EXPECT_EQ(Notes().back(), "# left out: 2031-02-14 00:00:00 io") << "undo takes the note back with the time";
  EXPECT_TRUE(model_.isLeftOutByHand(0, Moon::Io));
}

TEST_F(SheetModelNotes, ALeftOutNoteGoesWithItsReadingAndOnlyANumberIsLeftOut) {
  model_.setLeftOutByHand(0, Moon::Io, true);
  model_.setLeftOutByHand(0, Moon::Europa, true);
  model_.clearCells({model_.index(0, kIoColumn)});
  EXPECT_EQ(Notes().back(), "# left out: 2031-02-14 00:00:00 europa") << "Io's note went with its reading";
  // Two notes from the start plus Europa's; Io's went when its cell was cleared.
  EXPECT_EQ(Notes().size(), 3u);
  ASSERT_TRUE(model_.editCell(0, kEuropaColumn, QStringLiteral("hidden")));
  EXPECT_EQ(Notes().size(), 2u) << "a moon behind the disc is no reading to leave out";
  // One undo for the "hidden" edit and one for the cleared cell. Each brings back the value and
  // its note together.
  undo_.undo();
  undo_.undo();
  EXPECT_TRUE(model_.isLeftOutByHand(0, Moon::Io));
  EXPECT_TRUE(model_.isLeftOutByHand(0, Moon::Europa));
  // An empty cell has nothing to leave out.
  model_.setLeftOutByHand(0, Moon::Ganymede, true);
  EXPECT_FALSE(model_.isLeftOutByHand(0, Moon::Ganymede));
  // Still the two first notes plus Io's and Europa's: the request for the empty Ganymede cell
  // added no line.
  EXPECT_EQ(Notes().size(), 4u);
}

TEST_F(SheetModelNotes, NotesFollowTheirOwnRowsWhenAPasteMovesTwoRowsAtOnce) {
  model_.setLeftOutByHand(0, Moon::Io, true);
  model_.setLeftOutByHand(1, Moon::Europa, true);
  // Row 1 goes to row 0's night after row 0 has gone to a later one: each
  // note must go with its own reading, not with the instant it had.
  EXPECT_EQ(model_.pasteBlock(0, kDateColumn, QStringLiteral("2031-02-20\t00:00:00\n2031-02-14\t00:00:00\n")), 0);
  // After the paste the rows sort as 14, 16 and 20 February, so the former row 1 is now row 0 and
  // the former row 0 is row 2.
  EXPECT_TRUE(model_.isLeftOutByHand(0, Moon::Europa));  // the former row 1, now 2031-02-14
  EXPECT_TRUE(model_.isLeftOutByHand(2, Moon::Io));      // the former row 0, now 2031-02-20
  EXPECT_FALSE(model_.isLeftOutByHand(0, Moon::Io));
  // Europa read 2.5 - 1 = 1.5 on the second night, which proves that row 0 really is the former
  // row 1.
  EXPECT_EQ(model_.index(0, kEuropaColumn).data(Qt::EditRole).toString(), "1.50");
  // The paste is one change, so a single undo returns both rows and both notes.
  undo_.undo();
  EXPECT_TRUE(model_.isLeftOutByHand(0, Moon::Io));
  EXPECT_TRUE(model_.isLeftOutByHand(1, Moon::Europa));
}

TEST_F(SheetModelNotes, AMarkThatComesOrGoesIsToldToTheViewForItsCellOnly) {
  std::vector<QModelIndex> told;
  QObject::connect(&model_, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to) {
                     // The signal carries a range, and equal corners mean a single cell. A wider
                     // range fails here and is not recorded, so the size check below fails as
                     // well.
                     ASSERT_EQ(from, to);
                     told.push_back(from);
                   });
  model_.setLeftOutByHand(2, Moon::Io, true);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], model_.index(2, kIoColumn));
  told.clear();
  // Undo changes the mark without a call to setLeftOutByHand from the test, and the view still has
  // to be told to redraw the cell.
  undo_.undo();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], model_.index(2, kIoColumn));
}

}  // namespace
}  // namespace notebook
