// The instructor's Startup Parameters dialog and the password confirmation,
// driven through their real controls, with the options file in a fresh
// folder for each test.
#include "options/startupdialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "options/optionsfile.h"
#include "options/optionsrecord.h"
#include "options/passwordconfirmdialog.h"
#include "platform/constants.h"
#include "platform/testseam.h"
#include "tests/support/controlids.h"
#include "tests/support/filebytes.h"
#include "tests/support/scripteddriver.h"
#include "tests/support/shotpath.h"
#include "tests/support/workingfolder.h"

using options::CheckBoxSet;
using options::GetCheckBoxes;
using options::LoadOptions;
using options::OptionsRecord;
using options::PasswordConfirmDialog;
using options::RetrievePassword;
using options::SaveOptions;
using options::SetCheckBoxes;
using options::SetDefaultOptions;
using options::StartupDialog;
using options::StorePassword;

namespace {

namespace fs = std::filesystem;
using platform::kIdCancel;
using platform::kIdNo;
using platform::kIdOk;
using platform::kIdYes;
using platform::test::DialogSession;
using platform::test::Key;
using testsupport::Bytes;
using testsupport::BytesOf;
using testsupport::ReadBytes;
using testsupport::ScriptedDriver;
using testsupport::ShotPath;
using testsupport::WriteBytes;

using namespace testsupport::ids;

constexpr char kSaveText[] = "Save New Values in JUPOPTS.INI?";
constexpr char kSaveCaption[] = "Use as Defaults?";
// The tests compare this with the box's whole text, so the eight leading blanks and the \r\n break
// count as much as the words.
constexpr char kConfirmedText[] =
    "        ** Password Change is Confirmed **\r\nYou must save JUPOPTS.INI to complete the change.";
constexpr char kNotChangedText[] = "Password Change Not Confirmed!\r\nReEnter new PW on Options Dialog";


// The record keeps a password as a code and a length, and both are needed to get it back. The
// result is compared byte for byte, whether those bytes are Latin-1 or UTF-8.
std::string PasswordOf(const OptionsRecord& record) {
  return RetrievePassword(record.PasswordCode, record.PasswordLength);
}

// The record kept in jupopts.ini now.
OptionsRecord Saved() {
  OptionsRecord record{};
  // An ASSERT could not be used here, because it returns without a value. A failed load is
  // therefore reported and the test goes on with whatever the zeroed record holds.
  EXPECT_TRUE(LoadOptions(record));
  return record;
}


// A record whose every text is its own, saved to jupopts.ini before the test.
class StartupDialogTest : public ::testing::Test {
 protected:
  // The defaults come first because they would overwrite the texts set after them. The record is
  // then saved and read back, so that record_, jupopts.ini and former_ agree byte for byte when a
  // test starts.
  void SetUp() override {
    SetDefaultOptions(record_);
    std::strcpy(record_.DirectoryPath, "c:\\lab\\jupiter\\pictures");
    const char* names[] = {"logo256.bmp", "logo16.bmp", "title256.bmp", "title16.bmp",
                           "f100x.bmp",   "f200x.bmp",  "f300x.bmp",    "f400x.bmp",
                           "cl256.bmp",   "f10016.bmp", "f20016.bmp",   "f30016.bmp",
                           "f40016.bmp",  "cl16.bmp",   "onhelp.hlp",   "start.hlp",
                           "data.hlp",    "user.hlp",   "remind.txt"};
    // This list runs parallel to names: fields[i] receives names[i]. A new text has to go into
    // both lists at the same place, since the loop takes its length from this one alone.
    char* fields[] = {record_.LogoBitmap256, record_.LogoBitmap16,  record_.TitleBitmap256,
                      record_.TitleBitmap16, record_.Bitmap100X256, record_.Bitmap200X256,
                      record_.Bitmap300X256, record_.Bitmap400X256, record_.CloudsBitmap256,
                      record_.Bitmap100X16,  record_.Bitmap200X16,  record_.Bitmap300X16,
                      record_.Bitmap400X16,  record_.CloudsBitmap16, record_.OnHelpFile,
                      record_.StartHelpFile, record_.DataHelpFile,  record_.UserHelpFile,
                      record_.ReminderFile};
    for (std::size_t i = 0; i < std::size(fields); ++i) std::strcpy(fields[i], names[i]);
    std::strcpy(record_.TableNumber, "T7");
    record_.PercentCloudy = 37;
    // The four flags alternate, so a set of check boxes shifted by one place would show in every
    // box.
    record_.IdentifyMoon = 1;
    record_.ShowDistance = 0;
    record_.IncludeClouds = 1;
    record_.AllowRestart = 0;
    StorePassword("Sirius", record_.PasswordCode, record_.PasswordLength);
    SaveOptions(record_);
    // The record as the file holds it, zeros behind every text included.
    ASSERT_TRUE(LoadOptions(record_));
    // These are the raw bytes of the file just saved. Tests that expect no write compare
    // jupopts.ini with them, which also catches a rewrite that changes nothing but the padding.
    former_ = *ReadBytes("jupopts.ini");
  }

  // Runs the dialog as the Log In command does: again until it is done.
  int RunUntilDone() {
    // One dialog object serves all the runs and works directly on record_, so values taken in one
    // run are what the next run shows. The result is the number of times the dialog came up: 1
    // when it finished at once, 2 when it had to come back.
    StartupDialog dialog(nullptr, record_);
    int runs = 0;
    // The bound of ten turns a dialog that never sets done into a failed expectation instead of an
    // endless loop.
    while (!dialog.done && runs < 10) {
      dialog.Execute();
      ++runs;
    }
    EXPECT_TRUE(dialog.done);
    return runs;
  }

  // Declared first, so it exists before the other members and before SetUp saves the file under
  // its relative name, and it is destroyed after them.
  testsupport::WorkingFolder folder_;
  OptionsRecord record_{};
  Bytes former_;
};

TEST_F(StartupDialogTest, SetupShowsEveryOptionWithItsLimit) {
  struct Shown {
    int id;
    const char* text;
    int limit;
  };
  // The limits are in bytes. Twelve is just enough for an 8.3 file name: eight, the dot and three
  // more. The numbers do not follow the record's order everywhere: 405 is the cloud percentage and
  // 499 the password.
  const std::vector<Shown> shown = {
      {406, "c:\\lab\\jupiter\\pictures", 80},
      {407, "logo256.bmp", 12}, {408, "logo16.bmp", 12}, {409, "title256.bmp", 12},
      {410, "title16.bmp", 12}, {411, "f100x.bmp", 12},  {412, "f200x.bmp", 12},
      {413, "f300x.bmp", 12},   {414, "f400x.bmp", 12},  {415, "cl256.bmp", 12},
      {416, "f10016.bmp", 12},  {417, "f20016.bmp", 12}, {418, "f30016.bmp", 12},
      {419, "f40016.bmp", 12},  {420, "cl16.bmp", 12},   {421, "start.hlp", 12},
      {422, "data.hlp", 12},    {423, "user.hlp", 12},   {425, "remind.txt", 12},
      {426, "T7", 4},           {405, "37", 4},          {499, "Sirius", 16},
  };
  // The driver has to be scripted before the dialog runs. The lambda is called while the dialog is
  // up, inside RunUntilDone, so it may refer to locals of the test, and its last step closes the
  // dialog.
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [&](DialogSession& s) {
    EXPECT_EQ(s.Caption(), "Startup Parameters/Options");
    for (const Shown& f : shown) {
      EXPECT_EQ(s.Text(f.id), f.text) << f.id;
      EXPECT_EQ(s.TypingLimit(f.id), f.limit) << f.id;
    }
    // The password is in its field but only its mask is shown.
    EXPECT_TRUE(s.IsMasked(kStartupNewPassword));
    EXPECT_EQ(s.ShownText(kStartupNewPassword), std::string(6, '*'));
    EXPECT_EQ(s.ShownText(kStartupNewPassword).find("Sirius"), std::string::npos);
    EXPECT_TRUE(s.IsChecked(401));
    EXPECT_FALSE(s.IsChecked(402));
    EXPECT_TRUE(s.IsChecked(403));
    EXPECT_FALSE(s.IsChecked(404));
    // The On Help file has no field, nor has the version; there is no 424.
    EXPECT_FALSE(s.GetDialog().HasItem(424));
    EXPECT_TRUE(s.IsDefaultButton(kIdOk));
    EXPECT_TRUE(s.SaveScreenshot(ShotPath("startup.png")));
    s.Click(kIdCancel);
  });
  // Cancel counts as done, so there is one run, and no save question is scripted.
  EXPECT_EQ(RunUntilDone(), 1);
  EXPECT_EQ(BytesOf(record_), former_);
}

TEST_F(StartupDialogTest, TabOrderFollowsTheTemplate) {
  // Each 256-colour picture is followed by its 16-colour partner, such as 411 then 416 and 412
  // then 417, so the order is not that of the numbers. After OK (1) and Cancel (2) the focus wraps
  // to 406, which is why 406 stands at both ends.
  const std::vector<int> order = {406, 407, 408, 409, 410, 411, 416, 412, 417, 413, 418, 414,
                                  419, 415, 420, 421, 422, 423, 425, 401, 402, 403, 404, 405,
                                  426, 499, 1,   2,   406};
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [&](DialogSession& s) {
    EXPECT_EQ(s.FocusedId(), order[0]);
    // The loop starts at 1 because order[0] has the focus before any key is pressed; order[i] is
    // where the i-th Tab leads.
    for (std::size_t i = 1; i < order.size(); ++i) {
      s.Press(Key::Tab);
      EXPECT_EQ(s.FocusedId(), order[i]) << "after " << i << " tabs";
    }
    s.Press(Key::Escape);
  });
  RunUntilDone();
}

TEST_F(StartupDialogTest, OkWithoutChangesAndYesRewritesTheFileAndKeepsTheFormerAsBackup) {
  ScriptedDriver driver;
  driver.Dialog("STARTUP", testsupport::PressOk)
      .Box(kIdYes, [](const platform::test::MessageBoxCall& call) {
        EXPECT_EQ(call.text, kSaveText);
        EXPECT_EQ(call.caption, kSaveCaption);
        EXPECT_EQ(call.Buttons(), platform::kMbYesNoCancel);
        EXPECT_EQ(call.Icon(), platform::kMbIconQuestion);
      });
  // The former file holds the same values but other bytes behind the
  // version's terminator, so that it tells apart from the rewritten one.
  Bytes former = former_;
  // The index is an offset into the whole file, so this relies on Version standing at the very
  // start of the record.
  former[sizeof(OptionsRecord::Version) - 1] = 'X';
  // This is written after SetUp has loaded record_, so the record keeps its zeros there and only
  // the file on disk has the 'X'.
  WriteBytes("jupopts.ini", former);
  EXPECT_EQ(RunUntilDone(), 1);
  // The backup must be the former file byte for byte, 'X' included, while the new file is the
  // record with its zeros.
  EXPECT_EQ(*ReadBytes("jupopts.bak"), former);
  EXPECT_EQ(*ReadBytes("jupopts.ini"), BytesOf(record_));
  EXPECT_EQ(BytesOf(Saved()), former_);
  // The password field was left alone, so no confirmation dialog may come up between OK and the
  // save question.
  EXPECT_EQ(driver.dialogs, std::vector<std::string>{"STARTUP"});
}

TEST_F(StartupDialogTest, EditedValuesGoIntoTheRecordAndTheFile) {
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [](DialogSession& s) {
    s.Type(kStartupDirectory, "d:\\new");
    s.Type(407, "newlogo.bmp");
    s.Type(420, "c16.bmp");
    // An emptied field is a valid entry: it is stored as an empty text and not replaced by the
    // former name.
    s.Type(425, "");
    s.Type(kStartupTable, "12");
    s.Type(kStartupPercentCloudy, "75");
    // The boxes start as on, off, on, off. These clicks flip 401, 402 and 404, and 403 is left
    // alone to show that an untouched box keeps its value.
    s.Click(401);  // off
    s.Click(402);  // on
    s.Click(404);  // on
    s.Click(kIdOk);
  });
  driver.Box(kSaveText, kSaveCaption, kIdYes);
  RunUntilDone();
  const OptionsRecord saved = Saved();
  // The same checks run on the live record and on the one read back from the file. The cast is
  // needed because the two addresses differ in constness, and a braced list in a range-for must
  // have a single element type.
  for (const OptionsRecord* r : {static_cast<const OptionsRecord*>(&record_), &saved}) {
    EXPECT_STREQ(r->DirectoryPath, "d:\\new");
    EXPECT_STREQ(r->LogoBitmap256, "newlogo.bmp");
    EXPECT_STREQ(r->CloudsBitmap16, "c16.bmp");
    EXPECT_STREQ(r->ReminderFile, "");
    EXPECT_STREQ(r->TableNumber, "12");
    EXPECT_EQ(r->PercentCloudy, 75);
    EXPECT_EQ(r->IdentifyMoon, 0);
    EXPECT_EQ(r->ShowDistance, 1);
    EXPECT_EQ(r->IncludeClouds, 1);
    EXPECT_EQ(r->AllowRestart, 1);
    // Not editable here.
    EXPECT_STREQ(r->OnHelpFile, "onhelp.hlp");
    EXPECT_STREQ(r->Version, "0.75");
    EXPECT_EQ(PasswordOf(*r), "Sirius");
  }
}

// Characters outside Latin-1 were dropped as they were typed, so a folder
// named with them could not be given. Texts are kept as UTF-8, the desktop's
// own encoding, and reach the file as those bytes.
TEST_F(StartupDialogTest, TextsOutsideLatin1AreKeptWhole) {
  constexpr char kFolder[] = "/home/\xC5\x81ukasz/j\xC3\xBCrgen";  // /home/Łukasz/jürgen
  constexpr char kLogo[] = "\xC5\xBC\xC3\xB3\xC5\x82w.bmp";      // żółw.bmp, 11 bytes
  // The literal is split because a hex escape takes in every hex digit that follows, so "\x967"
  // would be read as one escape. The 'd' in the password below is split off for the same reason.
  constexpr char kTable[] = "\xE2\x84\x96" "7";                      // №7, 4 bytes
  constexpr char kPassword[] = "\xC5\x81\xC3\xB3" "d\xC5\xBA";        // Łódź, 7 bytes
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [&](DialogSession& s) {
    s.Type(kStartupDirectory, kFolder);
    s.Type(407, kLogo);
    s.Type(kStartupTable, kTable);
    s.Type(kStartupNewPassword, kPassword);
    EXPECT_EQ(s.ShownText(kStartupDirectory), kFolder);
    // The mask has one star for each character, not each byte: four stars stand for seven bytes.
    EXPECT_EQ(s.ShownText(kStartupNewPassword), "****");
    s.Click(kIdOk);
  });
  // A changed password brings up this second dialog after OK, and its box comes before the save
  // question. The scripts are queued in that order.
  driver.Dialog("PWCONF_DIALOG", [&](DialogSession& s) {
    s.Type(kPasswordField, kPassword);
    s.Click(kIdOk);
  });
  driver.Box(kConfirmedText, "Password Confirmed", kIdOk);
  driver.Box(kSaveText, kSaveCaption, kIdYes);
  RunUntilDone();
  const OptionsRecord saved = Saved();
  for (const OptionsRecord* r : {static_cast<const OptionsRecord*>(&record_), &saved}) {
    EXPECT_STREQ(r->DirectoryPath, kFolder);
    EXPECT_STREQ(r->LogoBitmap256, kLogo);
    EXPECT_STREQ(r->TableNumber, kTable);
    EXPECT_EQ(PasswordOf(*r), kPassword);
    // The password's length is its bytes, as the code holds them.
    EXPECT_EQ(r->PasswordLength, 7);
  }
}

// A field's limit counts bytes, and typing never keeps part of a character.
TEST_F(StartupDialogTest, TypingLimitsCountBytesWithoutSplittingACharacter) {
  std::string many;
  for (int i = 0; i < 45; ++i) many += "\xC5\x82";  // ł, two bytes
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [&](DialogSession& s) {
    s.Type(kStartupDirectory, "a" + many);
    s.Type(kStartupTable, "\xC5\xBC\xC5\xBC\xC5\xBC");  // żżż
    s.Type(kStartupNewPassword, many);
    // The limit is 80 bytes. The 'a' and 39 two-byte letters make 79, and the one byte left cannot
    // hold another letter, so the text stops at 79. Without the leading 'a' it would fill all 80.
    EXPECT_EQ(s.Text(kStartupDirectory), "a" + many.substr(0, 78));
    // Two letters fill the four bytes exactly and the third is refused whole. The password below
    // likewise keeps eight letters in its 16 bytes.
    EXPECT_EQ(s.Text(kStartupTable), "\xC5\xBC\xC5\xBC");
    EXPECT_EQ(s.Text(kStartupNewPassword), many.substr(0, 16));
    s.Click(kIdCancel);
  });
  RunUntilDone();
}

// An options file written on an older system holds Latin-1 bytes. They show
// as those characters, and a text left as it was keeps its bytes, so that
// the folders and files they name are still found and the password still
// matches; a text typed anew is UTF-8.
TEST_F(StartupDialogTest, Latin1TextsOfAnOlderFileShowAndStayAsTheyWere) {
  std::strcpy(record_.DirectoryPath, "c:\\j\xFCrgen");
  std::strcpy(record_.LogoBitmap256, "b\xE4r.bmp");
  std::strcpy(record_.TableNumber, "T\xB2");
  StorePassword("gr\xFCn", record_.PasswordCode, record_.PasswordLength);
  // This copy is taken before the dialog runs, because OK writes into record_ itself.
  const OptionsRecord before = record_;
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [](DialogSession& s) {
    // What is shown is UTF-8, so the single byte FC in the record appears as the pair C3 BC. The
    // record must still hold FC after OK, as the checks below require.
    EXPECT_EQ(s.ShownText(kStartupDirectory), "c:\\j\xC3\xBCrgen");
    EXPECT_EQ(s.ShownText(407), "b\xC3\xA4r.bmp");
    EXPECT_EQ(s.ShownText(kStartupTable), "T\xC2\xB2");
    EXPECT_EQ(s.ShownText(kStartupNewPassword), "****");
    s.Type(408, "\xC3\xA4.bmp");  // ä.bmp, typed anew
    s.Click(kIdOk);
  });
  // No confirmation is scripted before this question: the password shown in converted form must
  // not be taken for a changed one. The answer No skips the file, yet OK has already put the texts
  // into record_.
  driver.Box(kSaveText, kSaveCaption, kIdNo);
  RunUntilDone();
  EXPECT_STREQ(record_.DirectoryPath, before.DirectoryPath);
  EXPECT_STREQ(record_.LogoBitmap256, before.LogoBitmap256);
  EXPECT_STREQ(record_.TableNumber, before.TableNumber);
  EXPECT_EQ(PasswordOf(record_), "gr\xFCn");
  // Four is the count of Latin-1 bytes; the same word stored as UTF-8 would give 5.
  EXPECT_EQ(record_.PasswordLength, 4);
  EXPECT_STREQ(record_.LogoBitmap16, "\xC3\xA4.bmp");
}

TEST_F(StartupDialogTest, TypingStopsAtEachFieldsLimit) {
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [](DialogSession& s) {
    s.Type(kStartupDirectory, std::string(85, 'p'));
    EXPECT_EQ(s.Text(kStartupDirectory), std::string(80, 'p'));
    // Thirteen characters are typed and the last is lost, leaving a complete 8.3 name. The other
    // fields are overrun as well: 85 into 80, 5 into 4 and 17 into 16.
    s.Type(411, "abcdefgh.bmpx");
    EXPECT_EQ(s.Text(411), "abcdefgh.bmp");
    s.Type(kStartupTable, "12345");
    EXPECT_EQ(s.Text(kStartupTable), "1234");
    s.Type(kStartupNewPassword, "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(s.Text(kStartupNewPassword), "ABCDEFGHIJKLMNOP");
    s.Click(kIdCancel);
  });
  RunUntilDone();
}

// The cloud percentage as typed, and what the saved file holds afterwards.
struct PercentCase {
  const char* typed;
  bool valid;
  // For an invalid entry this is the value held before, 37, because a refused percentage leaves
  // the record's value alone.
  int stored;
  // The field's width lets the whole text be typed (a fourth digit may not
  // fit beside a blank at the system font; only three characters count anyway).
  bool fitsWhole = true;
};

TEST_F(StartupDialogTest, CloudPercentageIsCheckedAndTheSaveQuestionFollowsEitherWay) {
  // The entries sit on the edges of the rule: 100 passes and 101 does not. Blanks are skipped even
  // between digits, so "5 0" gives 50, and an empty field gives 0. Of " 100" only " 10" is read,
  // which gives 10.
  const std::vector<PercentCase> cases = {
      {"150", false, 37}, {"abc", false, 37}, {"-1", false, 37}, {"101", false, 37},
      {"5 0", true, 50},  {" 100", true, 10, false}, {"", true, 0},     {"100", true, 100},
      {"0", true, 0},     {"+5", true, 5},    {"  7", true, 7},
  };
  for (const PercentCase& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    // Each case saves its own result into record_, so the starting value must be put back;
    // otherwise a refused entry would be checked against the value left by the case before.
    record_.PercentCloudy = 37;
    ScriptedDriver driver;
    driver.Dialog("STARTUP", [&](DialogSession& s) {
      s.Type(kStartupPercentCloudy, c.typed);
      const std::string shown = s.Text(kStartupPercentCloudy);
      if (c.fitsWhole) {
        EXPECT_EQ(shown, c.typed) << "the text could not be typed whole";
      } else {
        // At least the three characters that are read must fit, or the stored value would depend
        // on the width of the field.
        EXPECT_GE(shown.size(), 3u);
        EXPECT_EQ(std::string(c.typed).substr(0, shown.size()), shown);
      }
      s.Type(kStartupTable, "9");
      s.Click(kIdOk);
    });
    // A refused entry adds this box before the save question but does not bring the dialog back,
    // so the number of runs is 1 for valid and invalid cases alike.
    if (!c.valid) {
      driver.Box(kIdOk, [](const platform::test::MessageBoxCall& call) {
        EXPECT_EQ(call.text, "Percent Cloudy Must be Integer in Range 0..100");
        EXPECT_EQ(call.caption, "Invalid Input");
        EXPECT_EQ(call.Buttons(), platform::kMbOk);
        EXPECT_EQ(call.Icon(), platform::kMbIconStop);
      });
    }
    driver.Box(kSaveText, kSaveCaption, kIdYes);
    EXPECT_EQ(RunUntilDone(), 1);
    const OptionsRecord saved = Saved();
    EXPECT_EQ(saved.PercentCloudy, c.stored);
    EXPECT_EQ(record_.PercentCloudy, c.stored);
    // The other values of the pass are taken all the same.
    EXPECT_STREQ(saved.TableNumber, "9");
  }
}

// Only the first three characters of the percentage field are read, whatever
// the field holds.
TEST_F(StartupDialogTest, PercentageReadsOnlyItsFirstThreeCharacters) {
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [](DialogSession& s) {
    // The text is set directly and not typed, so all four characters are in the field whatever its
    // width allows. Reading " 10" gives 10, where the whole text would give 100.
    s.GetDialog().SetItemText(kStartupPercentCloudy, " 100");
    s.Click(kIdOk);
  });
  driver.Box(kSaveText, kSaveCaption, kIdNo);
  RunUntilDone();
  EXPECT_EQ(record_.PercentCloudy, 10);
}

TEST_F(StartupDialogTest, ConfirmedPasswordAnsweredNoHoldsForThisRunOnly) {
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [](DialogSession& s) {
    s.Type(kStartupNewPassword, "Vega");
    EXPECT_EQ(s.ShownText(kStartupNewPassword), "****");
    s.Click(kIdOk);
  });
  driver.Dialog("PWCONF_DIALOG", [](DialogSession& s) {
    EXPECT_EQ(s.Caption(), "Confirm Password Change");
    EXPECT_EQ(s.Text(kPasswordField), "");
    EXPECT_EQ(s.TypingLimit(kPasswordField), 0);
    EXPECT_TRUE(s.IsMasked(kPasswordField));
    s.Type(kPasswordField, "Vega");
    EXPECT_EQ(s.ShownText(kPasswordField), "****");
    EXPECT_TRUE(s.SaveScreenshot(ShotPath("pwconf_dialog.png")));
    s.Click(kIdOk);
  });
  driver.Box(kIdOk, [](const platform::test::MessageBoxCall& call) {
    EXPECT_EQ(call.text, kConfirmedText);
    EXPECT_EQ(call.caption, "Password Confirmed");
    EXPECT_EQ(call.Buttons(), platform::kMbOk);
    EXPECT_EQ(call.Icon(), platform::kMbIconInformation);
  });
  driver.Box(kSaveText, kSaveCaption, kIdNo);
  // The beep count runs on from earlier tests, so only the difference across this run means
  // anything. A password that matches must not beep.
  const int beeps = platform::test::BeepCount();
  EXPECT_EQ(RunUntilDone(), 1);
  EXPECT_EQ(platform::test::BeepCount(), beeps);
  EXPECT_EQ(PasswordOf(record_), "Vega");
  // The file, and so the next start of the program, keeps the old one.
  EXPECT_EQ(*ReadBytes("jupopts.ini"), former_);
  EXPECT_EQ(PasswordOf(Saved()), "Sirius");
}

TEST_F(StartupDialogTest, ConfirmedPasswordAnsweredYesIsSaved) {
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [](DialogSession& s) {
    s.Type(kStartupNewPassword, "vega");
    s.Click(kIdOk);
  });
  driver.Dialog("PWCONF_DIALOG", [](DialogSession& s) {
    s.Type(kPasswordField, "vega");
    // Enter has to act as the OK button here, as the confirmation box that follows shows.
    s.Press(Key::Enter);
  });
  driver.Box(kConfirmedText, "Password Confirmed", kIdOk);
  driver.Box(kSaveText, kSaveCaption, kIdYes);
  RunUntilDone();
  EXPECT_EQ(PasswordOf(Saved()), "vega");
}

TEST_F(StartupDialogTest, MismatchAnsweredOkBringsTheDialogBackWithTheStoredPassword) {
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [](DialogSession& s) {
    s.Type(kStartupDirectory, "e:\\typed");
    s.Type(kStartupNewPassword, "Vega");
    s.Click(kIdOk);
  });
  driver.Dialog("PWCONF_DIALOG", [](DialogSession& s) {
    s.Type(kPasswordField, "vega");  // letter case counts
    s.Click(kIdOk);
  });
  driver.Box(kIdOk, [](const platform::test::MessageBoxCall& call) {
    EXPECT_EQ(call.text, kNotChangedText);
    EXPECT_EQ(call.caption, "Password Not Changed!");
    EXPECT_EQ(call.Buttons(), platform::kMbOkCancel);
    EXPECT_EQ(call.Icon(), platform::kMbIconStop);
  });
  // No save question: the dialog comes back, filled from the live record.
  driver.Dialog("STARTUP", [](DialogSession& s) {
    // The unconfirmed "Vega" is dropped, but the folder typed in the same pass is kept, because
    // the other values go into the record even when the password fails.
    EXPECT_EQ(s.Text(kStartupNewPassword), "Sirius");
    EXPECT_EQ(s.Text(kStartupDirectory), "e:\\typed");
    s.Click(kIdCancel);
  });
  const int beeps = platform::test::BeepCount();
  EXPECT_EQ(RunUntilDone(), 2);
  EXPECT_EQ(platform::test::BeepCount(), beeps + 1);
  EXPECT_EQ(PasswordOf(record_), "Sirius");
  // The closing Cancel undoes nothing taken in the first pass: the folder stays in the record
  // although the file was never written.
  EXPECT_STREQ(record_.DirectoryPath, "e:\\typed");
  EXPECT_EQ(*ReadBytes("jupopts.ini"), former_);
}

TEST_F(StartupDialogTest, MismatchAnsweredCancelGoesOnWithTheOldPassword) {
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [](DialogSession& s) {
    s.Type(kStartupNewPassword, "Vega");
    s.Click(kIdOk);
  });
  driver.Dialog("PWCONF_DIALOG", [](DialogSession& s) {
    // The typed text begins with the new password but is longer, so a comparison of the first four
    // letters alone would wrongly accept it.
    s.Type(kPasswordField, "Vegas");
    s.Click(kIdOk);
  });
  driver.Box(kNotChangedText, "Password Not Changed!", kIdCancel);
  // Cancel in the mismatch box gives up only the password change. The dialog does not come back,
  // and the save question follows in the same run.
  driver.Box(kSaveText, kSaveCaption, kIdYes);
  EXPECT_EQ(RunUntilDone(), 1);
  EXPECT_EQ(PasswordOf(record_), "Sirius");
  EXPECT_EQ(PasswordOf(Saved()), "Sirius");
}

TEST_F(StartupDialogTest, CancelledConfirmationGoesOnWithTheOldPassword) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel button");
    ScriptedDriver driver;
    driver.Dialog("STARTUP", [](DialogSession& s) {
      s.Type(kStartupNewPassword, "Vega");
      s.Click(kIdOk);
    });
    driver.Dialog("PWCONF_DIALOG", [escape](DialogSession& s) {
      // The text matches, so only the way the dialog is closed can refuse it. No mismatch box is
      // expected in this case.
      s.Type(kPasswordField, "Vega");
      if (escape) {
        s.Press(Key::Escape);
      } else {
        s.Click(kIdCancel);
      }
    });
    driver.Box(kSaveText, kSaveCaption, kIdNo);
    EXPECT_EQ(RunUntilDone(), 1);
    EXPECT_EQ(PasswordOf(record_), "Sirius");
  }
}

TEST_F(StartupDialogTest, EmptyPasswordConfirmedIsStored) {
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [](DialogSession& s) {
    // Clearing a field that showed "Sirius" counts as a change, so confirmation is still asked
    // for. Pressing OK there with nothing typed matches the empty password.
    s.Type(kStartupNewPassword, "");
    s.Click(kIdOk);
  });
  driver.Dialog("PWCONF_DIALOG", testsupport::PressOk);
  driver.Box(kConfirmedText, "Password Confirmed", kIdOk);
  driver.Box(kSaveText, kSaveCaption, kIdYes);
  RunUntilDone();
  EXPECT_EQ(record_.PasswordLength, 0);
  EXPECT_EQ(PasswordOf(record_), "");
  EXPECT_EQ(Saved().PasswordLength, 0);
}

TEST_F(StartupDialogTest, CancelInTheSaveQuestionThenCancelSavesNothingButKeepsTheFirstValues) {
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [](DialogSession& s) {
    s.Type(kStartupTable, "44");
    s.Type(kStartupPercentCloudy, "60");
    s.Click(403);  // off
    s.Click(kIdOk);
  });
  // Cancel here means back to the dialog, not out of it: done stays false and a second run
  // follows.
  driver.Box(kSaveText, kSaveCaption, kIdCancel);
  driver.Dialog("STARTUP", [](DialogSession& s) {
    // The second run shows the values of the first because OK put them into the record before the
    // question was asked. Only the "55" typed afterwards is lost.
    EXPECT_EQ(s.Text(kStartupTable), "44");
    EXPECT_EQ(s.Text(kStartupPercentCloudy), "60");
    EXPECT_FALSE(s.IsChecked(403));
    s.Type(kStartupTable, "55");  // discarded by Cancel
    s.Click(kIdCancel);
  });
  EXPECT_EQ(RunUntilDone(), 2);
  EXPECT_STREQ(record_.TableNumber, "44");
  EXPECT_EQ(record_.PercentCloudy, 60);
  EXPECT_EQ(record_.IncludeClouds, 0);
  EXPECT_EQ(*ReadBytes("jupopts.ini"), former_);
  // SetUp saved into an empty folder with nothing to back up, so a backup here could only come
  // from an unwanted save.
  EXPECT_FALSE(fs::exists("jupopts.bak"));
}

TEST(PasswordConfirmDialog, EachOutcomeSetsItsFlags) {
  struct Case {
    const char* typed;
    bool pressCancel;
    int mismatchAnswer;  // 0: no mismatch box expected
    bool accepted;
    bool gaveUp;
  };
  // The second row leaves both flags false, which tells the caller to ask again. A mismatch
  // answered with Cancel and a cancelled dialog both end as gaveUp.
  const std::vector<Case> cases = {
      {"Altair", false, 0, true, false},
      {"altair", false, kIdOk, false, false},
      {"altair", false, kIdCancel, false, true},
      {"Altair", true, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.pressCancel ? " cancelled" : ""));
    const char newPassword[] = "Altair";
    ScriptedDriver driver;
    driver.Dialog("PWCONF_DIALOG", [&](DialogSession& s) {
      s.Type(kPasswordField, c.typed);
      s.Click(c.pressCancel ? kIdCancel : kIdOk);
    });
    if (c.mismatchAnswer) driver.Box(kNotChangedText, "Password Not Changed!", c.mismatchAnswer);
    PasswordConfirmDialog dialog(nullptr, newPassword);
    // The result is the button that closed the dialog, not the outcome: a mismatch still returns
    // kIdOk, so callers have to look at the flags.
    EXPECT_EQ(dialog.Execute(), c.pressCancel ? kIdCancel : kIdOk);
    EXPECT_EQ(dialog.accepted, c.accepted);
    EXPECT_EQ(dialog.gaveUp, c.gaveUp);
  }
}

// Check boxes 401 to 404 seen through ranges that start elsewhere.
TEST_F(StartupDialogTest, CheckBoxRangesMapElementsToIdsAndCoverAtMostSixteen) {
  ScriptedDriver driver;
  driver.Dialog("STARTUP", [](DialogSession& s) {
    platform::Dialog& d = s.GetDialog();
    // The fixture's record opens the dialog with 401 and 403 checked, so all four are cleared
    // first; otherwise the checks below would pass without SetCheckBoxes doing anything.
    for (int id = 401; id <= 404; ++id) d.SetItemCheck(id, platform::kBstUnchecked);
    CheckBoxSet set;
    set.Add(3);  // 398 + 3 = 401
    set.Add(5);  // 403
    SetCheckBoxes(d, set, 398, 404);
    EXPECT_TRUE(s.IsChecked(401));
    EXPECT_FALSE(s.IsChecked(402));
    EXPECT_TRUE(s.IsChecked(403));
    EXPECT_FALSE(s.IsChecked(404));
    // Setting never unchecks a box whose element is missing.
    SetCheckBoxes(d, CheckBoxSet{}, 401, 404);
    EXPECT_TRUE(s.IsChecked(401));

    CheckBoxSet read;
    // Element n stands for id 398 + n, so 401 and 403 come back as bits 3 and 5. The other ids in
    // the range, among them the text fields from 405 on, add no bits.
    GetCheckBoxes(d, read, 398, 410);
    EXPECT_EQ(read.bits, (1u << 3) | (1u << 5));
    // The set still holds bits 3 and 5 from the last call. Expecting exactly bits 0 and 2 shows
    // that reading replaces the set and does not add to it.
    GetCheckBoxes(d, read, 401, 404);
    EXPECT_EQ(read.bits, (1u << 0) | (1u << 2));
    // A range of more than 16 boxes is cut to 16: from 386, box 401 would
    // be element 15 and 403 element 17.
    GetCheckBoxes(d, read, 386, 499);
    EXPECT_EQ(read.bits, 1u << 15);
    SetCheckBoxes(d, CheckBoxSet{0xFFFF}, 389, 499);  // 389 + 15 = 404: all four
    for (int id = 401; id <= 404; ++id) EXPECT_TRUE(s.IsChecked(id)) << id;
    s.Click(kIdCancel);
  });
  RunUntilDone();
}

}  // namespace
