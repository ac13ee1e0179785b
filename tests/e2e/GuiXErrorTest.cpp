// X errors on the editor's own connection, as a host that destroys its window first causes them: they
// never end the host, and errors on the host's own connection still reach the host's handler.

#include <dlfcn.h>

#include <functional>
#include <string>

// Last: it brings in Xlib, whose macros must not meet other headers.
#include "tests/e2e/KorvaWindowFixture.h"

namespace
{

int gHostErrors = 0;
int CountHostError(Display*, XErrorEvent*)
{
  ++gHostErrors;
  return 0;
}

class GuiXErrors : public e2e::KorvaWindowFixture
{
protected:
  void SetUp() override
  {
    KORVA_REQUIRE_MODULE();
    KORVA_REQUIRE_XVFB();
    ASSERT_NO_FATAL_FAILURE(OpenParent(1200, 900));
    ASSERT_NO_FATAL_FAILURE(LoadInstance());
    mGui = mInstance->Extensions().gui;
    ASSERT_NE(mGui, nullptr);
  }

  void OpenEditor()
  {
    ASSERT_TRUE(mGui->create(Plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(SetParent(mGui, mParent));
    mGui->show(Plugin());
    Pump(3);
  }

  // Every gui call a host may still make after its window went away, before the editor has read
  // of it and after.
  void UseTheEditorEveryWay()
  {
    mGui->set_scale(Plugin(), 2.0);
    mGui->set_size(Plugin(), 2022, 1436);
    Pump(3);
    mGui->set_scale(Plugin(), 1.0);
    mGui->set_size(Plugin(), 1011, 718);
    Pump(2);
    mGui->hide(Plugin());
    mGui->show(Plugin());
    Pump(3);
    mGui->destroy(Plugin());
  }

  const clap_plugin* Plugin() const { return mInstance->Plugin(); }

  const clap_plugin_gui* mGui = nullptr;
};

TEST_F(GuiXErrors, ParentDestroyedFirstNeverEndsTheHost)
{
  // Xlib's default handler stays in place for the host: an error on the editor's connection that
  // reached it would end this process.
  OpenEditor();
  XDestroyWindow(mDisplay, mParent);
  XSync(mDisplay, False);
  UseTheEditorEveryWay();
  EXPECT_TRUE(mHost->Violations().empty());
}

TEST_F(GuiXErrors, ErrorsOnTheHostsConnectionStillReachItsHandler)
{
  const XErrorHandler previous = XSetErrorHandler(CountHostError);
  gHostErrors = 0;
  OpenEditor();

  XMapWindow(mDisplay, 0x7FFFFF); // names no window
  XSync(mDisplay, False);
  EXPECT_EQ(gHostErrors, 1) << "the host's own error, while the editor is open";

  XDestroyWindow(mDisplay, mParent);
  XSync(mDisplay, False);
  UseTheEditorEveryWay();
  EXPECT_EQ(gHostErrors, 1) << "the editor's errors are its own";

  XMapWindow(mDisplay, 0x7FFFFF);
  XSync(mDisplay, False);
  EXPECT_EQ(gHostErrors, 2) << "the host's own error, after the editor closed";
  XSetErrorHandler(previous);
}

int gTrapErrors = 0;
int CountTrapError(Display*, XErrorEvent*)
{
  ++gTrapErrors;
  return 0;
}

// A host's trap around one of its calls: its own handler in, then back whatever it found.
void Trapped(const std::function<void()>& call)
{
  const XErrorHandler found = XSetErrorHandler(CountTrapError);
  call();
  XSetErrorHandler(found);
}

// The orders in which a host sets and restores its handlers around the editor's life.
enum class HostOrder
{
  HandlerFirstTrapAroundDestroy, // the host: a trap around gui.destroy
  TrapAroundEveryCall,           // set_parent, the loop's calls and destroy each in a trap
  HandlerSetWhileOpen,           // the host's handler comes only once the editor is open
  TwoEditorsClosedInTurn,        // a second instance's editor open meanwhile, closed last
};

struct HandlerCase
{
  const char* name;
  HostOrder order;
};

void PrintTo(const HandlerCase& c, std::ostream* os)
{
  *os << c.name;
}

class GuiXErrorHandlers : public GuiXErrors, public ::testing::WithParamInterface<HandlerCase>
{
protected:
  void SetUp() override
  {
    GuiXErrors::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    mHostHandlerBefore = XSetErrorHandler(CountHostError);
    XSetErrorHandler(mHostHandlerBefore);
    mIOHandlerBefore = XSetIOErrorHandler(nullptr);
    XSetIOErrorHandler(mIOHandlerBefore);
  }

  void TearDown() override
  {
    GuiXErrors::TearDown();
    XSetErrorHandler(mHostHandlerBefore);
    XSetIOErrorHandler(mIOHandlerBefore);
  }

  // True when fn's code lies in the plug-in's module.
  bool InModule(const void* fn) const
  {
    Dl_info own{}, other{};
    if (!dladdr(static_cast<const void*>(&mModule->Entry()), &own) || !dladdr(fn, &other)) return false;
    return own.dli_fbase == other.dli_fbase;
  }

  // One host error on the host's own connection, counted where it lands.
  void HostError()
  {
    XMapWindow(mDisplay, 0x7FFFFF); // names no window
    XSync(mDisplay, False);
  }

  XErrorHandler mHostHandlerBefore = nullptr;
  XIOErrorHandler mIOHandlerBefore = nullptr;
};

TEST_P(GuiXErrorHandlers, TheHostsHandlerStaysReachableAndNoneOfTheEditorsOutlivesIt)
{
  const HostOrder order = GetParam().order;
  const clap_plugin_gui* gui = mGui;
  const clap_plugin* plugin = Plugin();
  auto call = [order](const std::function<void()>& f)
  { order == HostOrder::TrapAroundEveryCall ? Trapped(f) : f(); };

  if (order != HostOrder::HandlerSetWhileOpen) XSetErrorHandler(CountHostError);
  call([&] { ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false)); });
  call([&] { ASSERT_TRUE(SetParent(gui, mParent)); });
  call([&] { Pump(3); });
  if (order == HostOrder::HandlerSetWhileOpen) XSetErrorHandler(CountHostError);

  // A second instance of the same module, its editor open while the first one closes.
  testhost::Host secondHost;
  std::unique_ptr<testhost::Instance> second;
  if (order == HostOrder::TwoEditorsClosedInTurn)
  {
    second = e2e::CreateInstance(*mModule, secondHost);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->Extensions().gui->create(second->Plugin(), CLAP_WINDOW_API_X11, false));
    clap_window window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = mParent;
    ASSERT_TRUE(second->Extensions().gui->set_parent(second->Plugin(), &window));
  }

  gHostErrors = 0;
  gTrapErrors = 0;
  HostError();
  EXPECT_EQ(gHostErrors, 1) << "the host's own error, while the editor is open";

  // The host's window goes first: the editor's requests fail on its own connection, never the host's.
  XDestroyWindow(mDisplay, mParent);
  XSync(mDisplay, False);
  call([&] { Pump(3); });
  Trapped([&] { gui->destroy(plugin); });
  if (second) Trapped([&] { second->Extensions().gui->destroy(second->Plugin()); });
  EXPECT_EQ(gHostErrors, 1) << "the editor's errors reached the host's handler";
  EXPECT_EQ(gTrapErrors, 0) << "the editor's errors reached the host's trap";

  HostError();
  EXPECT_EQ(gHostErrors, 2) << "the host's own error, after the editors closed";
  const XErrorHandler installed = XSetErrorHandler(CountHostError);
  XSetErrorHandler(installed);
  EXPECT_EQ(installed, &CountHostError) << "the host's handler is the one installed once the editors closed";
  const XIOErrorHandler io = XSetIOErrorHandler(mIOHandlerBefore);
  XSetIOErrorHandler(io);
  EXPECT_FALSE(InModule(reinterpret_cast<const void*>(io))) << "an I/O handler of the editor's is left";
  if (InModule(reinterpret_cast<const void*>(installed)))
  {
    ADD_FAILURE() << "an error handler of the editor's is left";
    XSetErrorHandler(CountHostError); // the module is unloaded next
  }

  // Once the module is gone, the host's errors still reach the host's handler.
  second.reset();
  mInstance.reset();
  mModule.reset();
  HostError();
  EXPECT_EQ(gHostErrors, 3) << "the host's own error, after the module was unloaded";
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, GuiXErrorHandlers,
    ::testing::Values(HandlerCase{"TrapAroundDestroy", HostOrder::HandlerFirstTrapAroundDestroy},
                      HandlerCase{"TrapAroundEveryCall", HostOrder::TrapAroundEveryCall},
                      HandlerCase{"HandlerSetWhileOpen", HostOrder::HandlerSetWhileOpen},
                      HandlerCase{"TwoEditorsClosedInTurn", HostOrder::TwoEditorsClosedInTurn}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
