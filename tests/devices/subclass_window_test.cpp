/*
 * Checks that hooks on one widget see an event latest first, that one can leave without disturbing
 * the other, and that a hook notices when its widget is destroyed.
 */
#include "devices/ui/subclass_window.h"

#include <QCoreApplication>

#include "support/test_kit.h"

namespace devices {
namespace {

struct Hook : CSubclassWnd {
  Hook(QString& hookTrail, char hookLetter) : trail(hookTrail), letter(hookLetter) {}
  bool WindowProc(QEvent& event) override {
    // Other event types are left out, so the trail holds just the events sent by the test.
    if (event.type() == QEvent::User) trail += letter;
    return false;
  }

  QString& trail;
  char letter;
};

TEST(SubclassWindow, TheLatestHookComesFirstAndEachCanLeave) {
  auto widget = std::make_unique<QWidget>();
  QString trail;
  Hook earlier(trail, 'a');
  Hook later(trail, 'b');
  QEvent event(QEvent::User);

  earlier.HookWindow(widget.get());
  later.HookWindow(widget.get());
  QCoreApplication::sendEvent(widget.get(), &event);
  earlier.HookWindow(nullptr);
  QCoreApplication::sendEvent(widget.get(), &event);
  // The first event gives "ba", the second "b", since the earlier hook has left.
  EXPECT_EQ(trail, "bab");

  widget.reset();
  EXPECT_FALSE(later.IsHooked());
}

}  // namespace
}  // namespace devices
