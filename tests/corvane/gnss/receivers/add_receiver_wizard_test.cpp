/*
 * Walks the wizard that adds a GNSS receiver through scripted clicks, then checks what remains in
 * the receiver registry and in the settings. Most tests reach the wizard through the receivers
 * page of the device settings, and one hosts the receiver list in a small screen of its own. While
 * the wizard works, its receiver is registered under a scratch name, so the tests look at whether
 * that name is gone afterwards and which receiver is active. The receiver behind the wizard is
 * either a fake, steered by static switches that a test sets before opening the wizard, or a
 * simulated board on a COM port. A dialog or message is announced with Expect or ExpectMessage
 * before the step that brings it up.
 */
#include "corvane/gnss/ui/receivers/add_receiver_wizard.h"

#include <functional>

#include <QTest>

#include "corvane/frame/device_selection.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/settings_screen.h"
#include "corvane/setup/ui/gnss_receiver_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"
#include "platform/ports/bluetooth_search.h"
#include "platform/resources.h"
#include "rtk/drivers/nmea/nmea_receiver.h"
#include "rtk/library/receiver_library.h"
#include "support/program/job_builder.h"
#include "support/rtk/markon_board.h"
#include "support/rtk/meridia_board.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kPage1{21324};
constexpr ControlId kReceivers{3534};
constexpr TextId kAddReceiverRow{6186};
constexpr ControlId kBrands{493};
constexpr ControlId kConnections{498};
constexpr ControlId kName{3535};
constexpr rtk::DialogId kReceiverSettings{1000};

constexpr TextId kNotIdentified{7120};
constexpr TextId kNameTaken{6187};
constexpr TextId kNotSaved{8995};

constexpr auto kTemporary = CAddReceiverWizard::kTemporaryReceiver;
constexpr ControlId kScanReceivers{705};
constexpr DialogId kScanPage1{21338};
constexpr DialogId kScanPage2{21339};
constexpr ControlId kDevices{3299};
constexpr ControlId kProfiles{3918};
constexpr TextId kRoverText{4749};
constexpr ControlId kTickAll{848};

/// A receiver that answers with its serial number and, when a test says so, sends positions alone.
class AddedReceiver : public rtk::test::TestReceiver {
 public:
  /// Stands in for the maker's own receivers, the first brand that the wizard offers.
  static constexpr int kBrand = 9;

  // The model name "A1" is the first part of the names that the wizard proposes in these tests, as
  // in "A1 1234 Rover".
  explicit AddedReceiver(const QString& name) : TestReceiver(name) {
    SetInstBrand(kBrand);
    SetModelNames({{}, "A1"});
  }

  [[nodiscard]] QString GetInstBrandName() const override { return "Added"; }
  // The values given here come back at the end of the tests: port 2 and 38400 baud in the header
  // of the cable receiver, 115200 baud and odd parity in the settings of the scanned one. A query
  // that is not listed gets 0.
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    switch (static_cast<int>(query)) {
      case 3:
        return 2;  // its own cable port
      case 1:
        return s_overBluetooth ? kBluetoothBaudRate : 38400;
      case 2:
        return s_overBluetooth ? static_cast<std::uint32_t>(Parity::Odd) : 0;
      case 72:
        return s_positionsOnly ? 1 : 0;
      default:
        return 0;
    }
  }
  // The base class runs first, so the serial number and capabilities written afterwards are the
  // ones that stay. They are filled in even when the result is a failure.
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override {
    const rtkReceiverError result = TestReceiver::GetReceiverInfo(info);
    info.m_serialNumber = s_serialNumber;
    info.m_capabilities = 0x01;
    // Over Bluetooth there is no port here to open, and the receiver answers all the same, as the model that it
    // says it is.
    if (s_overBluetooth) {
      // The scan test finds this model in the registered settings, which shows that the receiver's
      // own answer decided it. This branch returns before s_answers is looked at, so that switch
      // has no effect over Bluetooth.
      SetInstModel(kIdentifiedModel);
      return rtkReceiverError::Ok;
    }
    return s_answers ? result : rtkReceiverError::Failed;
  }

  static constexpr std::uint32_t kBluetoothBaudRate = 115200;
  static constexpr int kIdentifiedModel = 2;
  // These switches are static because the receiver is made by the brand's factory during the run,
  // where a test has no object to set beforehand. They outlast a test, so the fixture's destructor
  // puts all four back; a new switch needs a line there too.
  static inline bool s_positionsOnly = false;
  static inline bool s_answers = true;
  static inline bool s_overBluetooth = false;
  // The proposed name takes the last four characters: "SN001234" gives "1234".
  static inline QString s_serialNumber = "SN001234";
};

// Starts each test with "Old rover" registered and active, so that a test can tell whether the
// wizard replaced the active receiver or gave it its place back.
class AddReceiverWizardTest : public rtk::test::ReceiverLibraryTest {
 protected:
  // The brand joins before the restart, and "Old rover" is added after it. The checks are EXPECT
  // because a fatal ASSERT cannot be used in a constructor.
  AddReceiverWizardTest() {
    JoinReceiverBrand(AddedReceiver::kBrand,
                      [](int, const QString& name) { return std::make_unique<AddedReceiver>(name); });
    Restart();
    EXPECT_TRUE(Add("Old rover", rtk::test::TestReceiver::kBrand));
    EXPECT_NE(rtkSetActiveInstrument("Old rover"), nullptr);
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  }
  // Restores the defaults of the static switches; without this, a test that silences the receiver
  // would silence it for the tests that follow in the same process.
  ~AddReceiverWizardTest() override {
    AddedReceiver::s_positionsOnly = false;
    AddedReceiver::s_answers = true;
    AddedReceiver::s_overBluetooth = false;
    AddedReceiver::s_serialNumber = "SN001234";
    LeaveReceiverBrand(AddedReceiver::kBrand);
  }

  /// On the receivers page of the device settings, the row that adds a receiver opens the wizard, which the script
  /// works; `after` looks at the page's list once the wizard has closed.
  void AddFromTheReceiversPage(const ::test::Surveyor::Script& script,
                               const std::function<void(const CGnssReceiversControl&)>& after = {}) {
    // The script runs inside the wizard, nested in the script of the settings screen. An ASSERT
    // that fails in one of these lambdas leaves that lambda alone, and the code after it still
    // runs.
    test_settings::OpenDeviceSettings(surveyor, [&] {
      surveyor.Choose(test_settings::kPageTabs, "Receivers");
      const auto* list = dynamic_cast<CGnssReceiversControl*>(surveyor.Find(kReceivers));
      ASSERT_NE(list, nullptr);
      const auto position = list->FindBarByText(LoadResourceString(kAddReceiverRow));
      ASSERT_TRUE(position);
      surveyor.Expect(kPage1, [&] {
        // The pointer is taken when the wizard opens and is not cleared when it closes, so use it
        // inside the script and not in `after`. The cast to a reference throws if another dialog
        // is in front.
        m_wizard = &dynamic_cast<CAddReceiverWizard&>(surveyor.Front());
        script();
      });
      QTest::mouseClick(list->GetBarAt(position), Qt::LeftButton);
      ::test::Surveyor::Settle();
      // The list belongs to the page, so it is inspected before Cancel closes the settings.
      if (after) after(*list);
      surveyor.Cancel();
    });
  }

  // Matches on part of the entry, so text around the brand's name does no harm. If no entry
  // matches, the test is marked as failed with the entries listed, and the script carries on.
  void ChooseAddedBrand() {
    for (const QString& brand : surveyor.Entries(kBrands)) {
      if (brand.contains("Added")) return surveyor.Choose(kBrands, brand);
    }
    ADD_FAILURE() << "no brand Added among " << surveyor.Entries(kBrands).join(", ").toStdString();
  }

  // Declared before the surveyor, so the job is built first and destroyed after it.
  JobBuilder job;
  ::test::Surveyor surveyor;
  /// The wizard while it is open.
  CAddReceiverWizard* m_wizard = nullptr;
};

// Covers the whole way of a cable receiver: brand, settings, identification, a name that is
// refused, a name that is accepted, and the registration that results.
TEST_F(AddReceiverWizardTest, ACableReceiverIsIdentifiedSetUpAndNamed) {
  AddFromTheReceiversPage(
      [&] {
        EXPECT_NE(rtkGetInstrument(kTemporary), nullptr) << "registered as the wizard opens";
        ChooseAddedBrand();
        EXPECT_EQ(surveyor.Text(kConnections), "Cable") << "no Bluetooth for this receiver";
        EXPECT_FALSE(surveyor.IsEnabled(kConnections));
        surveyor.Picture("add-receiver-wizard");
        // Next on the first page brings up the receiver's settings; once they are accepted, the
        // wizard goes on to the page with the name.
        surveyor.Expect(kReceiverSettings, [&] {
          EXPECT_EQ(surveyor.Title(), "Receiver settings") << "the wizard's own title, not the scratch name";
          surveyor.Ok();
        });
        surveyor.Next();
        EXPECT_EQ(surveyor.Text(kName), "A1 1234 Rover") << "short model, serial number and setup type";
        // The fixture registered this name already, so the first Finish brings the message and
        // leaves the wizard open for a second try.
        surveyor.Type(kName, "Old rover");
        surveyor.ExpectMessage(kNameTaken);
        surveyor.Finish();
        surveyor.Type(kName, "New rover");
        surveyor.Finish();
        EXPECT_EQ(m_wizard->GetResultKind(), 0);
        EXPECT_EQ(m_wizard->GetReceiverName(), "New rover");
      },
      [](const CGnssReceiversControl& list) {
        EXPECT_TRUE(list.FindBarByText("New rover")) << "the page lists the receiver added";
      });
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "New rover");
  // The next start, or a new job, makes the receiver in use the active one again: the receiver added, not the one
  // before it.
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), "New rover");
  // Makes the other receiver active on purpose; otherwise the check after ActivateSavedReceiver
  // would pass even if that call did nothing.
  ASSERT_NE(rtkSetActiveInstrument("Old rover"), nullptr);
  ASSERT_TRUE(ActivateSavedReceiver());
  EXPECT_EQ(rtkGetActiveInstrumentName(), "New rover");
  const CInstHeader* header = rtkGetInstrumentHeader("New rover");
  ASSERT_NE(header, nullptr);
  // Port and speed are what GetCaps answers to queries 3 and 1 while s_overBluetooth is off.
  EXPECT_EQ(header->GetComPort(), 2) << "the receiver's own cable port";
  EXPECT_EQ(header->GetBaudRate(), 38400);
}

// The receiver names its serial number: what no receiver's name can hold is left out of the name proposed, where the
// wizard looked for a free name without end and the program stopped answering.
TEST_F(AddReceiverWizardTest, ASerialNumberHoldingABracketOrALineBreakIsProposedWithoutThem) {
  // Without brackets and line breaks, the first two serial numbers both end in "1234". The third
  // has nothing left, so its part drops out of the name and "A1 Rover" remains. Every pass cancels
  // the wizard, so the next one starts with no receiver added.
  for (const char* serial : {"SN0012[34]", "SN00\r\n1234", "]]]]"}) {
    AddedReceiver::s_serialNumber = serial;
    AddFromTheReceiversPage([&] {
      ChooseAddedBrand();
      surveyor.Expect(kReceiverSettings, [&] { surveyor.Ok(); });
      surveyor.Next();
      const QString proposed = surveyor.Text(kName);
      EXPECT_TRUE(rtkIsValidInstrumentName(proposed)) << proposed.toStdString();
      // The string_view makes this a comparison of text; two plain char pointers would be compared
      // by address.
      EXPECT_EQ(proposed, std::string_view(serial) == "]]]]" ? "A1 Rover" : "A1 1234 Rover");
      surveyor.Cancel();
    });
  }
}

/// A screen that holds only the list of receivers, which nothing but the list itself refills.
class ReceiversScreen : public CDialogCE {
 public:
  // The two numbers are repeated in the layout text of the constructor, and must be changed in
  // both places.
  static constexpr DialogId kLayout{60013};
  static constexpr ControlId kPlace{1000};

  ReceiversScreen() : CDialogCE(kLayout) {
    // The base class is given just the id, before this body runs, so the layout has to be defined
    // here, ahead of the moment the screen is run.
    DefineResource(kLayout, R"(<dialog id="60013" title="Receivers"><view id="1000"/></dialog>)");
    ShowCloseButton();
  }

  CGnssReceiversControl list{*this};

 protected:
  // The base class goes first, so that the view which the list takes the place of is there. The
  // list is filled once here; a later change in its rows is therefore the list's own doing, which
  // is what the test is after.
  void OnInitDialog() override {
    CDialogCE::OnInitDialog();
    EXPECT_TRUE(list.CreateInPlaceOf(kPlace, 24));
    list.FillList();
  }
};

// The scratch name is registered before the screen opens, so it has a row at first. Adding the
// receiver takes that row away and brings one for "New rover", which leaves the number of rows as
// it was.
TEST_F(AddReceiverWizardTest, AScratchRegistrationLeftByAnEarlierRunBecomesTheNewReceiversRow) {
  ASSERT_TRUE(Add(kTemporary));
  ReceiversScreen screen;
  surveyor.Run(screen, [&] {
    const int rows = screen.list.GetBarCount();
    ASSERT_TRUE(screen.list.FindBarByText(kTemporary));
    surveyor.Expect(kPage1, [&] {
      m_wizard = &dynamic_cast<CAddReceiverWizard&>(surveyor.Front());
      ChooseAddedBrand();
      surveyor.Expect(kReceiverSettings, [&] { surveyor.Ok(); });
      surveyor.Next();
      surveyor.Type(kName, "New rover");
      surveyor.Finish();
      EXPECT_TRUE(m_wizard->ReplacedReceiver());
    });
    QTest::mouseClick(screen.list.GetBarAt(screen.list.FindBarByText(LoadResourceString(kAddReceiverRow))),
                      Qt::LeftButton);
    ::test::Surveyor::Settle();
    EXPECT_FALSE(screen.list.FindBarByText(kTemporary)) << "no row for a registration that is gone";
    EXPECT_TRUE(screen.list.FindBarByText("New rover"));
    EXPECT_EQ(screen.list.GetBarCount(), rows);
    EXPECT_EQ(screen.list.GetSelectedText(), "New rover") << "the receiver added is the active one";
    surveyor.Cancel();
  });
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr);
}

// The same Finish is tried twice with the same name: first while the disk takes nothing, then
// after the block has ended and FullDisk with it. The braces are what limits the failure to the
// first try.
TEST_F(AddReceiverWizardTest, AReceiverThatItsSettingsFileCannotTakeIsNotAddedAndTheWizardStays) {
  AddFromTheReceiversPage([&] {
    ChooseAddedBrand();
    surveyor.Expect(kReceiverSettings, [&] { surveyor.Ok(); });
    surveyor.Next();
    surveyor.Type(kName, "New rover");
    {
      const ::test::FullDisk disk(0);
      surveyor.ExpectMessage(kNotSaved);
      surveyor.Finish();
    }
    EXPECT_EQ(rtkGetInstrument("New rover"), nullptr);
    surveyor.Finish();
  });
  EXPECT_NE(rtkGetInstrument("New rover"), nullptr) << "added once the file takes it";
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr);
}

// Refusing consent keeps the first page open, and the second Next searches again from the start,
// so both messages are announced twice. Unlike the other cable tests, this one expects no settings
// dialog on the way to the name.
TEST_F(AddReceiverWizardTest, AReceiverThatDoesNotAnswerIsNamedOnlyWithConsent) {
  AddedReceiver::s_answers = false;
  AddedReceiver::s_positionsOnly = true;
  AddFromTheReceiversPage([&] {
    ChooseAddedBrand();
    // A cable connection is searched at every baud rate before the surveyor is asked.
    surveyor.ExpectMessage("No receiver answered");
    surveyor.ExpectMessage(kNotIdentified, DialogResult::No);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kPage1));
    surveyor.ExpectMessage("No receiver answered");
    surveyor.ExpectMessage(kNotIdentified, DialogResult::Yes);
    surveyor.Next();
    EXPECT_FALSE(surveyor.Text(kName).isEmpty()) << "its model name";
    surveyor.Cancel();
  });
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr) << "cancelling deletes the registration";
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Old rover") << "and gives the old receiver its place back";
}

// The script ends without closing the wizard itself: cancelling the inner dialog during Next has
// to do that.
TEST_F(AddReceiverWizardTest, CancellingTheReceiversSettingsCancelsTheWizard) {
  AddFromTheReceiversPage([&] {
    ChooseAddedBrand();
    surveyor.Expect(kReceiverSettings, [&] { surveyor.Cancel(); });
    surveyor.Next();
  });
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Old rover");
}

/// The wizard with the maker's own brand, whose receivers it identifies through their boards.
class AddReceiverWizardWithTheMakersBrand : public AddReceiverWizardTest {
 protected:
  static constexpr int kBoardPort = 9;

  // The base constructor has just added the fake brand, so it is taken out again here, and "Old
  // rover" is made active anew after the restart. The base destructor removes the brand a second
  // time, so that call has to accept a brand that has already left.
  AddReceiverWizardWithTheMakersBrand() {
    LeaveReceiverBrand(AddedReceiver::kBrand);
    Restart();
    EXPECT_NE(rtkSetActiveInstrument("Old rover"), nullptr);
  }

  // The brand comes first because the list of models depends on it. A simulated board must already
  // be standing on kBoardPort when the wizard goes on from this page.
  void ChooseOnTheCable(const QString& model) {
    constexpr ControlId kModels{497};
    constexpr ControlId kPort{390};
    surveyor.Choose(kBrands, "Orvalis Precision");
    surveyor.Choose(kModels, model);
    surveyor.Choose(kConnections, "Cable");
    surveyor.Choose(kPort, QString("COM %1").arg(kBoardPort));
  }
};

// A brand lists its own models only, however often the surveyor goes from one brand to another; the NMEA receiver,
// which sends nothing that tells one make from another, has one.
TEST_F(AddReceiverWizardWithTheMakersBrand, EachBrandListsItsOwnModelsOnly) {
  constexpr ControlId kModels{497};
  AddFromTheReceiversPage([&] {
    surveyor.Choose(kBrands, "Orvalis Precision");
    // This first list is the measure for the last check: after a visit to another brand the
    // entries must be the same, neither mixed with the other brand's nor doubled.
    const QStringList makers = surveyor.Entries(kModels);
    EXPECT_EQ(makers.size(), 10);
    surveyor.Choose(kBrands, "NMEA Receiver");
    EXPECT_EQ(surveyor.Entries(kModels), QStringList{"NMEA Receiver"});
    // Read while the wizard is still on its first page, so the scratch registration has to follow
    // the choice of brand at once and not wait for Next.
    const CInstHeader* scratch = rtkGetInstrumentHeader(kTemporary);
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(scratch->GetInstBrand(), rtk::CNMEA::kBrand) << "registered as the brand chosen";
    EXPECT_EQ(scratch->GetInstModel(), 0);
    EXPECT_EQ(surveyor.Text(kConnections), "Cable");
    EXPECT_EQ(surveyor.Text(ControlId{3545}), "4800") << "the speed of an NMEA stream, the least that it runs at";
    surveyor.Choose(kBrands, "Orvalis Precision");
    EXPECT_EQ(surveyor.Entries(kModels), makers) << "each once";
    surveyor.Cancel();
  });
}

// A Meridia 35 on its cable is found at the speed of its companion device, named by its own serial number, and kept
// with the board's model.
TEST_F(AddReceiverWizardWithTheMakersBrand, AMeridia35OnItsCableIsIdentifiedByItsBoardAndProposedUnderItsSerialNumber) {
  const ::test::FastClock fast;
  rtk::test::MeridiaBoard board(kBoardPort);
  AddFromTheReceiversPage([&] {
    ChooseOnTheCable("MERIDIA 35");
    surveyor.Expect(kReceiverSettings, [&] { surveyor.Ok(); });
    surveyor.Next();
    // The board's serial number is "SN1235678", whose last four characters make the middle of the
    // name.
    EXPECT_EQ(surveyor.Text(kName), "M35 5678 Rover");
    surveyor.Finish();
  });
  EXPECT_EQ(rtkGetActiveInstrumentName(), "M35 5678 Rover");
  const CInstHeader* header = rtkGetInstrumentHeader("M35 5678 Rover");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetComPort(), kBoardPort);
  EXPECT_EQ(header->GetBaudRate(), 57600) << "the companion device's speed";
  EXPECT_EQ(rtkGetSerialNumber(rtkGetInstrument("M35 5678 Rover")), "SN1235678");
  const std::vector<QByteArray> lines = board.Line().Lines();
  EXPECT_NE(std::ranges::find(lines, QByteArray("$GET_DEVICE")), lines.end()) << "the companion was asked who it is";
}

// A Flexon 800 finds its corrections' format by itself, so the wizard leaves it to: a rover whose corrections come over
// the data collector's network is prepared without touching the speed of the cable that the data collector is on.
TEST_F(AddReceiverWizardWithTheMakersBrand, AFlexonRoverOnTheDataCollectorsNetworkKeepsTheSpeedOfItsCable) {
  // A modem number that is handed to ChangeCurrentModem below, after the wizard has finished.
  constexpr int kCollectorNetwork = 19;
  const ::test::FastClock fast;
  rtk::test::MarkonBoard board(kBoardPort);
  // The replies must be in place before the wizard opens, since identification asks for them. The
  // serial number at the end of the first one, FX0123456, gives the "3456" in the proposed name.
  board.SetReply("RID", "$PVTXR,RID,FLEXON800,0,S812,KSFO,0,FX0123456");
  board.SetReply("RCP,OWN", "$PVTXR,RCP,OWN,Flexon800");
  board.SetReply("QZS", "$PVTXR,QZS,OFF");
  AddFromTheReceiversPage([&] {
    ChooseOnTheCable("Flexon 800");
    surveyor.Expect(kReceiverSettings, [&] { surveyor.Ok(); });
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kName), "FX800 3456 Rover");
    surveyor.Finish();
  });
  const ReceiverHandle rover = rtkGetInstrument("FX800 3456 Rover");
  ASSERT_NE(rover, nullptr);
  CSurveySettingsBlock settings;
  rtkGetSurveySettings(rover, settings);
  EXPECT_EQ(settings.m_correctionFormat, CorrectionFormat::Automatic) << "the board finds the format";
  // The same receiver as the handle above, reached as an object because the modem is changed and
  // its settings are read through methods of the class.
  rtk::CRtkReceiver& receiver = *rtk::ReceiverLibrary().FindRegisteredReceiver("FX800 3456 Rover");
  ASSERT_EQ(receiver.ChangeCurrentModem(kCollectorNetwork), rtkReceiverError::Ok);
  ASSERT_EQ(rtkOpenCom(rover), rtkReceiverError::Ok);
  // Drops what identification and opening the port have sent, so that the commands read below come
  // from preparing the rover alone.
  board.ClearCommands();

  // No network is there to reach here, so the link does not start; the cable is prepared before it is tried.
  std::ignore = rtkInitializeRover(rover);
  const QStringList commands = board.Commands();
  // Checked before the next line for a reason: if no command had been sent at all, the search for
  // a port command would come up empty and prove nothing.
  ASSERT_TRUE(commands.contains("$PVTXS,RDP,OFF")) << "the board was set back to a rover";
  EXPECT_TRUE(commands.filter("$PVTXS,PRT,B").isEmpty()) << commands.join(' ').toStdString();
  EXPECT_EQ(receiver.GetModemSettings().m_baudRate, receiver.GetReceiverBaudRate())
      << "the corrections travel at the cable's speed";
}

/// Devices in range, as a Bluetooth search finds them.
class ReceiversInRange : public platform::BluetoothSearch {
 public:
  // Puts itself in place of the program's Bluetooth search for as long as it lives, so it must be
  // created before the wizard opens and outlive the search. The destructor takes it out again with
  // a null pointer.
  ReceiversInRange() { platform::ReplaceBluetoothSearch(this); }
  ~ReceiversInRange() override { platform::ReplaceBluetoothSearch(nullptr); }

  // Goes back to the first device, so that a repeated search finds the same ones.
  bool Begin() override {
    m_next = 0;
    return true;
  }
  // Hands out one device per call; an empty optional says that there are no more.
  std::optional<platform::FoundBluetoothDevice> Next() override {
    if (m_next >= m_devices.size()) return std::nullopt;
    return m_devices[m_next++];
  }
  void End() override {}
  bool Pair(platform::BluetoothAddress, const QString&) override { return true; }

  // The second device is there to be left out of the list. The name and address of the first are
  // spelled out again in the test that looks up the registered receiver, so change them together.
  std::vector<platform::FoundBluetoothDevice> m_devices{{"MERIDIA35 1234", 0x00A0F5B6C7D8},
                                                        {"Headset", 0x00A0F5B6C7D9}};
  std::size_t m_next = 0;
};

// Takes the other way through the wizard, from the scan button on its first page, with no brand
// chosen by hand. s_overBluetooth is set beforehand so that the fake answers without a port.
TEST_F(AddReceiverWizardTest, TheSearchFindsTheMakersReceiversAndRegistersOneForEveryTickedWayOfWorking) {
  const ReceiversInRange inRange;
  AddedReceiver::s_overBluetooth = true;
  AddFromTheReceiversPage([&] {
    surveyor.Click(kScanReceivers);
    ASSERT_TRUE(surveyor.IsOpen(kScanPage1));
    // The devices do not have to be there as soon as the page opens, so the test waits for the
    // list to fill before it reads it.
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.Entries(kDevices).isEmpty(); }));
    EXPECT_EQ(surveyor.Entries(kDevices), QStringList{"MERIDIA35 1234"}) << "another maker's device is not listed";
    surveyor.Picture("receiver_scan_page1");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kScanPage2));
    const QStringList profiles = surveyor.Entries(kProfiles);
    ASSERT_EQ(profiles.size(), 1) << "the receiver works as a rover only";
    EXPECT_TRUE(profiles.front().endsWith(LoadResourceString(kRoverText))) << profiles.front().toStdString();
    const auto* rows = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kProfiles));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetItemImage(0), 0) << "a rover's row shows the rover's icon, the list's first";
    surveyor.Click(kTickAll);
    surveyor.Picture("receiver_scan_page2");
    surveyor.Resize({480, 560});
    surveyor.Picture("receiver_scan_page2_small");
    surveyor.Finish();
    // Read inside the script, while the wizard still exists.
    EXPECT_EQ(m_wizard->GetResultKind(), CAddReceiverWizard::kScanned);
  });
  EXPECT_EQ(rtkGetInstrument(kTemporary), nullptr);
  EXPECT_EQ(rtkGetActiveInstrumentName(), "Old rover") << "a scanned receiver does not become the active one";
  QList<ReceiverHandle> onDevice;
  // The key joins the device's name, its address in hexadecimal and a suffix. One way of working
  // was ticked, so exactly one receiver must be registered on the device.
  rtkGetInstrumentsUsingBluetoothAddress("MERIDIA35 1234 (00A0F5B6C7D8):1", onDevice);
  ASSERT_EQ(onDevice.size(), 1);
  CRxSettingsBlock registered;
  rtkGetRxSettingsBlock(onDevice.front(), registered);
  EXPECT_EQ(registered.m_model, AddedReceiver::kIdentifiedModel) << "the model the receiver said, not its name's";
  EXPECT_EQ(registered.m_baudRate, static_cast<int>(AddedReceiver::kBluetoothBaudRate));
  EXPECT_EQ(registered.m_parity, Parity::Odd);
}

}  // namespace
}  // namespace corvane
