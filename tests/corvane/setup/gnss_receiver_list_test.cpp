/*
 * Drives the on-screen list of satellite receivers as a user would, by taps, held rows and row
 * buttons, and checks the rows, the active receiver and the name kept in the settings. The fixture
 * registers three receivers of a test brand beside the default one, and ReceiversScreen hosts the
 * list in a small dialog. Each test runs that screen through the Surveyor with a function that
 * acts on the list and closes it at the end. An answer to a menu, message or dialog has to be
 * announced before the action that opens it.
 */
#include "corvane/setup/ui/gnss_receiver_list.h"

#include <QContextMenuEvent>
#include <QTest>

#include "corvane/frame/device_selection.h"
#include "corvane/settings/settings.h"
#include "framework/ui/dialog.h"
#include "platform/resources.h"
#include "rtk/library/receiver_library.h"
#include "support/fake_device.h"
#include "support/rtk/test_receiver.h"
#include "support/rtk/wired_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using rtk::test::WiredReceiver;

/// A receiver that hangs its link up when asked.
class HangingUpReceiver : public WiredReceiver {
 public:
  // The fixture registers its receivers under this brand, which is how the library comes to create
  // objects of this class for them.
  static constexpr int kBrand = 52;

  explicit HangingUpReceiver(const QString& name) : WiredReceiver(name) { SetInstBrand(kBrand); }

  rtkReceiverError HangUpCurrentModem(RTKMODEM_SELECTION link) override { return GetLinkModem(link)->Disconnect(); }
  // Reports the flag that a test sets by hand. While it is true, leaving this receiver brings up
  // the question about logging.
  [[nodiscard]] bool NeedToStopLogging() override { return m_logging; }
  // Clears the flag, so a test can tell from m_logging whether the list really stopped the logging
  // or left it running.
  rtkReceiverError ShutDownLogging() override {
    m_logging = false;
    return rtkReceiverError::Ok;
  }

  bool m_logging = false;
};

// This number and the next are repeated in the layout text that ReceiversScreen defines, and have
// to change together with it.
constexpr DialogId kHostLayout{60012};
constexpr ControlId kListPlace{1000};
constexpr ControlId kRename{1231};
constexpr ControlId kInformation{33203};
constexpr DialogId kReceiverInformation{2018};
constexpr ControlId kInformationName{559};
constexpr ControlId kDelete{33204};
constexpr DialogId kPrompter{20702};
constexpr ControlId kPromptValue{3394};
constexpr TextId kNameTaken{6187};
constexpr TextId kCannotRename{6211};
constexpr TextId kDefaultNotDeleted{6215};
constexpr TextId kDeleteReceiver{6216};
constexpr rtk::TextId kStopCorrections{1447};
constexpr rtk::TextId kStopLogging{1279};
constexpr auto kBase = rtkSetupType::Base;
constexpr auto kNetworkRover = rtkSetupType::NetworkRover;
constexpr auto kNetworkBase = rtkSetupType::NetworkBase;

/// A screen that holds the list of receivers and counts the list's selection notices.
class ReceiversScreen : public CDialogCE {
 public:
  // The configure function runs in the constructor because filters and modes have to be set before
  // FillList builds the rows, which happens once the dialog is initialised. The list is a member
  // and so already exists at that point.
  explicit ReceiversScreen(const std::function<void(CGnssReceiversControl&)>& configure = {}) : CDialogCE(kHostLayout) {
    DefineResource(kHostLayout, R"(<dialog id="60012" title="Receivers"><view id="1000"/></dialog>)");
    ShowCloseButton();
    if (configure) configure(list);
    // Counts notices, not taps, so a test can see whether tapping the selected row again reports a
    // change.
    OnSelect(kListPlace, [this] { ++selections; });
  }

  CGnssReceiversControl list{*this};
  int selections = 0;

 protected:
  void OnInitDialog() override {
    CDialogCE::OnInitDialog();
    // The list takes the place of the layout's placeholder, so the base class has to set up the
    // dialog first. Rows are filled in after the list has been created.
    EXPECT_TRUE(list.CreateInPlaceOf(kListPlace, 24));
    list.FillList();
  }
};

class GnssReceiverList : public rtk::test::ReceiverLibraryTest {
 protected:
  GnssReceiverList() {
    // The brand is joined before any receiver is registered, so that those registered below are
    // created as HangingUpReceiver whatever their model.
    JoinReceiverBrand(HangingUpReceiver::kBrand,
                      [](int /*model*/, const QString& name) { return std::make_unique<HangingUpReceiver>(name); });
    Restart();
    Register("Rover A", rtkSetupType::Rover);
    Register("Base B", kBase, 4);
    Register("Network C", kNetworkRover);
  }
  // Takes the brand out again, so that it does not stay behind for tests that run after this one.
  ~GnssReceiverList() override { LeaveReceiverBrand(HangingUpReceiver::kBrand); }

  // A void function of its own because ASSERT_TRUE returns without a value and cannot be used in a
  // constructor. A failure leaves just this function, not the constructor that called it.
  static void Register(const QString& name, rtkSetupType setupType, int capabilities = 0) {
    ASSERT_TRUE(rtkRegisterInstrument({.m_name = name,
                                       .m_brand = HangingUpReceiver::kBrand,
                                       .m_model = 1,
                                       .m_type = InstType::GnssReceiver,
                                       .m_capabilities = capabilities,
                                       .m_serialNumber = name + "-serial",
                                       .m_port = 1,
                                       .m_baudRate = 9600}));
    // The setup type is set on the registered instrument, so this has to follow the registration.
    rtkSetSetupType(rtkGetInstrument(name), setupType);
  }

  // Gives the row texts from top to bottom, including rows that are no receiver, such as the one
  // for adding.
  static QStringList Rows(const CGnssReceiversControl& list) {
    QStringList names;
    for (int index = 0; index < list.GetBarCount(); ++index) names.append(list.GetBarAt(index)->GetText());
    return names;
  }

  static void Tap(const CGnssReceiversControl& list, const QString& name) {
    const auto position = list.FindBarByText(name);
    ASSERT_TRUE(position) << name.toStdString();
    QTest::mouseClick(list.GetBarAt(position), Qt::LeftButton);
    ::test::Surveyor::Settle();
  }

  /// Holds the row, as a finger does, and chooses that entry of its menu.
  void Hold(const CGnssReceiversControl& list, const QString& name, ControlId entry) {
    const auto position = list.FindBarByText(name);
    ASSERT_TRUE(position) << name.toStdString();
    CInfoBar* row = list.GetBarAt(position);
    // The choice is announced first because sendEvent delivers the event at once, and the menu
    // opens before that call returns.
    surveyor.ExpectMenu(entry);
    QContextMenuEvent event(QContextMenuEvent::Mouse, {4, 4}, row->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(row, &event);
    ::test::Surveyor::Settle();
  }

  /// The prompt for a new name, answered with that name.
  void ExpectNewName(const QString& name) {
    // The name is captured by value, since the function runs when the prompt appears, long after
    // this helper has returned.
    surveyor.Expect(kPrompter, [this, name] {
      surveyor.Type(kPromptValue, name);
      surveyor.Ok();
    });
  }

  /// The receivers' port, so that opening it never reaches a port of the machine that another program holds.
  ::test::FakeDevice line;
  ::test::Surveyor surveyor;
};

TEST_F(GnssReceiverList, ListsTheReceiversOfTheChosenSetupTypesOrCapability) {
  const QString fallback = rtkGetDefaultInstrumentName();
  struct Case {
    int mask;
    QString single;
    QStringList rows;
  };
  const QString add = "Add a receiver";
  // Mask 0 filters nothing. Mask 1 keeps Rover A, and 2 | 8 keeps the base and the network rover
  // but not the default receiver. Mask 4 finds Base B, registered with capability 4. A single name
  // leaves that row alone, without the one for adding, and has to match in case: "network c" finds
  // nothing.
  const Case cases[] = {
      {0, {}, {"Base B", "Network C", "Rover A", fallback, add}},
      {1, {}, {"Rover A", fallback, add}},
      {2 | 8, {}, {"Base B", "Network C", add}},
      {4, {}, {"Base B", fallback, add}},
      {0, "Network C", {"Network C"}},
      {0, "network c", {}},
  };
  for (const Case& item : cases) {
    ReceiversScreen screen([&](CGnssReceiversControl& list) {
      list.SetSetupTypeMask(item.mask);
      list.SetSingleName(item.single);
      // None of the receivers has this name, so the rows stay as mask and single name give them;
      // sharing a part of it is not enough to be left out.
      list.AddExcludedName("ROVER B");
    });
    surveyor.Run(screen, [&] {
      EXPECT_EQ(Rows(screen.list), item.rows) << "mask " << item.mask << " " << item.single.toStdString();
      if (item.mask == 0 && item.single.isEmpty()) surveyor.Picture("gnss-receiver-list");
      surveyor.Cancel();
    });
  }
  // Excluded names ignore case, unlike the single name above: "base b" hides Base B.
  ReceiversScreen excluding([](CGnssReceiversControl& list) { list.AddExcludedName("base b"); });
  surveyor.Run(excluding, [&] {
    EXPECT_FALSE(excluding.list.FindBarByText("Base B"));
    surveyor.Cancel();
  });
}

TEST_F(GnssReceiverList, ATapMakesTheReceiverActiveAndRemembersIt) {
  ReceiversScreen screen;
  surveyor.Run(screen, [&] {
    Tap(screen.list, "Base B");
    EXPECT_EQ(rtkGetActiveInstrumentName(), "Base B");
    EXPECT_EQ(screen.list.GetSelectedText(), "Base B");
    EXPECT_EQ(screen.selections, 1);
    Tap(screen.list, "Base B");
    EXPECT_EQ(screen.selections, 1) << "the selection did not change";
    surveyor.Cancel();
  });
  // The screen was closed with Cancel, yet the choice stands: a tap takes effect at once.
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), "Base B");
}

TEST_F(GnssReceiverList, AReceiverWhoseCorrectionsStillArriveIsLeftOnlyWithConsent) {
  ASSERT_NE(rtkSetActiveInstrument("Rover A"), nullptr);
  auto* rover = dynamic_cast<WiredReceiver*>(ReceiverLibrary().FindRegisteredReceiver("Rover A"));
  ASSERT_NE(rover, nullptr);
  // The link is chosen first, then marked as connected with corrections still arriving. That state
  // is what makes the list ask before it leaves the receiver.
  ASSERT_EQ(rover->ChangeCurrentModem(0), rtkReceiverError::Ok);
  rover->Link()->m_connected = true;
  rover->m_correctionsIdle = false;
  ReceiversScreen screen;
  surveyor.Run(screen, [&] {
    surveyor.ExpectMessage(kStopCorrections, DialogResult::Cancel);
    Tap(screen.list, "Base B");
    EXPECT_EQ(rtkGetActiveInstrumentName(), "Rover A");
    EXPECT_EQ(screen.list.GetSelectedText(), "Rover A");

    // Deleting the active receiver means switching to the default one first, so two questions come
    // in turn: whether to delete, then whether to stop the corrections. Declining the second keeps
    // the receiver although the first was answered with yes.
    surveyor.ExpectMessage(kDeleteReceiver, DialogResult::Yes);
    surveyor.ExpectMessage(kStopCorrections, DialogResult::Cancel);
    Hold(screen.list, "Rover A", kDelete);
    EXPECT_TRUE(screen.list.FindBarByText("Rover A")) << "the switch to the default receiver was declined";

    surveyor.ExpectMessage(kStopCorrections, DialogResult::Ok);
    Tap(screen.list, "Base B");
    EXPECT_EQ(rtkGetActiveInstrumentName(), "Base B");
    surveyor.Cancel();
  });
  // One hang-up in all: the two refusals left the link alone, and just the final consent closed
  // it.
  EXPECT_EQ(rover->Link()->m_hangUps, 1);
}

TEST_F(GnssReceiverList, ALoggingReceiverIsLeftOnlyOnceItsLoggingIsStopped) {
  ASSERT_NE(rtkSetActiveInstrument("Rover A"), nullptr);
  auto* rover = dynamic_cast<HangingUpReceiver*>(ReceiverLibrary().FindRegisteredReceiver("Rover A"));
  ASSERT_NE(rover, nullptr);
  rover->m_logging = true;
  ReceiversScreen screen;
  surveyor.Run(screen, [&] {
    // The answer no keeps both the active receiver and its logging. The answer yes further down
    // stops the logging and then lets the switch go ahead.
    surveyor.ExpectMessage(kStopLogging, DialogResult::No);
    Tap(screen.list, "Base B");
    EXPECT_EQ(rtkGetActiveInstrumentName(), "Rover A");
    EXPECT_TRUE(rover->m_logging);

    surveyor.ExpectMessage(kStopLogging, DialogResult::Yes);
    Tap(screen.list, "Base B");
    EXPECT_EQ(rtkGetActiveInstrumentName(), "Base B");
    surveyor.Cancel();
  });
  EXPECT_FALSE(rover->m_logging);
}

TEST_F(GnssReceiverList, RenamingKeepsTheRowAndRefusesTakenNames) {
  ASSERT_NE(rtkSetActiveInstrument("Rover A"), nullptr);
  // The name is recorded in the settings as well, so that the end of the test can show that it
  // follows the renaming.
  GetSettings().SetActiveReceiverName("Rover A");
  ReceiversScreen screen;
  surveyor.Run(screen, [&] {
    // A name held by another receiver is refused after the prompt, and so is an empty one, each
    // with its own message. The row keeps its name, which is why it can be held again as Rover A.
    ExpectNewName("Base B");
    surveyor.ExpectMessage(kNameTaken);
    Hold(screen.list, "Rover A", kRename);

    ExpectNewName("");
    surveyor.ExpectMessage(kCannotRename);
    Hold(screen.list, "Rover A", kRename);

    // No message is expected here: the check for taken names must not count the receiver's own
    // name, or a change of case alone would be refused.
    ExpectNewName("ROVER A");
    Hold(screen.list, "Rover A", kRename);
    EXPECT_TRUE(Rows(screen.list).contains("ROVER A")) << "another case of its own name";

    ExpectNewName("Rover 2");
    Hold(screen.list, "ROVER A", kRename);
    // Index 2 comes after Base B and Network C, where Rover A stood.
    EXPECT_EQ(Rows(screen.list).indexOf("Rover 2"), 2) << "in the place of the row before";
    EXPECT_EQ(screen.list.GetSelectedText(), "Rover 2");

    // The default receiver is turned away before any prompt, so no new name is announced for it.
    surveyor.ExpectMessage(kCannotRename);
    Hold(screen.list, rtkGetDefaultInstrumentName(), kRename);
    surveyor.Cancel();
  });
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Rover 2");
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), "Rover 2");
  // Looks the names up again after a restart, which shows that the new one was kept and the old
  // one is gone, and not just changed in the rows.
  Restart();
  EXPECT_NE(rtkGetInstrumentHeader("Rover 2"), nullptr);
  EXPECT_EQ(rtkGetInstrumentHeader("Rover A"), nullptr);
}

TEST_F(GnssReceiverList, TheRowMenuShowsWhatTheRowsReceiverReportsOfItself) {
  // Starting from the default receiver makes it visible that asking for the information of Rover
  // A's row switches to that receiver.
  ASSERT_NE(rtkSetActiveInstrument(rtkGetDefaultInstrumentName()), nullptr);
  ReceiversScreen screen;
  surveyor.Run(screen, [&] {
    surveyor.Expect(kReceiverInformation, [&] {
      EXPECT_EQ(surveyor.Text(kInformationName), "Rover A");
      surveyor.Ok();
    });
    Hold(screen.list, "Rover A", kInformation);
    surveyor.Cancel();
  });
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Rover A") << "the dialog asks the active receiver";
}

TEST_F(GnssReceiverList, DeletingTheActiveReceiverFallsBackOnTheDefault) {
  ASSERT_NE(rtkSetActiveInstrument("Network C"), nullptr);
  ReceiversScreen screen;
  surveyor.Run(screen, [&] {
    surveyor.ExpectMessage(kDeleteReceiver, DialogResult::No);
    Hold(screen.list, "Base B", kDelete);
    EXPECT_TRUE(screen.list.FindBarByText("Base B"));

    // The receiver deleted here is the active one. It has no corrections or logging to stop, so
    // one question is enough before the default takes over as active and selected.
    surveyor.ExpectMessage(kDeleteReceiver, DialogResult::Yes);
    Hold(screen.list, "Network C", kDelete);
    EXPECT_FALSE(screen.list.FindBarByText("Network C"));
    EXPECT_EQ(rtkGetActiveInstrumentName(), rtkGetDefaultInstrumentName());
    EXPECT_EQ(screen.list.GetSelectedText(), rtkGetDefaultInstrumentName());

    // The default receiver is refused with a message instead of the question, as there has to be
    // one left to fall back on.
    surveyor.ExpectMessage(kDefaultNotDeleted);
    Hold(screen.list, rtkGetDefaultInstrumentName(), kDelete);
    EXPECT_TRUE(screen.list.FindBarByText(rtkGetDefaultInstrumentName()));
    surveyor.Cancel();
  });
  EXPECT_EQ(rtkGetInstrumentHeader("Network C"), nullptr);
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), rtkGetDefaultInstrumentName());
}

TEST_F(GnssReceiverList, TheGenericListSetsTheDefaultReceiverUpForARole) {
  // Reads the settings anew at each call, so that every comparison sees what the latest tap has
  // set.
  const auto survey = [] {
    CSurveySettingsBlock settings;
    rtkGetSurveySettings(rtkGetInstrument({}), settings);
    return std::tuple(settings.m_setupType, settings.m_gpsMode, settings.m_correctionFormat);
  };
  ReceiversScreen screen([](CGnssReceiversControl& list) {
    // In this mode the rows are roles and not receivers. The excluded name therefore removes a
    // role, and there is no row for adding.
    list.SetGenericMode(true);
    list.AddExcludedName("ROVER");
  });
  surveyor.Run(screen, [&] {
    EXPECT_EQ(Rows(screen.list), QStringList({"Base", "Network rover", "Network base"}));
    EXPECT_EQ(rtkGetActiveInstrumentName(), rtkGetDefaultInstrumentName());
    EXPECT_EQ(screen.list.GetSelectedText(), "Base");
    // The first row is selected and applied as soon as the screen opens, before any tap.
    EXPECT_EQ(survey(), std::tuple(kBase, 1, CorrectionFormat::Qtr));
    Tap(screen.list, "Network base");
    EXPECT_EQ(survey(), std::tuple(kNetworkBase, 1, CorrectionFormat::Automatic));
    Tap(screen.list, "Network rover");
    // The network rover is the one role of the three that changes the mode, from 1 to 6. It shares
    // the automatic correction format with the network base, while the base has its own.
    EXPECT_EQ(survey(), std::tuple(kNetworkRover, 6, CorrectionFormat::Automatic));
    EXPECT_EQ(screen.list.GetSelectedText(), "Network rover");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The same number as kListPlace, but of another type: this one is a dialog of the receiver
// library, so the two do not clash.
constexpr rtk::DialogId kReceiverSettings{1000};
constexpr ControlId kCutoff{1126};

TEST_F(GnssReceiverList, TheSettingsButtonOfARowOpensTheReceiversSettingsOnItsSurveyPage) {
  ReceiversScreen screen;
  surveyor.Run(screen, [&] {
    CInfoBar* row = screen.list.GetBarAt(screen.list.FindBarByText("Base B"));
    ASSERT_NE(row, nullptr);
    const auto buttons = row->findChildren<QAbstractButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    surveyor.Expect(kReceiverSettings, [&] {
      EXPECT_EQ(surveyor.Title(), "Base B");
      EXPECT_EQ(rtkGetActiveInstrumentName(), "Base B") << "the receiver is made the active one first";
      surveyor.Type(kCutoff, "20");
      surveyor.Ok();
    });
    // The last button in the row opens the receiver's settings and the first its connection
    // settings, as the next test uses it.
    QTest::mouseClick(buttons.back(), Qt::LeftButton);
    ::test::Surveyor::Settle();
    surveyor.Cancel();
  });
  // The value was confirmed with Ok in the settings dialog, so cancelling the list afterwards does
  // not undo it.
  EXPECT_EQ(rtkGetElevationCutoffAngle(rtkGetInstrument("Base B")), 20);
}

// The connection settings may make their receiver the active one, as setting its port or finding its baud rate does;
// the list then shows that one selected.
TEST_F(GnssReceiverList, TheReceiverMadeActiveByItsConnectionSettingsIsTheOneSelected) {
  constexpr DialogId kCommSettings{20954};
  ReceiversScreen screen;
  surveyor.Run(screen, [&] {
    // Makes Rover A active and recorded first, so that the later change to Base B cannot be
    // mistaken for the starting state.
    Tap(screen.list, "Rover A");
    ASSERT_EQ(screen.list.GetSelectedText(), "Rover A");
    CInfoBar* row = screen.list.GetBarAt(screen.list.FindBarByText("Base B"));
    ASSERT_NE(row, nullptr);
    const auto buttons = row->findChildren<QAbstractButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    surveyor.Expect(kCommSettings, [&] {
      // As the connection settings do once the port is set.
      EXPECT_NE(rtkSetActiveInstrument("Base B"), nullptr);
      surveyor.Cancel();
    });
    QTest::mouseClick(buttons.front(), Qt::LeftButton);
    ::test::Surveyor::Settle();
    // The settings were closed with Cancel, yet the selection moved: the list goes by which
    // receiver is active afterwards and not by how the dialog ended.
    EXPECT_EQ(screen.list.GetSelectedText(), "Base B");
    surveyor.Cancel();
  });
  // A new job, or the next start, makes the recorded receiver the active one again.
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), "Base B");
  // Had the settings still held Rover A from the tap, this call would switch back to it and undo
  // the change made in the connection settings.
  ASSERT_TRUE(ActivateSavedReceiver());
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Base B");
}

}  // namespace
}  // namespace corvane
