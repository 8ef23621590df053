/*
 * Checks small controls by tapping, pressing keys and setting them from code, with attention to
 * what they do when a value is not on offer or a change is refused. Controls that exchange data
 * sit in a RowScreen, where OK writes their values back to the test's variables; the linked scroll
 * buttons are tested without a screen.
 */
#include "corvane/controls/small_controls.h"

#include <QTest>

#include "corvane/controls/rows/location_row.h"
#include "corvane/controls/scroll_button.h"
#include "row_screen.h"
#include "support/sound_recorder.h"

namespace corvane {
namespace {

using SmallControls = RowTest;

TEST_F(SmallControls, PortsAndRatesThatAreNotOfferedFallBack) {
  CComPortCtrl ports;
  CBaudControl rates;
  int port = CComPortCtrl::kBluetoothPort;
  // This rate is not offered. Nothing in the test touches the rate control, yet 1200 comes back
  // after OK.
  int rate = 300;
  RowScreen screen({"", ""}, [&](CDataExchange& dx) {
    DDX_Control(dx, kRow, ports);
    DDX_Control(dx, kSecondRow, rates);
    DDX_ComPort(dx, kRow, port);
    DDX_BaudRate(dx, kSecondRow, rate);
  });
  surveyor.Run(screen, [&] {
    EXPECT_EQ(surveyor.Text(kRow), "Bluetooth");
    // Hiding the Bluetooth entry while it is the selected one moves the selection to port 1.
    ports.ShowBluetoothEntry(false);
    EXPECT_EQ(ports.GetPort(), 1);
    // With no port selected, OK shows a message and the screen stays open, which is why a port can
    // still be chosen afterwards.
    ports.SetCurSel(-1);
    surveyor.ExpectMessage(TextId{5712});
    surveyor.Ok();
    surveyor.Choose(kRow, "COM 10");
    surveyor.Ok();
  });
  EXPECT_EQ(std::pair(port, rate), std::pair(10, 1200));
}

TEST_F(SmallControls, ATapOnAnOptionsTextOrBoxSwitchesItOnce) {
  std::array options{false, true, true};
  COptionListCtrl list;
  // The list keeps a pointer to each option and writes through it, so the array has to outlive the
  // list.
  for (bool& option : options) list.AddOption("Beep when storing points", &option);
  RowScreen screen({""}, [&](CDataExchange& dx) { DDX_OptionList(dx, kRow, list); });
  surveyor.Run(screen, [&] {
    // The first tap lands on the text of row 0, the second on the box of row 1. A tap that
    // switched twice would leave its option as it was; row 2 is not tapped and must stay on.
    for (const auto& [row, x] : {std::pair(0, 150), {1, 14}}) {
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {x, list.rowViewportPosition(row) + 20});
    }
    surveyor.Picture("option_list");
    surveyor.Ok();
  });
  EXPECT_EQ(options, (std::array{true, false, true}));
}

TEST_F(SmallControls, AScrollButtonLeadsItsFollower) {
  using enum ScrollItemType;
  CScrollButton first;
  CScrollButton second;
  for (const ScrollItemType kind : {Zenith, VerticalDistance}) first.AddItem("", kind);
  for (const ScrollItemType kind : {SlopeDistance, HorizontalDistance}) second.AddItem("", kind);
  // While the first button shows VerticalDistance, the second is to show HorizontalDistance.
  first.LinkOption(VerticalDistance, HorizontalDistance);
  first.Link(nullptr, &second);
  const auto options = [&] { return std::pair(first.GetCurrentItemId(), second.GetCurrentItemId()); };

  first.SelectItem(VerticalDistance);
  EXPECT_EQ(options(), std::pair(VerticalDistance, HorizontalDistance));
  // Radius is not among the items, so the button falls back to its first one, Zenith, and the
  // follower returns to SlopeDistance.
  first.SelectItem(Radius);
  EXPECT_EQ(options(), std::pair(Zenith, SlopeDistance));
  // Stepping back from the first item wraps round to the last.
  first.SelectPrevious();
  EXPECT_EQ(options(), std::pair(VerticalDistance, HorizontalDistance));
}

TEST_F(SmallControls, ARowsOptionButtonClicksOnceWhenTappedAndStepsBothWaysWithTheKeys) {
  CCompoundLocationControl row;
  CLocation location;
  QString name;
  bool pointMode = false;
  RowScreen screen({"Start"},
                   [&](CDataExchange& dx) { DDX_CompoundLocationPoint(dx, kRow, row, location, name, pointMode); });
  const test::SoundRecorder sounds;
  surveyor.Run(screen, [&] {
    StepOption(kRow);
    EXPECT_EQ(sounds.Count(framework::FeedbackSound::KeyClick), 1) << "one tap, one click";
    EXPECT_EQ(row.GetValueKind(), ScrollItemType::FromPoint);
    surveyor.Press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(row.GetValueKind(), ScrollItemType::Coordinates);
    surveyor.Press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(row.GetValueKind(), ScrollItemType::FromPoint);
    surveyor.Cancel();
  });
}

TEST_F(SmallControls, AScreenCanVetoASimpleScrollButtonsOption) {
  CSimpleScrollButton button;
  for (const int id : {10, 20, 30}) button.AddItem(QString::number(id), id);
  button.SetSelectedId(30);
  RowScreen screen({""}, [&](CDataExchange& dx) { DDX_SimpleScrollButton(dx, kRow, button); });
  // The steps are 30 to 10, wrapping round, and then 10 to 20, which is vetoed here, so the button
  // stays at 10.
  screen.OnMessage(kMsgOptionChanging, [](Param id, Param) { return id == Param(20) ? kVetoOption : 0; });
  surveyor.Run(screen, [&] {
    EXPECT_EQ(surveyor.Text(kRow), "30");
    surveyor.Click(kRow);
    surveyor.Click(kRow);
    surveyor.Ok();
  });
  EXPECT_EQ(button.GetCurrentItemId(), 10);
}

}  // namespace
}  // namespace corvane
