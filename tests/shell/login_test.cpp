// The Log In command through the menu bar: the students' login dialog, the
// instructor's password prompt and the Startup Parameters dialog behind it,
// and what a completed login changes in the main window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "options/optionsfile.h"
#include "platform/clock.h"
#include "platform/constants.h"
#include "platform/dialog.h"
#include "platform/resourcetypes.h"
#include "platform/testseam.h"
#include "resources/commandids.h"
#include "resources/programresources.h"
#include "shell/mainwindow.h"
#include "tests/shell/mainwindowfixture.h"
#include "tests/support/controlids.h"
#include "tests/support/mainwindowaccess.h"
#include "tests/support/shotpath.h"

using options::OptionsRecord;
using options::RetrievePassword;
using options::StorePassword;
using shell::LoginRecord;
using shell::MainWindow;

namespace {

using namespace resources;

using platform::kIdCancel;
using platform::kIdNo;
using platform::kIdOk;
using platform::kIdYes;
using platform::test::DialogSession;
using platform::test::Key;
using platform::test::MessageBoxCall;
using shelltest::MainWindowTest;

using namespace testsupport::ids;

// The tests compare these strings with the text and caption of the boxes the program opens, so new
// wording there needs the same change here.
constexpr char kNothingText[] = "You Didn't Enter Anything!";
constexpr char kNothingCaption[] = "No Input";
constexpr char kFinishedText[] = "Have You Finished Logging In?";
constexpr char kFinishedCaption[] = "Login Complete";
// Not a box text: this is what the login record holds as its first name after an empty login was
// accepted with OK.
constexpr char kImproper[] = "*** Student Did Not Log In Properly ***";
constexpr char kTooManyText[] = "Too Many Invalid Passwords!";
constexpr char kTooManyCaption[] = "Options Access Denied!";
constexpr char kSaveText[] = "Save New Values in JUPOPTS.INI?";
constexpr char kSaveCaption[] = "Use as Defaults?";

using testsupport::ShotPath;

// A login step: types the first name (and the table number when given) and
// presses OK.
testsupport::ScriptedDriver::DialogStep Names(std::string first, std::string table = "\x01") {
  // The arguments are captured by value because the step runs later, when the dialog opens, and by
  // then the parameters of this call are gone.
  return [first, table](DialogSession& s) {
    s.Type(kLoginName1, first);
    // The default "\x01" stands for "no table given". An empty string therefore remains a real
    // value that a test can type to clear the field.
    if (table != "\x01") s.Type(kLoginTable, table);
    s.Click(kIdOk);
  };
}

// A password step: types the password and presses OK.
testsupport::ScriptedDriver::DialogStep Password(std::string typed) {
  // The step owns its copy of the password. It can be queued in the script or called at once with
  // an open session, as the test of three wrong passwords does.
  return [typed](DialogSession& s) {
    EXPECT_EQ(s.Text(kPasswordField), "") << "each try starts with an empty field";
    s.Type(kPasswordField, typed);
    s.Click(kIdOk);
  };
}

// The login is complete: Start open, Log In closed for the rest of the run.
void ExpectLoginComplete(MainWindow& main) {
  EXPECT_TRUE(StateOf(main).loggedIn);
  EXPECT_TRUE(main.IsMenuItemEnabled(kCmStart));
  EXPECT_FALSE(main.IsMenuItemEnabled(kCmLogIn));
  // The menu has to refuse the closed command itself, so callers queue no further LOGIN step for
  // this attempt.
  EXPECT_FALSE(platform::test::ChooseMenu(main, kCmLogIn));
  // A finished login must leave no redrawDC behind in the window state.
  EXPECT_EQ(StateOf(main).redrawDC, nullptr);
}

TEST_F(MainWindowTest, LoginDialogShowsTheRecordAndLimitsTyping) {
  // The options have to be written before StartProgram for the program to pick them up; the "7" is
  // expected in the table field when the dialog opens.
  WriteOptions([](OptionsRecord& r) { std::strcpy(r.TableNumber, "7"); });
  Script().Dialog("LOGIN", [](DialogSession& s) {
    EXPECT_EQ(s.Caption(), "Student Accounting");
    // The loop relies on the four name fields having consecutive ids.
    for (int id = kLoginName1; id <= kLoginName4; ++id) {
      EXPECT_EQ(s.Text(id), "") << id;
      EXPECT_EQ(s.TypingLimit(id), 40) << id;
    }
    EXPECT_EQ(s.Text(kLoginTable), "7");
    EXPECT_EQ(s.TypingLimit(kLoginTable), 4);
    EXPECT_TRUE(s.IsDefaultButton(kIdOk));
    EXPECT_FALSE(s.GetDialog().HasItem(kIdCancel)) << "the login has no Cancel button";
    EXPECT_EQ(s.FocusedId(), kLoginName1);
    s.Type(kLoginName1, "Ada Lovelace");
    // Of the 45 letters typed, the field takes 40 and drops the last 5. The table number below is
    // cut in the same way, from "123456" to "1234".
    s.Type(kLoginName2, std::string(45, 'n'));
    EXPECT_EQ(s.Text(kLoginName2), std::string(40, 'n'));
    s.Type(kLoginName3, "Carl Sagan");
    s.Type(kLoginName4, "Vera Rubin");
    s.Type(kLoginTable, "123456");
    EXPECT_EQ(s.Text(kLoginTable), "1234");
    EXPECT_TRUE(s.SaveScreenshot(ShotPath("login.png")));
    s.Click(kIdOk);
  });
  // The first argument is the button the script presses, and the callback inspects the box before
  // that. Yes ends the login.
  Script().Box(kIdYes, [](const MessageBoxCall& call) {
    EXPECT_EQ(call.text, kFinishedText);
    EXPECT_EQ(call.caption, kFinishedCaption);
    EXPECT_EQ(call.Buttons(), platform::kMbYesNo);
    EXPECT_EQ(call.Icon(), platform::kMbIconQuestion);
  });
  // The dialog and box steps are queued first, because ChooseLogIn does not return until the whole
  // exchange is over and has to find its answers waiting.
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  const LoginRecord& login = MainState().login;
  EXPECT_STREQ(login.names[0].data(), "Ada Lovelace");
  EXPECT_STREQ(login.names[1].data(), std::string(40, 'n').c_str());
  EXPECT_STREQ(login.names[2].data(), "Carl Sagan");
  EXPECT_STREQ(login.names[3].data(), "Vera Rubin");
  EXPECT_STREQ(login.tableNumber.data(), "1234");
  ExpectLoginComplete(Main());
}

// Names with characters outside Latin-1 lost them as they were typed
// ("\xC5\x81ukasz" became "ukasz"). Every character is kept, as UTF-8; the
// 40-byte limit of a name never keeps part of a character.
TEST_F(MainWindowTest, NamesOutsideLatin1KeepEveryCharacter) {
  // Together the three names cover UTF-8 sequences of two, three and four bytes, mixed with plain
  // ASCII. All three stay below the 40-byte limit, so none may lose anything.
  const std::string lukasz = "\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87";  // Łukasz Żółć
  const std::string greek = "\xE1\xBC\x88\xCF\x81\xCE\xB9\xCF\x83\xCF\x84\xCE\xB1\xCF\x81\xCF\x87\xCE\xBF\xCF\x82";
  const std::string emoji = "Ada \xF0\x9F\x94\xAD";
  // The single "a" shifts the two-byte letters so that byte 40 falls in the middle of one. Without
  // it, 20 letters would fill exactly 40 bytes and a split character would go unnoticed.
  std::string longName = "a";
  for (int i = 0; i < 25; ++i) longName += "\xC3\xBC";  // ü, two bytes
  Script().Dialog("LOGIN", [&](DialogSession& s) {
    s.Type(kLoginName1, lukasz);
    s.Type(kLoginName2, greek);
    s.Type(kLoginName3, emoji);
    s.Type(kLoginName4, longName);
    // The field must also display the name correctly, not just hand it over intact when OK is
    // pressed.
    EXPECT_EQ(s.ShownText(kLoginName1), lukasz);
    s.Click(kIdOk);
  });
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  const LoginRecord& login = MainState().login;
  EXPECT_EQ(login.names[0].data(), lukasz);
  EXPECT_EQ(login.names[1].data(), greek);
  EXPECT_EQ(login.names[2].data(), emoji);
  // "a" and 19 of the 25 two-byte letters: 39 bytes; a 20th would need 41.
  EXPECT_EQ(login.names[3].data(), longName.substr(0, 39));
}

// A password set on an older system holds Latin-1 bytes; typed again on
// this one (as UTF-8) it still matches.
TEST_F(MainWindowTest, PasswordStoredAsLatin1MatchesTheSameCharactersTyped) {
  // The stored form has 4 bytes and the typed form below has 5, since \xFC becomes \xC3\xBC in
  // UTF-8. A plain byte comparison would reject the password.
  WriteOptions([](OptionsRecord& r) { StorePassword("Gr\xFCn", r.PasswordCode, r.PasswordLength); });
  Script().Dialog("LOGIN", Names("Supervisor"));
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  Script().Dialog("PW_DIALOG", Password("Gr\xC3\xBCn"));
  bool optionsShown = false;
  // The options dialog opens after an accepted password, so reaching this step is the proof of the
  // match.
  Script().Dialog("STARTUP", [&optionsShown](DialogSession& s) {
    optionsShown = true;
    s.Click(kIdCancel);
  });
  // The count is taken as a starting value, so beeps from earlier do not matter. An unchanged
  // count afterwards means that the first try was accepted.
  const int beeps = platform::test::BeepCount();
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EXPECT_TRUE(optionsShown);
  EXPECT_EQ(platform::test::BeepCount(), beeps);
}

TEST_F(MainWindowTest, LoginTabOrderRunsThroughTheNamesTheTableNumberAndOk) {
  Script().Dialog("LOGIN", [](DialogSession& s) {
    // The first name field stands at the end again to check that Tab wraps round from OK to the
    // start.
    const std::vector<int> order = {kLoginName1, kLoginName2, kLoginName3, kLoginName4,
                                    kLoginTable, kIdOk,    kLoginName1};
    EXPECT_EQ(s.FocusedId(), order[0]);
    for (std::size_t i = 1; i < order.size(); ++i) {
      s.Press(Key::Tab);
      EXPECT_EQ(s.FocusedId(), order[i]) << "after " << i << " tabs";
    }
    // With a name typed, OK leads to the "finished" question instead of the "nothing entered" box,
    // which matches the one box queued below.
    s.Type(kLoginName1, "Ada");
    s.Click(kIdOk);
  });
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
}

TEST_F(MainWindowTest, NothingEnteredAndOkMarksTheLoginAsImproper) {
  // OK is pressed with no names and an unchanged table number, which is what counts as nothing
  // entered.
  Script().Dialog("LOGIN", testsupport::PressOk);
  // OK in this box accepts the empty login: no second LOGIN step follows, and the record gets the
  // "improper" mark as its first name.
  Script().Box(kIdOk, [](const MessageBoxCall& call) {
    EXPECT_EQ(call.text, kNothingText);
    EXPECT_EQ(call.caption, kNothingCaption);
    EXPECT_EQ(call.Buttons(), platform::kMbOkCancel);
    EXPECT_EQ(call.Icon(), platform::kMbIconExclamation);
  });
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EXPECT_STREQ(MainState().login.names[0].data(), kImproper);
  ExpectLoginComplete(Main());
}

TEST_F(MainWindowTest, NothingEnteredAndCancelBringsTheDialogBack) {
  Script().Dialog("LOGIN", testsupport::PressOk);
  // Cancel here means going back to the dialog, not giving up the login, so a second LOGIN step
  // has to follow.
  Script().Box(kNothingText, kNothingCaption, kIdCancel);
  Script().Dialog("LOGIN", Names("Bo Reinmuth"));
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EXPECT_STREQ(MainState().login.names[0].data(), "Bo Reinmuth");
  ExpectLoginComplete(Main());
}

TEST_F(MainWindowTest, ChangedTableNumberAsksAndNoMakesTheTypedNumberTheOneShown) {
  WriteOptions([](OptionsRecord& r) { std::strcpy(r.TableNumber, "7"); });
  Script().Dialog("LOGIN", [](DialogSession& s) {
    // Type replaces the field's content, so "7" becomes "8" and not "78". The change alone is
    // enough to bring up the "finished" question, although no name is entered.
    s.Type(kLoginTable, "8");
    s.Click(kIdOk);
  });
  Script().Box(kFinishedText, kFinishedCaption, kIdNo);
  // Back with what was typed; OK without changes now counts as nothing entered.
  Script().Dialog("LOGIN", [](DialogSession& s) {
    EXPECT_EQ(s.Text(kLoginTable), "8");
    EXPECT_EQ(s.Text(kLoginName1), "");
    s.Click(kIdOk);
  });
  // The second OK is measured against the "8" read at the first one, not against the "7" from the
  // options. Otherwise the "finished" question would come up again.
  Script().Box(kNothingText, kNothingCaption, kIdOk);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  // Marking the login as improper replaces the first name but leaves the typed table number alone.
  EXPECT_STREQ(MainState().login.tableNumber.data(), "8");
  EXPECT_STREQ(MainState().login.names[0].data(), kImproper);
}

TEST_F(MainWindowTest, TableNumberChangedOnlyInLetterCaseCountsAsAChange) {
  WriteOptions([](OptionsRecord& r) { std::strcpy(r.TableNumber, "b2"); });
  Script().Dialog("LOGIN", [](DialogSession& s) {
    // "b2" and "B2" have to be compared with letter case. If case were ignored, this would count
    // as nothing entered and the wrong box would appear.
    s.Type(kLoginTable, "B2");
    s.Click(kIdOk);
  });
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EXPECT_STREQ(MainState().login.tableNumber.data(), "B2");
}

TEST_F(MainWindowTest, NoBringsTheDialogBackWithTheTypedNames) {
  Script().Dialog("LOGIN", [](DialogSession& s) {
    s.Type(kLoginName1, "Io");
    // The second name is left out on purpose of the check: the gap must survive the round trip,
    // with "Europa" still in the third field.
    s.Type(kLoginName3, "Europa");
    s.Click(kIdOk);
  });
  Script().Box(kFinishedText, kFinishedCaption, kIdNo);
  Script().Dialog("LOGIN", [](DialogSession& s) {
    EXPECT_EQ(s.Text(kLoginName1), "Io");
    EXPECT_EQ(s.Text(kLoginName2), "");
    EXPECT_EQ(s.Text(kLoginName3), "Europa");
    // Only the gap is filled on the second pass. The other two names in the final record therefore
    // come from the text the dialog brought back.
    s.Type(kLoginName2, "Ganymede");
    s.Click(kIdOk);
  });
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EXPECT_STREQ(MainState().login.names[0].data(), "Io");
  EXPECT_STREQ(MainState().login.names[1].data(), "Ganymede");
  EXPECT_STREQ(MainState().login.names[2].data(), "Europa");
}

TEST_F(MainWindowTest, EscapeBringsTheDialogBackWithoutReadingIt) {
  Script().Dialog("LOGIN", [](DialogSession& s) {
    s.Type(kLoginName1, "Callisto");
    // Escape leads straight to a fresh dialog with no box in between, so the next step queued is
    // another LOGIN.
    s.Press(Key::Escape);
  });
  Script().Dialog("LOGIN", [](DialogSession& s) {
    EXPECT_EQ(s.Text(kLoginName1), "") << "the typed name was not read";
    s.Type(kLoginName1, "Amalthea");
    // Enter acts as OK here because OK is the default button of the login dialog.
    s.Press(Key::Enter);
  });
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EXPECT_STREQ(MainState().login.names[0].data(), "Amalthea");
}

TEST_F(MainWindowTest, LoginShowsTheTitlePictureAtOnce) {
  // The program starts before any step is queued, so that the window can be sampled in its state
  // before the login.
  StartProgram();
  {
    // The picture before the login is the reference: both sampled points have to change colour for
    // the new title picture to count as drawn.
    const platform::test::Image before = platform::test::ClientImage(Main());
    EXPECT_EQ(before.At(0, 0), shelltest::kLogoColour);
    EXPECT_EQ(before.At(300, 200), shelltest::kWindowBackground);
  }
  Script().Dialog("LOGIN", testsupport::PressOk);
  Script().Box(kNothingText, kNothingCaption, kIdOk);
  ASSERT_TRUE(ChooseLogIn());
  // No paint message has been delivered yet.
  const platform::test::Image after = platform::test::ClientImage(Main());
  EXPECT_EQ(after.At(0, 0), shelltest::kTitleColour);
  EXPECT_EQ(after.At(300, 200), shelltest::kLightGray);
  // This point lies far to the lower right and shows that the grey area reaches across the window,
  // not just around the first two points.
  EXPECT_EQ(after.At(634, 435), shelltest::kLightGray);
}

TEST_F(MainWindowTest, LoginSeedsTheRandomGeneratorAfresh) {
  auto draws = [] {
    std::vector<int> values;
    for (int i = 0; i < 8; ++i) values.push_back(platform::Random(1000000));
    return values;
  };
  // The same seed is set twice. If the login left the generator alone, the draws after it would
  // repeat these eight numbers exactly.
  platform::SeedRandom(4242);
  const std::vector<int> unseeded = draws();
  StartProgram();
  Script().Dialog("LOGIN", testsupport::PressOk);
  Script().Box(kNothingText, kNothingCaption, kIdOk);
  // Seeding comes after StartProgram, so nothing the start does with the generator can affect the
  // comparison; what differs is due to the login.
  platform::SeedRandom(4242);
  ASSERT_TRUE(ChooseLogIn());
  // Eight draws are compared as a whole, because a single number could agree by chance far more
  // easily.
  EXPECT_NE(draws(), unseeded);
}

// The first name typed, and whether it leads to the password prompt.
struct InstructorCase {
  const char* name;
  bool isInstructor;
};

TEST_F(MainWindowTest, OnlySupervisorInAnyLetterCaseOpensThePasswordPrompt) {
  // Letter case is ignored, but spaces and the exact length count. A comparison that trimmed the
  // name or looked only at its beginning would fail one of the false cases.
  const std::vector<InstructorCase> cases = {
      {"Supervisor", true},   {"SUPERVISOR", true},   {"supervisor", true},
      {"sUPERvisOR", true},   {"Supervisor ", false}, {" Supervisor", false},
      {"Super visor", false}, {"Supervisors", false}, {"Superviso", false},
  };
  for (const InstructorCase& c : cases) {
    SCOPED_TRACE(std::string("first name \"") + c.name + "\"");
    // Each case gets a new script, and the Script() calls after it add to that one.
    NewScript().Dialog("LOGIN", Names(c.name));
    Script().Box(kFinishedText, kFinishedCaption, kIdYes);
    // For the other names no prompt is queued, because the login has to end with the "finished"
    // question.
    if (c.isInstructor) {
      Script().Dialog("PW_DIALOG", [](DialogSession& s) {
        EXPECT_EQ(s.Caption(), "Password Required!");
        EXPECT_TRUE(s.IsMasked(kPasswordField));
        EXPECT_TRUE(s.IsDefaultButton(kIdOk));
        s.Click(kIdCancel);
      });
    }
    StartProgram();
    ASSERT_TRUE(ChooseLogIn());
    // The record keeps the name as typed, with its letter case and spaces, even where the
    // comparison ignored case.
    EXPECT_STREQ(MainState().login.names[0].data(), c.name);
    ExpectLoginComplete(Main());
    // Log In stays closed after a completed login, so the program has to be ended before the next
    // case can choose it again.
    EndProgram();
  }
}

TEST_F(MainWindowTest, ThirdWrongPasswordEndsThePromptWithoutTheOptions) {
  Script().Dialog("LOGIN", Names("Supervisor"));
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  int beepsBefore = 0;
  Script().Dialog("PW_DIALOG", [&](DialogSession& s) {
    // The count is taken as the first prompt opens, before any wrong try. The later steps then
    // expect one, two and three beeps more.
    beepsBefore = platform::test::BeepCount();
    Password("guess")(s);
  });
  Script().Dialog("PW_DIALOG", [&](DialogSession& s) {
    EXPECT_EQ(platform::test::BeepCount(), beepsBefore + 1);
    Password("mirk")(s);  // letter case counts
  });
  Script().Dialog("PW_DIALOG", [&](DialogSession& s) {
    EXPECT_EQ(platform::test::BeepCount(), beepsBefore + 2);
    // The trailing space makes this a wrong password: what is typed is not trimmed before the
    // comparison.
    Password("MIRK ")(s);
  });
  Script().Box(kIdOk, [&](const MessageBoxCall& call) {
    EXPECT_EQ(platform::test::BeepCount(), beepsBefore + 3) << "the beep comes before the box";
    EXPECT_EQ(call.text, kTooManyText);
    EXPECT_EQ(call.caption, kTooManyCaption);
    EXPECT_EQ(call.Buttons(), platform::kMbOk);
    EXPECT_EQ(call.Icon(), platform::kMbIconStop);
  });
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  // The exact list proves two things at once: the prompt came three times, and STARTUP did not
  // open after the third failure.
  EXPECT_EQ(Script().dialogs,
            (std::vector<std::string>{"LOGIN", "PW_DIALOG", "PW_DIALOG", "PW_DIALOG"}));
  EXPECT_EQ(platform::test::BeepCount(), beepsBefore + 3);
  EXPECT_STREQ(MainState().login.names[0].data(), "Supervisor");
  // Being refused the options does not undo the login itself, which still counts as complete.
  ExpectLoginComplete(Main());
}

TEST_F(MainWindowTest, RightPasswordAtTheThirdTryIsAcceptedSilently) {
  Script().Dialog("LOGIN", Names("SUPERVISOR"));
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  // One letter too many, then the wrong letter case, then the right password. The two failures
  // account for the two beeps expected below, and the third try adds none.
  Script().Dialog("PW_DIALOG", Password("MIRKS"));
  Script().Dialog("PW_DIALOG", Password("Mirk"));
  Script().Dialog("PW_DIALOG", Password("MIRK"));
  Script().Dialog("STARTUP", testsupport::PressCancel);
  const int beeps = platform::test::BeepCount();
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EXPECT_EQ(platform::test::BeepCount(), beeps + 2);
  ExpectLoginComplete(Main());
}

TEST_F(MainWindowTest, CancelAtTheFirstTryEndsThePromptWithoutAMessage) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel button");
    NewScript().Dialog("LOGIN", Names("supervisor"));
    Script().Box(kFinishedText, kFinishedCaption, kIdYes);
    Script().Dialog("PW_DIALOG", [escape](DialogSession& s) {
      // The right password is typed before cancelling, so the test shows that Cancel and Escape
      // win over the field's content. No STARTUP step is queued.
      s.Type(kPasswordField, "MIRK");
      if (escape) {
        s.Press(Key::Escape);
      } else {
        s.Click(kIdCancel);
      }
    });
    const int beeps = platform::test::BeepCount();
    StartProgram();
    ASSERT_TRUE(ChooseLogIn());
    EXPECT_EQ(platform::test::BeepCount(), beeps);
    EXPECT_STREQ(MainState().login.names[0].data(), "supervisor");
    ExpectLoginComplete(Main());
    EndProgram();
  }
}

TEST_F(MainWindowTest, TypedPasswordIsComparedByItsFirstSixteenCharacters) {
  WriteOptions([](OptionsRecord& r) {
    // The stored password uses all sixteen characters that take part in the comparison.
    StorePassword("ABCDEFGHIJKLMNOP", r.PasswordCode, r.PasswordLength);
  });
  Script().Dialog("LOGIN", Names("Supervisor"));
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  Script().Dialog("PW_DIALOG", [](DialogSession& s) {
    EXPECT_EQ(s.TypingLimit(kPasswordField), 0) << "the largest limit";
    EXPECT_EQ(s.FocusedId(), kPasswordField);
    // The loop ends at the password field, so it also checks that Tab wraps round from Cancel.
    for (const int next : {kIdOk, kIdCancel, kPasswordField}) {
      s.Press(Key::Tab);
      EXPECT_EQ(s.FocusedId(), next);
    }
    // The extra "Q" is the seventeenth character. The field holds it, as the size check shows, but
    // the comparison must leave it out for STARTUP to open.
    s.Type(kPasswordField, "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(s.Text(kPasswordField).size(), 17u);
    s.Click(kIdOk);
  });
  Script().Dialog("STARTUP", testsupport::PressCancel);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
}

TEST_F(MainWindowTest, PasswordIsNeitherShownNorWrittenOut) {
  constexpr char kSecret[] = "Qz7Ganymede";
  WriteOptions([&](OptionsRecord& r) { StorePassword(kSecret, r.PasswordCode, r.PasswordLength); });
  // Capturing starts before the program does and is read after EndProgram, so output from the
  // start and the shutdown is searched as well.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Script().Dialog("LOGIN", Names("Supervisor"));
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  Script().Dialog("PW_DIALOG", [&](DialogSession& s) {
    s.Type(kPasswordField, kSecret);
    // Text gives the real content and ShownText what is displayed: eleven asterisks for the eleven
    // characters of this password.
    EXPECT_EQ(s.ShownText(kPasswordField), std::string(std::strlen(kSecret), '*'));
    EXPECT_TRUE(s.SaveScreenshot(ShotPath("pw_dialog.png")));
    s.Click(kIdOk);
  });
  Script().Dialog("STARTUP", [&](DialogSession& s) {
    EXPECT_EQ(s.Text(499), kSecret);
    EXPECT_EQ(s.ShownText(499), std::string(std::strlen(kSecret), '*'));
    // The password is left unchanged, so no confirmation dialog is queued; the question about
    // saving still follows OK.
    s.Click(kIdOk);
  });
  Script().Box(kSaveText, kSaveCaption, kIdYes);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EndProgram();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.find(kSecret), std::string::npos);
  EXPECT_EQ(err.find(kSecret), std::string::npos);
  // The script keeps a record of the boxes it answered, and their texts are searched too.
  for (const MessageBoxCall& call : Script().boxes) {
    EXPECT_EQ(call.text.find(kSecret), std::string::npos) << call.caption;
  }
}

// After an instructor login that reached the options, the login record takes
// the options' table number, whatever was typed at the login.
TEST_F(MainWindowTest, InstructorLoginTakesTheOptionsTableNumber) {
  struct Case {
    const char* what;
    const char* typedInOptions;  // nullptr: the options dialog is cancelled
    // The value 0 means that no question about saving is expected, as after a cancelled options
    // dialog.
    int saveAnswer;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"changed and saved", "12", kIdYes, "12"},
      {"changed, not saved", "A3", kIdNo, "A3"},
      {"options cancelled", nullptr, 0, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This ends the run of the previous case before the options are written again, so that the
    // next start reads the fresh "5".
    EndProgram();
    WriteOptions([](OptionsRecord& r) { std::strcpy(r.TableNumber, "5"); });
    // The "9" typed at the login differs from the stored "5" and from each expected result, so it
    // would show up if it wrongly survived.
    NewScript().Dialog("LOGIN", Names("Supervisor", "9"));
    Script().Box(kFinishedText, kFinishedCaption, kIdYes);
    Script().Dialog("PW_DIALOG", Password("MIRK"));
    Script().Dialog("STARTUP", [&](DialogSession& s) {
      // The options dialog shows the stored number, not the "9" just typed at the login.
      EXPECT_EQ(s.Text(426), "5");
      if (!c.typedInOptions) {
        s.Click(kIdCancel);
        return;
      }
      s.Type(426, c.typedInOptions);
      s.Click(kIdOk);
    });
    // Queued just for the cases that press OK in the options; cancelling them asks nothing.
    if (c.saveAnswer) Script().Box(kSaveText, kSaveCaption, c.saveAnswer);
    StartProgram();
    ASSERT_TRUE(ChooseLogIn());
    // "A3" applies to this run although saving was refused, and the cancelled case ends with "5"
    // from the options, so the typed "9" is replaced there too.
    EXPECT_STREQ(MainState().login.tableNumber.data(), c.expected);
    EXPECT_STREQ(MainState().options.TableNumber, c.expected);
    ExpectLoginComplete(Main());
  }
}

TEST_F(MainWindowTest, EmptyPasswordConfirmedIsAcceptedAtTheNextLogin) {
  Script().Dialog("LOGIN", Names("Supervisor"));
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  Script().Dialog("PW_DIALOG", Password("MIRK"));
  Script().Dialog("STARTUP", [](DialogSession& s) {
    // Typing an empty string clears the field. This is a change of password like any other, so the
    // confirmation dialog comes next and is confirmed with an empty field.
    s.Type(499, "");
    s.Click(kIdOk);
  });
  Script().Dialog("PWCONF_DIALOG", testsupport::PressOk);
  Script().Box(kIdOk);  // "Password Confirmed"
  Script().Box(kSaveText, kSaveCaption, kIdYes);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EXPECT_EQ(MainState().options.PasswordLength, 0);
  EndProgram();

  // The next start of the program reads the empty password from the file.
  NewScript().Dialog("LOGIN", Names("Supervisor"));
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  // OK on the untouched field submits the empty password, and the unchanged beep count shows that
  // it passed at the first try.
  Script().Dialog("PW_DIALOG", testsupport::PressOk);
  Script().Dialog("STARTUP", testsupport::PressCancel);
  const int beeps = platform::test::BeepCount();
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EXPECT_EQ(platform::test::BeepCount(), beeps);
}

TEST_F(MainWindowTest, ConfirmedPasswordNotSavedIsTheOldOneAfterARestart) {
  Script().Dialog("LOGIN", Names("Supervisor"));
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  Script().Dialog("PW_DIALOG", Password("MIRK"));
  Script().Dialog("STARTUP", [](DialogSession& s) {
    s.Type(499, "Io2");
    s.Click(kIdOk);
  });
  Script().Dialog("PWCONF_DIALOG", [](DialogSession& s) {
    s.Type(kPasswordField, "Io2");
    s.Click(kIdOk);
  });
  Script().Box(kIdOk);  // "Password Confirmed"
  // No keeps the new password out of the file, but it remains in force in memory, which the check
  // on "Io2" after the login confirms.
  Script().Box(kSaveText, kSaveCaption, kIdNo);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EXPECT_EQ(RetrievePassword(MainState().options.PasswordCode, MainState().options.PasswordLength), "Io2");
  EndProgram();

  NewScript().Dialog("LOGIN", Names("Supervisor"));
  Script().Box(kFinishedText, kFinishedCaption, kIdYes);
  // After the restart "Io2" is a wrong try, and "MIRK" has to open the options again.
  Script().Dialog("PW_DIALOG", Password("Io2"));
  Script().Dialog("PW_DIALOG", Password("MIRK"));
  Script().Dialog("STARTUP", testsupport::PressCancel);
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
}

// Regression: a dialog that cannot be shown at all (its template missing)
// made the login loop run again and again without end.
TEST_F(MainWindowTest, LoginWithoutItsDialogTemplateDoesNotLoopForEver) {
  // The program starts with its full resources; the LOGIN template is taken away just before the
  // command is chosen.
  StartProgram();
  // This is a separate copy, so removing the template from it leaves the result of
  // ProgramResources intact for restoring below.
  platform::ResourceSet withoutLogin = ProgramResources();
  std::erase_if(withoutLogin.dialogs,
                [](const platform::DialogTemplate& t) { return t.name == "LOGIN"; });
  platform::UseResources(withoutLogin);
  const bool chosen = ChooseLogIn();
  // The full set is put back before any check, so that tests running later find their dialogs
  // again.
  platform::UseResources(ProgramResources());
  EXPECT_TRUE(chosen);
  // The command was accepted and came back, yet no dialog reached the script.
  EXPECT_TRUE(Script().dialogs.empty());
}

}  // namespace
