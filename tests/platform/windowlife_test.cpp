// Windows: attributes at creation, children and owned windows, destruction
// and deletion, the application object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/constants.h"
#include "platform/displaycontext.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "platform/pushbutton.h"
#include "tests/platform/testresources.h"

namespace {

using namespace platform;

// A window that writes its messages and its destruction into a shared log.
class LoggedWindow : public Window {
 public:
  // The base is initialised before the members, so Window gets a copy of the name before it is
  // moved into name_. The log is held by reference and written again from the destructor, so the
  // vector must outlive the window, whose deletion may come only with a later ProcessEvents.
  LoggedWindow(Window* parent, std::string name, std::vector<std::string>& log)
      : Window(parent, name), name_(std::move(name)), log_(log) {
    BindMessage(kWmDestroy, [this](Message&) { log_.push_back("destroy " + name_); });
    // An entry carries both message parameters as numbers. A child with id 42 gives "notify parent
    // 1 42" when it is created and "notify parent 2 42" when it is destroyed.
    BindMessage(kWmParentNotify, [this](Message& m) {
      log_.push_back("notify " + name_ + " " + std::to_string(m.wParam) + " " +
                     std::to_string(m.lParam));
    });
  }
  ~LoggedWindow() override { log_.push_back("delete " + name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Sets the attributes but creates nothing on the screen, so a test can still change them before it
// calls Create. A window that was created is ended with Destroy and deleted by the event loop; one
// that never was has to be deleted by the caller.
Window* MakeTopLevel(std::string_view title, int x, int y, int w, int h,
                     std::uint32_t style = kWsPopup | kWsCaption | kWsSysMenu) {
  auto* window = new Window(nullptr, title);
  window->attr.style = style;
  window->attr.x = x;
  window->attr.y = y;
  window->attr.width = w;
  window->attr.height = h;
  return window;
}

TEST(WindowAttributes, TakeEffectAtCreation) {
  struct Case {
    const char* title;
    int x, y, width, height;
  };
  const Case cases[] = {
      {"First", 0, 0, 300, 200},
      {"Second", 40, 30, 120, 90},
      {"Third", 200, 150, 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Window* w = MakeTopLevel(c.title, c.x, c.y, c.width, c.height);
    // Constructing the object and filling in its attributes is not enough; only Create makes the
    // window that they describe.
    EXPECT_FALSE(w->IsCreated());
    ASSERT_TRUE(w->Create());
    w->Show(kSwShowNormal);
    test::ProcessEvents();
    EXPECT_TRUE(w->IsCreated());
    EXPECT_TRUE(w->IsVisible());
    EXPECT_EQ(w->Title(), c.title);
    EXPECT_EQ(w->Position(), (Point{c.x, c.y}));
    // The offscreen display draws no frame: the client is the outer size.
    EXPECT_EQ(w->ClientSize(), (Size{c.width, c.height}));
    const test::Image image = test::ClientImage(*w);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    w->Destroy();
  }
  // Destroy leaves the object alive until events are processed. Earlier windows go during the next
  // pass of the loop; this call deletes the last one.
  test::ProcessEvents();
}

TEST(WindowAttributes, ClientSizeIsExactWithMenuBarAndScrollBars) {
  struct Case {
    const char* menu;
    std::uint32_t style;
    int width, height;
  };
  const Case cases[] = {
      {"MAIN_MENU", 0x80C40000u, 635, 436},
      {"MAIN_MENU", 0x80FF0000u, 400, 300},
      {"", 0x80FF0000u, 250, 120},
      {"", 0x80C40000u, 635, 436},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " " + std::to_string(c.style));
    auto* w = new Window(nullptr, "client size");
    w->attr.style = c.style;
    w->attr.x = 0;
    w->attr.y = 0;
    w->attr.menu = c.menu;
    // Asks for a size of the client area, not of the whole window, so attr.width and attr.height
    // are not set by hand. The result must be exact whether or not a menu bar takes its share.
    w->SetClientSize(c.width, c.height);
    ASSERT_TRUE(w->Create());
    EXPECT_EQ(w->ClientSize(), (Size{c.width, c.height}));
    w->Show(kSwShowNormal);
    test::ProcessEvents();
    // Checked again once the window is shown and its events have run, since the size must not
    // shift when the window appears.
    EXPECT_EQ(w->ClientSize(), (Size{c.width, c.height}));
    EXPECT_EQ(test::ClientImage(*w).width, c.width);
    EXPECT_EQ(test::ClientImage(*w).height, c.height);
    w->Destroy();
  }
  test::ProcessEvents();
}

TEST(WindowAttributes, MissingMenuResourceFailsCreation) {
  auto* w = MakeTopLevel("no menu", 0, 0, 100, 100);
  w->attr.menu = "NO_SUCH_MENU";
  // A named menu that cannot be found makes Create return false rather than give a window without
  // a menu. Nothing is on the screen afterwards, so the object still belongs to the test and is
  // deleted directly.
  EXPECT_FALSE(w->Create());
  EXPECT_FALSE(w->IsCreated());
  delete w;
}

TEST(WindowAttributes, CloseBoxOnlyWithSystemMenu) {
  struct Case {
    std::uint32_t style;
    bool closeBox;
  };
  const Case cases[] = {
      {0x80C40000u, false},  // caption and sizing border only
      {0x80FF0000u, true},   // with system menu and boxes
      {kWsPopup | kWsCaption | kWsSysMenu, true},
      {kWsPopup | kWsCaption, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Window* w = MakeTopLevel("box", 0, 0, 100, 80, c.style);
    ASSERT_TRUE(w->Create());
    EXPECT_EQ(test::HasCloseBox(*w), c.closeBox);
    w->Destroy();
  }
  test::ProcessEvents();
}

TEST(WindowClose, DefaultCloseDestroysOnlyWindowsWithSystemMenu) {
  for (const bool sysMenu : {true, false}) {
    SCOPED_TRACE(sysMenu);
    std::vector<std::string> log;
    // The log lives for one pass of the loop only, so both branches have to see the window deleted
    // before the pass ends.
    auto* w = new LoggedWindow(nullptr, "w", log);
    w->attr.style = kWsPopup | kWsCaption | (sysMenu ? kWsSysMenu : 0);
    w->attr.width = 100;
    w->attr.height = 100;
    ASSERT_TRUE(w->Create());
    w->Show(kSwShowNormal);
    test::RequestClose(*w);
    test::ProcessEvents();
    if (sysMenu) {
      // The default close goes the same way as Destroy: the destroy message comes first, the
      // deletion of the object after it.
      EXPECT_EQ(log, (std::vector<std::string>{"destroy w", "delete w"}));
    } else {
      EXPECT_TRUE(log.empty());
      EXPECT_TRUE(w->IsVisible());
      // The close request left this window standing, so it has to be ended by hand before the log
      // it writes to goes out of scope.
      w->Destroy();
      test::ProcessEvents();
    }
  }
}

TEST(WindowClose, BoundCloseHandlerReplacesDefault) {
  std::vector<std::string> log;
  auto* w = new LoggedWindow(nullptr, "w", log);
  w->attr.style = kWsPopup | kWsCaption | kWsSysMenu;
  // The handler only writes to the log and does not call Destroy. As it takes the place of the
  // default action, the window survives although its style has the system menu.
  w->BindMessage(kWmClose, [&log](Message&) { log.push_back("close asked"); });
  ASSERT_TRUE(w->Create());
  test::RequestClose(*w);
  test::ProcessEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"close asked"}));
  EXPECT_TRUE(w->IsCreated());
  w->Destroy();
  test::ProcessEvents();
}

TEST(ChildWindows, StandAtTheirPlaceInTheParentClientArea) {
  auto* parent = new Window(nullptr, "parent");
  parent->attr.style = 0x80C40000u;
  parent->attr.menu = "MAIN_MENU";
  parent->SetClientSize(300, 200);
  auto* child = new Window(parent, "child");
  child->attr.style = kWsChild | kWsVisible;
  child->attr.x = 15;
  child->attr.y = 25;
  child->attr.width = 120;
  child->attr.height = 70;
  child->attr.id = 7;
  child->classInfo.background = Rgb{0, 0, 255};
  // Creating the parent creates the children already attached to it, which is why the test never
  // calls Create on the child.
  ASSERT_TRUE(parent->Create());
  EXPECT_TRUE(child->IsCreated());
  parent->Show(kSwShowNormal);
  test::ProcessEvents();
  EXPECT_TRUE(child->IsVisible());
  EXPECT_EQ(child->Position(), (Point{15, 25}));
  EXPECT_EQ(child->ClientSize(), (Size{120, 70}));
  ASSERT_EQ(parent->Children().size(), 1u);
  EXPECT_EQ(parent->Children()[0], child);
  // The screenshot of the parent shows the child's blue where it stands.
  EXPECT_EQ(test::ClientImage(*child).At(0, 0), (Rgb{0, 0, 255}));
  parent->Destroy();
  test::ProcessEvents();
}

TEST(ChildWindows, ChildWithoutVisibleStyleStaysHidden) {
  auto* parent = MakeTopLevel("parent", 0, 0, 200, 200);
  auto* child = new Window(parent, "hidden child");
  child->attr.style = kWsChild;
  child->attr.width = 50;
  child->attr.height = 50;
  auto* button = new PushButton(parent, 5, "B", 100, 100, 40, 20, false);
  // Replaces the style the button has from its constructor, leaving out kWsVisible, so that it
  // starts hidden like the plain child.
  button->attr.style = kWsChild;
  ASSERT_TRUE(parent->Create());
  parent->Show(kSwShowNormal);
  test::ProcessEvents();
  EXPECT_TRUE(child->IsCreated());
  EXPECT_FALSE(child->IsVisible());
  EXPECT_FALSE(button->IsVisible());
  // A child that started hidden becomes visible at once when shown, without any events being
  // processed in between.
  child->Show(kSwShowNormal);
  button->Show(kSwShowNormal);
  EXPECT_TRUE(child->IsVisible());
  EXPECT_TRUE(button->IsVisible());
  parent->Destroy();
  test::ProcessEvents();
}

TEST(ChildWindows, ChildOfUncreatedParentCannotBeCreated) {
  auto* parent = MakeTopLevel("parent", 0, 0, 200, 200);
  auto* child = new Window(parent, "child");
  child->attr.style = kWsChild;
  // A child needs its parent's window to stand in, and the parent has not been created yet.
  EXPECT_FALSE(child->Create());
  // Deleting the child also takes it off the parent's list, so the deletion of the parent below
  // does not reach it a second time.
  delete child;
  EXPECT_TRUE(parent->Children().empty());
  delete parent;
}

TEST(ChildWindows, ParentHearsOfChildCreationAndDestruction) {
  std::vector<std::string> log;
  auto* parent = new LoggedWindow(nullptr, "parent", log);
  parent->attr.width = parent->attr.height = 200;
  ASSERT_TRUE(parent->Create());
  auto* child = new LoggedWindow(parent, "child", log);
  child->attr.style = kWsChild | kWsVisible;
  child->attr.id = 42;
  // The parent already exists on the screen when this child is attached, so the child needs a
  // Create call of its own.
  ASSERT_TRUE(child->Create());
  child->Destroy();
  test::ProcessEvents();
  // The parent is told of the destruction after the child's own destroy message but before the
  // child object is deleted. The last number is the child's attr.id, here 42.
  EXPECT_EQ(log, (std::vector<std::string>{"notify parent 1 42", "destroy child",
                                           "notify parent 2 42", "delete child"}));
  EXPECT_TRUE(parent->Children().empty());
  EXPECT_TRUE(parent->IsCreated());
  log.clear();
  parent->Destroy();
  test::ProcessEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"destroy parent", "delete parent"}));
}

TEST(WindowDestroy, TakesChildrenAndOwnedWindowsAndDeletesChildrenFirst) {
  std::vector<std::string> log;
  auto* main = new LoggedWindow(nullptr, "main", log);
  main->attr.width = main->attr.height = 300;
  auto* child = new LoggedWindow(main, "child", log);
  child->attr.style = kWsChild | kWsVisible;
  child->attr.width = child->attr.height = 100;
  auto* grandchild = new LoggedWindow(child, "grandchild", log);
  grandchild->attr.style = kWsChild | kWsVisible;
  ASSERT_TRUE(main->Create());
  // Made after main was created, and with a popup style: it has main as its parent but is a
  // top-level window, and is created by its own call.
  auto* owned = new LoggedWindow(main, "owned", log);
  owned->attr.style = kWsPopup | kWsCaption | kWsSysMenu;
  owned->attr.x = 320;
  owned->attr.y = 10;
  owned->attr.width = 150;
  owned->attr.height = 100;
  ASSERT_TRUE(owned->Create());
  owned->Show(kSwShowNormal);
  main->Show(kSwShowNormal);
  test::ProcessEvents();
  EXPECT_TRUE(grandchild->IsCreated());
  // The order is that of creation, not of showing: owned was shown before main and still comes
  // second.
  EXPECT_EQ(test::TopLevelWindows(), (std::vector<Window*>{main, owned}));
  log.clear();
  main->Destroy();
  test::ProcessEvents();
  // The innermost window goes first: grandchild, child, then the owned window, and main last. The
  // deletions follow in the same order once all the destroy messages are out. No notify entries
  // appear, unlike when a child is destroyed alone.
  EXPECT_EQ(log, (std::vector<std::string>{"destroy grandchild", "destroy child", "destroy owned",
                                           "destroy main", "delete grandchild", "delete child",
                                           "delete owned", "delete main"}));
  EXPECT_TRUE(test::TopLevelWindows().empty());
}

TEST(WindowDestroy, OwnedWindowStandsApartFromItsOwner) {
  std::vector<std::string> log;
  auto* owner = new LoggedWindow(nullptr, "owner", log);
  owner->attr.x = owner->attr.y = 0;
  owner->attr.width = owner->attr.height = 200;
  ASSERT_TRUE(owner->Create());
  owner->Show(kSwShowNormal);
  auto* owned = new LoggedWindow(owner, "owned", log);
  owned->attr.style = 0x80FF0000u;
  owned->attr.x = 250;
  owned->attr.y = 40;
  owned->attr.width = 160;
  owned->attr.height = 120;
  ASSERT_TRUE(owned->Create());
  // Not visible until shown, then where its attributes say, on the screen.
  EXPECT_FALSE(owned->IsVisible());
  owned->Show(kSwShowNormal);
  test::ProcessEvents();
  EXPECT_TRUE(owned->IsVisible());
  EXPECT_EQ(owned->Position(), (Point{250, 40}));
  EXPECT_EQ(owned->Parent(), owner);
  EXPECT_TRUE(test::HasCloseBox(*owned));
  // Its own close box ends it alone; the owner is not notified.
  log.clear();
  test::RequestClose(*owned);
  test::ProcessEvents();
  // A child would have left a "notify owner" entry between these two; an owned window leaves none.
  EXPECT_EQ(log, (std::vector<std::string>{"destroy owned", "delete owned"}));
  EXPECT_TRUE(owner->IsVisible());
  EXPECT_EQ(test::TopLevelWindows(), (std::vector<Window*>{owner}));
  owner->Destroy();
  test::ProcessEvents();
}

TEST(WindowDestroy, OutsideAnyMessageTheObjectLivesUntilTheEventLoop) {
  std::vector<std::string> log;
  auto* w = new LoggedWindow(nullptr, "w", log);
  ASSERT_TRUE(w->Create());
  // No message is being handled here, so there is no handler whose end could trigger the deletion.
  // The destroy message is sent at once, while the object waits for ProcessEvents.
  w->Destroy();
  // Still a valid, destroyed object: its caller may look at it.
  EXPECT_FALSE(w->IsCreated());
  EXPECT_FALSE(w->IsVisible());
  w->Destroy();  // a second Destroy does nothing
  EXPECT_EQ(log, (std::vector<std::string>{"destroy w"}));
  test::ProcessEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"destroy w", "delete w"}));
}

// A window whose handlers destroy it and then go on using the object.
class SelfDestroyer : public Window {
 public:
  // The command handler calls IsCreated and uses log_ after Destroy. That works only because the
  // deletion is put off until the handler has returned.
  SelfDestroyer(std::vector<std::string>& log) : Window(nullptr, "self"), log_(log) {
    attr.width = attr.height = 100;
    BindCommand(5, [this] {
      Destroy();
      log_.push_back("after destroy, created=" + std::to_string(IsCreated()));
    });
  }
  ~SelfDestroyer() override { log_.push_back("delete"); }
  // Both flags start out false and are read while the window is being created or painted, so a
  // test sets them between construction and Create.
  bool destroyInPaint = false;
  bool destroyInSetup = false;

 protected:
  void SetupWindow() override {
    if (destroyInSetup) {
      Destroy();
      log_.push_back("setup went on");
    }
  }
  // The display context must stay usable after Destroy until this method returns, as the fill that
  // follows draws on it.
  void Paint(DisplayContext& dc, const PaintInfo&) override {
    if (!destroyInPaint) return;
    Destroy();
    dc.FillRect(Rect{0, 0, 5, 5}, StockBrush::Black);
    log_.push_back("paint went on");
  }

 private:
  std::vector<std::string>& log_;
};

TEST(WindowDestroy, HandlerMayDestroyItsOwnWindow) {
  std::vector<std::string> log;
  auto* w = new SelfDestroyer(log);
  ASSERT_TRUE(w->Create());
  // The deletion happens as the command ends, so "delete" is in the log with no ProcessEvents
  // call. The pointer must not be used after this line.
  w->Command(5);
  EXPECT_EQ(log, (std::vector<std::string>{"after destroy, created=0", "delete"}));
}

TEST(WindowDestroy, PaintHandlerDestroyingItsWindowIsDeletedAfterThePaint) {
  std::vector<std::string> log;
  auto* w = new SelfDestroyer(log);
  w->destroyInPaint = true;
  ASSERT_TRUE(w->Create());
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"paint went on", "delete"}));
}

TEST(WindowDestroy, SetupWindowDestroyingItsWindowFailsCreationWithoutDoubleDelete) {
  std::vector<std::string> log;
  struct App : Application {
    explicit App(std::vector<std::string>& l) : Application("self"), log(l) {}
    std::vector<std::string>& log;
    void InitMainWindow() override {}
  } app(log);
  auto* w = new SelfDestroyer(log);
  w->destroyInSetup = true;
  // SetupWindow runs as part of the creation and destroys the window there, so MakeWindow returns
  // nullptr. The single "delete" in the log shows that the failed creation and the Destroy do not
  // both delete the object.
  EXPECT_EQ(app.MakeWindow(w), nullptr);
  test::ProcessEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"setup went on", "delete"}));
}

TEST(WindowDestroy, ChildThenParentInOneMessageDeletesEachOnce) {
  std::vector<std::string> log;
  auto* parent = new LoggedWindow(nullptr, "parent", log);
  auto* child = new LoggedWindow(parent, "child", log);
  child->attr.style = kWsChild | kWsVisible;
  // The child is destroyed but not yet deleted when the parent is destroyed in turn. The parent
  // must not send it a second destroy message or delete it twice.
  parent->BindCommand(9, [parent, child] {
    child->Destroy();
    parent->Destroy();
  });
  ASSERT_TRUE(parent->Create());
  log.clear();
  parent->Command(9);
  // The notification ends in 0 because the child's attr.id was never set. Both deletions wait for
  // the end of the command, the child's before the parent's.
  EXPECT_EQ(log, (std::vector<std::string>{"destroy child", "notify parent 2 0", "destroy parent",
                                           "delete child", "delete parent"}));
}

TEST(WindowDestroy, UncreatedWindowIsDeletedByItsMaker) {
  std::vector<std::string> log;
  auto* w = new LoggedWindow(nullptr, "never", log);
  // Without a created window, Destroy neither sends the message nor arranges a deletion, so the
  // explicit delete is the only one.
  w->Destroy();  // nothing on the screen: nothing to destroy
  delete w;
  EXPECT_EQ(log, (std::vector<std::string>{"delete never"}));
}

TEST(TopLevelWindows, ListedInCreationOrder) {
  std::vector<Window*> made;
  // Twelve titles make creation order differ from alphabetical order, in which "w10" would come
  // before "w2".
  for (int i = 0; i < 12; ++i) {
    Window* w = MakeTopLevel("w" + std::to_string(i), i * 10, 0, 50, 50);
    ASSERT_TRUE(w->Create());
    made.push_back(w);
  }
  EXPECT_EQ(test::TopLevelWindows(), made);
  // A destroyed window leaves the list at once, though its object is deleted only by
  // ProcessEvents. Erasing it from made also keeps the closing loop from touching it again.
  made[3]->Destroy();
  made.erase(made.begin() + 3);
  EXPECT_EQ(test::TopLevelWindows(), made);
  for (Window* w : made) w->Destroy();
  test::ProcessEvents();
  EXPECT_TRUE(test::TopLevelWindows().empty());
}

// An application whose main window records what happens to it.
class TestApplication : public Application {
 public:
  // The flag is the test's own variable and is written when the main window is deleted, which can
  // happen while the application is being destroyed. It therefore has to be declared before the
  // application.
  TestApplication(bool destroyOnPaint, bool& deleted)
      : Application("Menu"), mainDeleted(deleted), destroyOnPaint_(destroyOnPaint) {}
  int hookRuns = 0;
  bool& mainDeleted;  // set by the main window's destructor

 protected:
  void InitMainWindow() override {
    ++hookRuns;
    struct Main : Window {
      Main(bool destroyOnPaint, bool& deleted)
          : Window(nullptr, "main"), destroyOnPaint_(destroyOnPaint), deleted_(deleted) {
        attr.width = attr.height = 100;
      }
      // Writes through its own reference to the test's flag and not through the application
      // object, so it does not depend on the application's members.
      ~Main() override { deleted_ = true; }
      void Paint(DisplayContext&, const PaintInfo&) override {
        if (destroyOnPaint_) Destroy();
      }
      bool destroyOnPaint_;
      bool& deleted_;
    };
    // Only hands the window over. Creating and showing it is left to Start, after which the test
    // finds it visible.
    SetMainWindow(new Main(destroyOnPaint_, mainDeleted));
  }

 private:
  bool destroyOnPaint_;
};

TEST(Application, StartMakesAndShowsTheMainWindowOnce) {
  bool deleted = false;
  TestApplication app(false, deleted);
  EXPECT_EQ(Application::Current(), &app);
  EXPECT_EQ(app.Name(), "Menu");
  app.Start();
  EXPECT_EQ(app.hookRuns, 1);
  ASSERT_NE(app.MainWindow(), nullptr);
  EXPECT_TRUE(app.MainWindow()->IsVisible());
  EXPECT_FALSE(app.MainWindowDestroyed());
  EXPECT_EQ(test::TopLevelWindows(), (std::vector<Window*>{app.MainWindow()}));
  // The application forgets its main window as soon as it is destroyed: MainWindow gives nullptr
  // right away, while the object itself is deleted in ProcessEvents.
  app.MainWindow()->Destroy();
  EXPECT_TRUE(app.MainWindowDestroyed());
  EXPECT_EQ(app.MainWindow(), nullptr);
  test::ProcessEvents();
  EXPECT_TRUE(app.mainDeleted);
}

TEST(Application, DestroyingTheMainWindowEndsRun) {
  bool deleted = false;
  TestApplication app(true, deleted);
  // With the flag true, the first paint destroys the main window, and nothing else in this test
  // would end Run. The object is already deleted when Run returns, so no ProcessEvents call is
  // needed before the checks.
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.hookRuns, 1);
  EXPECT_TRUE(app.MainWindowDestroyed());
  EXPECT_TRUE(app.mainDeleted);
  EXPECT_TRUE(test::TopLevelWindows().empty());
}

TEST(Application, DestructorTakesTheMainWindowAlong) {
  bool deleted = false;
  {
    TestApplication app(false, deleted);
    app.Start();
    ASSERT_NE(app.MainWindow(), nullptr);
  }
  // No events are processed after the inner scope ends, so the application's destructor itself
  // must see to the deletion of the main window.
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(test::TopLevelWindows().empty());
  EXPECT_EQ(Application::Current(), nullptr);
}

}  // namespace
