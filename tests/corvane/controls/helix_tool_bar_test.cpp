/*
 * Checks how many buttons a tool bar of a given length can show, and then how a live bar uses that
 * space. The layout is tested as plain arithmetic; the live bar sits on a host window 100 pixels
 * high, where four buttons do not fit, so the overflow button takes the last place. The host notes
 * each command that a press and release sends.
 */
#include "corvane/controls/buttons/helix_tool_bar.h"

#include <QTest>

#include "support/surveyor.h"

namespace corvane {
namespace {

TEST(HelixToolBar, FitsAsManyButtonsAsTheLengthHolds) {
  const ToolbarLayout layout;
  const struct {
    int buttons;
    QSize size;
    int fitting;
    int width;
  } cases[] = {
      {4, {28, 100}, 3, 28},  // 98 pixels along hold three steps of 26
      {3, {28, 100}, 3, 28},
      {2, {10, 10}, 1, 10},  // smaller than one cell
      {0, {28, 100}, 0, 28},
  };
  for (const auto& c : cases) {
    // Measure writes the width back into the size it is given, so it works on a copy.
    QSize size = c.size;
    EXPECT_EQ(layout.Measure(c.buttons, size), c.fitting) << c.buttons << " in " << c.size.height();
    EXPECT_EQ(size.width(), c.width);
  }
}

/// The bar on a window of its own, which notes the commands posted to it.
class ToolBarHost : public QWidget, public platform::Window {
 public:
  explicit ToolBarHost(int height) : Window(this) {
    Attach();
    OnClick(ControlId{501}, [this] { received.push_back(501); });
    OnClick(ControlId{502}, [this] { received.push_back(502); });
    bar.setParent(this);
    bar.Attach(*this, ControlId{100});
    resize(100, height);
    bar.setGeometry(0, 0, 28, height);
    show();
    test::Surveyor::Settle();
  }

  // Press and release are given apart, so that a drag from one button to another can be played.
  void Click(QPoint press, QPoint release) {
    QTest::mousePress(&bar, Qt::LeftButton, {}, press);
    QTest::mouseMove(&bar, release);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, release);
    test::Surveyor::Settle();
  }

  CHelixToolBar bar;
  std::vector<int> received;
};

TEST(HelixToolBar, PutsWhatDoesNotFitBehindTheOverflowButtonAndPostsACommandReleasedOnItsButton) {
  ToolBarHost host(100);
  for (int command = 501; command <= 504; ++command) {
    host.bar.AddButton(IconId{266}, ControlId{command}, QString("Tool %1").arg(command));
  }
  // Button 504 is among those that do not fit, and its check mark must be kept all the same.
  host.bar.SetButtonCheck(ControlId{504}, true);
  host.bar.update();
  test::Surveyor::Settle();
  host.bar.repaint();
  const auto& buttons = host.bar.GetButtons();
  EXPECT_FALSE(buttons[0]->rect.isEmpty());
  EXPECT_FALSE(buttons[1]->rect.isEmpty());
  EXPECT_TRUE(buttons[2]->rect.isEmpty()) << "its place holds the overflow button";
  EXPECT_TRUE(buttons[3]->rect.isEmpty());
  // Three cells fit in 100 pixels, and the overflow button needs one of them. It starts after two
  // buttons, at 1 + 2 * 26 = 53.
  EXPECT_EQ(host.bar.GetOverflowButton().rect.top(), 1 + 2 * ToolbarLayout::kStep);
  EXPECT_TRUE(host.bar.GetButtonCheck(ControlId{504}));

  const QPoint first = buttons[0]->rect.center();
  const QPoint second = buttons[1]->rect.center();
  host.Click(first, first);
  // Pressed on 501 and released on 502, this must send neither command.
  host.Click(first, second);
  EXPECT_EQ(host.received, std::vector<int>{501}) << "released on another button, nothing is sent";

  EXPECT_TRUE(host.bar.RemoveButton(ControlId{503}));
  EXPECT_FALSE(host.bar.HasButton(ControlId{503}));
  // A second removal finds nothing and says so.
  EXPECT_FALSE(host.bar.RemoveButton(ControlId{503}));
}

}  // namespace
}  // namespace corvane
