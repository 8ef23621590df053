/*
 * Clicks a flyout button and a long-press button on a host window that notes what reaches it. A
 * flyout choice arrives as a click with the entry's own id, not the button's, while a long press
 * arrives as a message whose answer decides whether the release still counts as a click. What the
 * buttons send may be posted, so the tests let the surveyor settle before they read the notes.
 */
#include "corvane/controls/buttons/flyout_buttons.h"

#include <QTest>

#include "support/surveyor.h"

namespace corvane {
namespace {

/// A window that holds the buttons and notes what they send.
class ButtonHost : public QWidget, public platform::Window {
 public:
  ButtonHost() : Window(this) {
    Attach();
    OnClick(ControlId{700}, [this] { commands.push_back(700); });
    OnClick(ControlId{701}, [this] { commands.push_back(701); });
    OnClick(ControlId{301}, [this] { ++clicks; });
    // The new count is the answer, and it is not zero, which tells the button that the press was
    // taken. Answering zero would let the release count as a click.
    OnMessage(CEditableButton::kMsgLongPress, [this] { return ++longPresses; });
    for (const auto& [button, id] : {std::pair<PushButton*, int>{&flyout, 300}, {&editable, 301}}) {
      button->setParent(this);
      button->Attach(*this, ControlId{id});
    }
    flyout.setGeometry(0, 0, 40, 40);
    editable.setGeometry(50, 0, 80, 40);
    resize(200, 100);
    show();
    test::Surveyor::Settle();
  }

  CFlyoutButton flyout;
  CEditableButton editable;
  std::vector<int> commands;
  int clicks = 0;
  int longPresses = 0;
};

TEST(FlyoutButtons, AFlyoutEntryIsPostedToTheParent) {
  test::Surveyor surveyor;
  ButtonHost host;
  host.flyout.AddEntry(ControlId{700}, "Measure", IconId{266});
  host.flyout.AddEntry(ControlId{701}, "Store", IconId{266});
  host.flyout.AddEntry(ControlId{702}, "Gone", IconId{266});
  host.flyout.RemoveEntry(ControlId{702});
  EXPECT_EQ(host.flyout.GetEntries().size(), 2U);
  // The menu opens during the click, so the choice has to be scripted beforehand.
  surveyor.ExpectMenu(ControlId{701});
  QTest::mouseClick(&host.flyout, Qt::LeftButton);
  surveyor.Settle();
  EXPECT_EQ(host.commands, std::vector<int>{701});
}

TEST(FlyoutButtons, ALongPressThatTheParentTakesIsNoClick) {
  ButtonHost host;
  QTest::mouseClick(&host.editable, Qt::LeftButton);
  test::Surveyor::Settle();
  EXPECT_EQ(host.clicks, 1);
  EXPECT_EQ(host.longPresses, 0);

  QTest::mousePress(&host.editable, Qt::LeftButton);
  // The button must stay down until the message has come; an earlier release would make a plain
  // click.
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return host.longPresses == 1; }));
  QTest::mouseRelease(&host.editable, Qt::LeftButton);
  test::Surveyor::Settle();
  EXPECT_EQ(host.clicks, 1) << "the parent took the long press";
}

}  // namespace
}  // namespace corvane
