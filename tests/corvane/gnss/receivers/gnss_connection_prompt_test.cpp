/*
 * Drives the GNSS connection prompt from the choice of a receiver and a network to the link that
 * carries corrections. Tests register receivers whose capability bits decide which roles are
 * offered, add networks to the shared networks manager, queue a script with Expect and then call
 * PromptGnssConnection, which runs the script and returns whether a connection was made. Casters
 * on the loopback interface stand in for correction services, and what they send is compared with
 * what arrives at the receiver or at a scripted board. A receiver has to be active, and where
 * needed on the collector's network link, before the prompt opens.
 */
#include "corvane/gnss/ui/receivers/gnss_connection_prompt.h"

#include <optional>

#include <QScopeGuard>
#include <QTest>

#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/easy_tab.h"
#include "platform/ports/tcp_socket.h"
#include "platform/system/clock.h"
#include "rtk/datalink/collector_modems.h"
#include "rtk/library/receiver_library.h"
#include "rtk/technologies/orvalis_precision_brand.h"
#include "support/rtk/casters.h"
#include "support/rtk/loopback.h"
#include "support/rtk/morwick_board.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"
#include "support/window_pauses.h"

namespace corvane {
namespace {

constexpr ControlId kReceivers{3534};
constexpr ControlId kTabs{3006};
constexpr ControlId kConnect{3583};
constexpr ControlId kNetworks{3587};
constexpr DialogId kPrompt{20975};
constexpr DialogId kServicesLayout{20765};
constexpr ControlId kServices{1128};
constexpr ControlId kUserName{3123};
constexpr ControlId kPassword{3008};
constexpr ControlId kSavePassword{3124};

constexpr TextId kSetupTypeNotSupported{6195};
constexpr TextId kNoCompatibleFormat{7188};
constexpr TextId kModeNotServed{2577};
constexpr TextId kGenericBase{7182};

/// A receiver that reports the capabilities it was registered with, and takes only the formats a test allows.
class ConnectingReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 54;

  explicit ConnectingReceiver(const QString& name) : TestReceiver(name) { SetInstBrand(kBrand); }
  // The links are hung up here and not left to the base class: m_corrections is destroyed as soon
  // as this body ends, and a link still open could hand WriteCorrectionData another block.
  ~ConnectingReceiver() override { HangUpLinks(); }
  ConnectingReceiver(const ConnectingReceiver&) = delete;
  ConnectingReceiver& operator=(const ConnectingReceiver&) = delete;

  // The base class fills the whole block first, and the capabilities are then replaced by those
  // given at registration. In the other order its answer could overwrite the bits on which a test
  // relies.
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override {
    const rtkReceiverError result = TestReceiver::GetReceiverInfo(info);
    info.m_capabilities = GetStoredCapabilities();
    return result;
  }
  // Unset is the answer for "no format fits". SupportsCorrectionFormat follows the same flag, so
  // the two cannot contradict each other.
  [[nodiscard]] CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat format) const override {
    return m_takesEveryFormat ? format : CorrectionFormat::Unset;
  }
  [[nodiscard]] bool SupportsCorrectionFormat(CorrectionFormat /*format*/, int /*networkMode*/) const override {
    return m_takesEveryFormat;
  }
  // The satellite count and the HDOP are overwritten after the base class has answered, so a
  // position always reports 8 satellites and 0.9, whatever the base class put there.
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    const rtkReceiverError result = TestReceiver::ReturnGpsPosition(position);
    position.m_satellitesUsed = 8;
    position.m_hdop = 0.9;
    return result;
  }
  // Blocks are kept in the order they come and nothing is passed on, so a test can compare the
  // collected bytes with what its caster sent.
  rtkReceiverError WriteCorrectionData(const CCorrectionDataBlock& block) override {
    m_corrections.Append(block);
    return rtkReceiverError::Ok;
  }
  /// The global correction service's caster, whose port is fixed, cannot be served by a test: the receiver takes
  /// its service as told. Any other caster is reached through the link.
  rtkReceiverError SetNTRIPService(const CNTRIPServiceData* service, RTKMODEM_SELECTION link) override {
    // A null service goes to the base class as well; the null test has to come first, because the
    // second half of the condition calls a method on the service.
    if (!service || !service->IsMorwickServer()) return TestReceiver::SetNTRIPService(service, link);
    m_globalService = *service;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError NvqSubscriptionDaysLeft(int& days) override {
    days = 30;
    return rtkReceiverError::Ok;
  }

  // Read at each query, so a test can change it through the pointer from Register after the
  // receiver has been built.
  bool m_takesEveryFormat = true;
  // Empty until the global service has been handed over, which tells "not sent" from a service
  // with default values.
  std::optional<CNTRIPServiceData> m_globalService;
  rtk::test::CollectedCorrections m_corrections;
};

// The identity's bits of the setup types.
constexpr int kCanBeRover = 0x01;
// Each value is a single bit of m_capabilities as Register stores it. A receiver registered with 0
// has none of these roles, which is how "Plain D" comes to be refused.
constexpr int kCanBeNetworkRover = 0x08;
constexpr int kCanBeNetworkBase = 0x40;
constexpr int kLogsForPostProcessing = 0x04;
constexpr int kCanUseCorrectionService = 0x20;

class GnssConnectionPromptTest : public rtk::test::ReceiverLibraryTest {
 protected:
  // Restart follows the joining of the brand, so that the library the tests work with knows the
  // factory before Register names the brand.
  GnssConnectionPromptTest() {
    JoinReceiverBrand(ConnectingReceiver::kBrand,
                      [](int, const QString& name) { return std::make_unique<ConnectingReceiver>(name); });
    Restart();
  }
  // The networks manager is shared through a global function, so it is released with the fixture;
  // networks added by one test would otherwise be offered in the next one's list.
  ~GnssConnectionPromptTest() override {
    ReleaseGnssNetworksManager();
    LeaveReceiverBrand(ConnectingReceiver::kBrand);
  }

  // Registers a receiver, gives it its role and returns the library's own object. The pointer is
  // borrowed, and null if the library holds no such receiver. EXPECT is used because googletest's
  // ASSERT macros need a function that returns void.
  static ConnectingReceiver* Register(const QString& name, rtkSetupType setupType, int capabilities) {
    EXPECT_TRUE(rtkRegisterInstrument({.m_name = name,
                                       .m_brand = ConnectingReceiver::kBrand,
                                       .m_model = 1,
                                       .m_type = InstType::GnssReceiver,
                                       .m_capabilities = capabilities,
                                       .m_serialNumber = name + "-serial",
                                       .m_port = 1,
                                       .m_baudRate = 9600}));
    rtkSetSetupType(rtkGetInstrument(name), setupType);
    return dynamic_cast<ConnectingReceiver*>(ReceiverLibrary().FindRegisteredReceiver(name));
  }

  // The default address and port serve networks that a test lists, or has refused, without
  // receiving data from them. Tests that do connect pass the loopback address and the port of
  // their own caster. A failed ASSERT here ends this helper and not the test that called it.
  static void AddNetwork(const QString& name, rtkSetupType setupType, GnssNetworkMode mode,
                         const QString& address = "caster.example", int port = 2101) {
    CGnssNetworkData network;
    network.m_setupType = setupType;
    network.m_mode = mode;
    network.m_address = address;
    network.m_port = port;
    ASSERT_TRUE(GetGnssNetworksManager().WriteNetwork(name, network));
  }

  // To be called from within a prompt's script, as the list is looked up anew in the open window
  // each time.
  CInfoBarControl& ReceiverList() const {
    auto* list = dynamic_cast<CInfoBarControl*>(surveyor.Find(kReceivers));
    EXPECT_NE(list, nullptr);
    return *list;
  }

  QStringList Rows() const {
    QStringList rows;
    const CInfoBarControl& list = ReceiverList();
    for (int index = 0; index < list.GetBarCount(); ++index) rows.append(list.GetBarAt(index)->GetText());
    return rows;
  }

  // A row is found by its text, and a missing one ends the helper with that text in the failure.
  // Settle comes after the click, so the checks that follow see the tabs and networks of the row
  // just chosen.
  void Tap(const QString& row) const {
    const CInfoBarControl& list = ReceiverList();
    const auto position = list.FindBarByText(row);
    ASSERT_TRUE(position) << row.toStdString();
    QTest::mouseClick(list.GetBarAt(position), Qt::LeftButton);
    ::test::Surveyor::Settle();
  }

  /// Connects the active receiver, a network rover on the data collector's network link, to a caster at an address
  /// that never answers: the refusal is told once the connection's limit has passed, and the window serves its events
  /// all the while.
  void ExpectASilentCasterToldWhileTheWindowServes();

  ::test::Surveyor surveyor;
};

TEST_F(GnssConnectionPromptTest, TheSimulatedReceiverConnectsInTheRoleChosen) {
  ASSERT_NE(rtkSetActiveInstrument(rtkGetDefaultInstrumentName()), nullptr);
  surveyor.Expect(kPrompt, [&] {
    EXPECT_EQ(Rows(), QStringList{LoadResourceString(kGenericBase)}) << "a base prompt offers the base role alone";
    surveyor.Picture("gnss-connection-prompt");
    surveyor.Click(kConnect);
  });
  // A base prompt leaves the receiver with the Base setup type, and the settings remember it by
  // name; both are read after the prompt has closed.
  EXPECT_TRUE(PromptGnssConnection(GnssConnectionKind::Base));
  EXPECT_EQ(rtkGetSetupType(rtkGetInstrument({})), rtkSetupType::Base);
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), rtkGetDefaultInstrumentName());
}

TEST_F(GnssConnectionPromptTest, ARadioRoverIsSetUpForItsCorrections) {
  Register("Rover A", rtkSetupType::Rover, kCanBeRover);
  Register("Network B", rtkSetupType::NetworkRover, kCanBeNetworkRover);
  ASSERT_NE(rtkSetActiveInstrument("Network B"), nullptr);
  surveyor.Expect(kPrompt, [&] {
    EXPECT_EQ(Rows(), QStringList({"Network B", "Rover A", "Add a receiver"})) << "the simulated receiver is left out";
    // The tapped receiver is not the active one. Choosing it has to switch the page to its own
    // role, and connecting has to make it the active receiver, which the last check reads from the
    // settings.
    Tap("Rover A");
    const auto* tabs = dynamic_cast<const CEasyTab*>(surveyor.Find(kTabs));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetTitle(tabs->GetCurSel()), "Radio RTK");
    surveyor.Click(kConnect);
  });
  EXPECT_TRUE(PromptGnssConnection(GnssConnectionKind::RtkSurvey));
  CSurveySettingsBlock settings;
  rtkGetSurveySettings(rtkGetInstrument("Rover A"), settings);
  EXPECT_EQ(settings.m_gpsMode, 2);
  // Radio corrections travel one way, with no caster to be told where the rover is, so the GGA
  // position message stays off.
  EXPECT_FALSE(settings.m_sendRoverGga);
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), "Rover A");
}

TEST_F(GnssConnectionPromptTest, RefusesWhatTheReceiverCannotDo) {
  ConnectingReceiver* rover = Register("Network C", rtkSetupType::NetworkRover, kCanBeNetworkRover);
  Register("Plain D", rtkSetupType::Rover, 0);
  AddNetwork("Stream", rtkSetupType::NetworkRover, GnssNetworkMode::RoverStream);
  AddNetwork("Base net", rtkSetupType::NetworkBase, GnssNetworkMode::BaseAddress);
  ASSERT_NE(rtkSetActiveInstrument("Network C"), nullptr);
  // Set before the prompt opens, so the first attempt to connect already meets a receiver that
  // takes no format.
  rover->m_takesEveryFormat = false;
  // Three refusals are tried in one prompt. Each message leaves the prompt open, so the script can
  // choose something else and try again, and only the final Cancel ends it with false.
  surveyor.Expect(kPrompt, [&] {
    EXPECT_EQ(surveyor.Entries(kNetworks), QStringList({CGnssNetworksManager::kServiceRover, "Stream"}))
        << "rover networks only";
    surveyor.Choose(kNetworks, "Stream");
    surveyor.ExpectMessage(kNoCompatibleFormat);
    surveyor.Click(kConnect);

    surveyor.Choose(kNetworks, CGnssNetworksManager::kServiceRover);
    // The receiver still takes no format here, yet the message is about the mode: a mode that the
    // link cannot serve is reported in place of the format.
    surveyor.ExpectMessage(kModeNotServed);
    surveyor.Click(kConnect);
    EXPECT_TRUE(surveyor.Messages().back().contains("Stravik"));

    Tap("Plain D");
    surveyor.ExpectMessage(kSetupTypeNotSupported);
    surveyor.Click(kConnect);
    surveyor.Cancel();
  });
  EXPECT_FALSE(PromptGnssConnection(GnssConnectionKind::RtkSurvey));
}

TEST_F(GnssConnectionPromptTest, ANetworkBaseChoosesAmongBaseNetworks) {
  Register("Network E", rtkSetupType::NetworkRover, kCanBeNetworkRover);
  ASSERT_NE(rtkSetActiveInstrument("Network E"), nullptr);
  Register("Base F", rtkSetupType::NetworkBase, kCanBeNetworkBase);
  AddNetwork("Caster", rtkSetupType::NetworkBase, GnssNetworkMode::BaseMountPoint);
  surveyor.Expect(kPrompt, [&] {
    // The prompt opens on the active rover "Network E". Tapping the base has to replace the
    // rover's networks by those of a base, with "Caster" as the one chosen.
    Tap("Base F");
    EXPECT_EQ(surveyor.Entries(kNetworks), QStringList({"Caster", CGnssNetworksManager::kServiceBase}));
    EXPECT_EQ(GetGnssNetworksManager().GetCurrentNetwork(), "Caster");
    surveyor.Choose(kNetworks, CGnssNetworksManager::kServiceBase);
    // The manager's current network follows the choice in the list at once, without waiting for
    // Connect.
    EXPECT_EQ(GetGnssNetworksManager().GetCurrentNetwork(), CGnssNetworksManager::kServiceBase);
    surveyor.ExpectMessage(kModeNotServed);
    surveyor.Click(kConnect);
    EXPECT_TRUE(surveyor.Messages().back().contains("Stravik")) << "the service's mode, which the link cannot serve";
    surveyor.Cancel();
  });
  EXPECT_FALSE(PromptGnssConnection(GnssConnectionKind::RtkSurvey));
}

TEST_F(GnssConnectionPromptTest, APostProcessedSurveyConnectsWithoutChecks) {
  Register("Logger G", rtkSetupType::Rover, kLogsForPostProcessing);
  Register("Rover H", rtkSetupType::Rover, kCanBeRover);
  ASSERT_NE(rtkSetActiveInstrument("Logger G"), nullptr);
  surveyor.Expect(kPrompt, [&] {
    // "Rover H" lacks the bit for post-processing, 0x04, so it is missing from the rows although
    // it is registered. The simulated receiver is missing too.
    EXPECT_EQ(Rows(), QStringList({"Logger G", "Add a receiver"}));
    EXPECT_FALSE(surveyor.IsVisible(kTabs));
    surveyor.Click(kConnect);
  });
  EXPECT_TRUE(PromptGnssConnection(GnssConnectionKind::PostProcessed));
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), "Logger G");
}

// The link of a correction-service rover keeps the server that the receiver is sent to, as the service names it.
TEST_F(GnssConnectionPromptTest, ACorrectionServiceRoverIsSentToTheServiceWhoseHostIsASetting) {
  // The value expected in m_gpsMode for this link, where the radio rover's test expects 2.
  constexpr int kServiceLinkKind = 7;
  GetSettings().m_correctionServiceHost = "global.example";
  ConnectingReceiver* rover = Register("Service P", rtkSetupType::CorrectionServiceRover, kCanUseCorrectionService);
  ASSERT_NE(rtkSetActiveInstrument("Service P"), nullptr);
  // The modem is changed before the prompt opens, since the connection is made over whichever link
  // the receiver has at that time.
  ASSERT_EQ(rover->ChangeCurrentModem(rtk::CWindowsNetwork::kType), rtkReceiverError::Ok);
  surveyor.Expect(kPrompt, [&] {
    Tap("Service P");
    surveyor.Click(kConnect);
  });
  ASSERT_TRUE(PromptGnssConnection(GnssConnectionKind::RtkSurvey));

  // Filled by SetNTRIPService when the service is on the maker's own server. The assertion has to
  // precede the dereference below, which would be undefined on an empty optional.
  ASSERT_TRUE(rover->m_globalService);
  const CNTRIPServiceData& service = *rover->m_globalService;
  EXPECT_EQ(service.GetServiceName(), "NORV");
  EXPECT_EQ(service.GetIPAddress(), "global.example");
  EXPECT_EQ(service.GetPort(), 2101);
  EXPECT_EQ(service.GetCorrectionType(), CorrectionFormat::Nvq);
  EXPECT_EQ(service.GetSolutionType(), rtk::rtkNTRIPSolutionTypes::SingleBase);
  EXPECT_EQ(service.GetAuthType(), rtk::rtkNTRIPAuthTypes::None);
  EXPECT_EQ(service.GetGenerator(), "Morwick Global");
  // The three flags are joined with "or", so a single one that is set fails the check.
  EXPECT_FALSE(service.GetPasswordRequired() || service.GetGGARequired() || service.GetPayService());

  CSurveySettingsBlock settings;
  rtkGetSurveySettings(rtkGetInstrument("Service P"), settings);
  EXPECT_EQ(settings.m_gpsMode, kServiceLinkKind);
  EXPECT_EQ(settings.m_correctionFormat, CorrectionFormat::Nvq);
  // Host and port are checked twice, in the service handed to the receiver and in the survey
  // settings of the instrument. Both have to name the host from the settings and port 2101.
  EXPECT_EQ(settings.m_linkText, "global.example") << "the link is sent to the service's server";
  EXPECT_EQ(settings.m_linkValue, 2101);
}

TEST_F(GnssConnectionPromptTest, ANetworkRoverLogsInToAMountPointOfTheCasterAndItsCorrectionsReachTheBoard) {
  rtk::test::Str2StrCaster caster;
  ConnectingReceiver* rover = Register("Network K", rtkSetupType::NetworkRover, kCanBeNetworkRover);
  ASSERT_NE(rtkSetActiveInstrument("Network K"), nullptr);
  ASSERT_EQ(rover->ChangeCurrentModem(rtk::CWindowsNetwork::kType), rtkReceiverError::Ok);
  AddNetwork("Caster", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster, "127.0.0.1", caster.Port());

  surveyor.Expect(kPrompt, [&] {
    surveyor.Choose(kNetworks, "Caster");
    // Queued inside the prompt's script but run later: the list of services opens on the click on
    // Connect below, once the caster has been asked for its table.
    surveyor.Expect(kServicesLayout, [&] {
      ASSERT_EQ(surveyor.Entries(kServices), QStringList{rtk::test::Str2StrCaster::kMountPoint});
      EXPECT_FALSE(surveyor.IsVisible(kUserName)) << "until a service that needs a login is chosen";
      surveyor.Choose(kServices, rtk::test::Str2StrCaster::kMountPoint);
      ASSERT_TRUE(surveyor.IsVisible(kUserName));
      surveyor.Picture("ntrip-services");
      surveyor.Resize({480, 560});
      surveyor.Picture("ntrip-services-small");
      surveyor.Type(kUserName, rtk::test::Str2StrCaster::kUser);
      // A wrong password is tried first and the right one afterwards in the same dialog, so the
      // test covers the refusal as well as the recovery from it.
      surveyor.Type(kPassword, "guessed");
      surveyor.ExpectMessage(
          QString("The NTRIP caster at 127.0.0.1 refused the user name or password. Check the login "
                  "of the network and try again."));
      surveyor.Ok();
      EXPECT_TRUE(surveyor.IsOpen(kServicesLayout)) << "a refused login keeps the choice open";
      surveyor.Type(kPassword, rtk::test::Str2StrCaster::kPassword);
      // With saving switched off the login serves this connection alone, so the stored login is
      // expected to be empty at the end.
      surveyor.Check(kSavePassword, false);
      surveyor.Ok();
    });
    surveyor.Click(kConnect);
  });
  ASSERT_TRUE(PromptGnssConnection(GnssConnectionKind::RtkSurvey));

  const QByteArray frames = rtk::test::SampleRtcm3Stream();
  // The sample is fed only after the prompt has returned true, when the link to the mount point is
  // up. The bytes cross a socket, hence the wait until as many have come as were sent.
  caster.Feed(frames);
  ASSERT_TRUE(rtk::test::WaitForLoopback([&] { return rover->m_corrections.Bytes().size() >= frames.size(); }));
  // Compared as a whole, so a byte lost, added or changed between the caster and the receiver
  // fails the test.
  EXPECT_EQ(rover->m_corrections.Bytes(), frames);
  EXPECT_EQ(rover->m_corrections.Formats().front(), CorrectionFormat::Rtcm32);
  QString user;
  QString password;
  ASSERT_TRUE(GetGnssNetworksManager().GetNetworkLogin("Caster", user, password));
  EXPECT_TRUE(user.isEmpty() && password.isEmpty()) << "a password the surveyor did not keep is not stored";
}

// Once a mount point of a caster has been used, the network page offers it again, and taken, it is connected to without
// the caster's list; a base is never offered a rover's service.
TEST_F(GnssConnectionPromptTest, ANetworkRoverIsOfferedTheCastersLastServiceAndTakesItWithoutItsList) {
  constexpr ControlId kUseLastService{3878};
  rtk::test::Str2StrCaster caster;
  ConnectingReceiver* rover = Register("Network N", rtkSetupType::NetworkRover, kCanBeNetworkRover);
  ASSERT_NE(rtkSetActiveInstrument("Network N"), nullptr);
  ASSERT_EQ(rover->ChangeCurrentModem(rtk::CWindowsNetwork::kType), rtkReceiverError::Ok);
  AddNetwork("Caster", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster, "127.0.0.1", caster.Port());
  // The base's network has the same address and port as the rover's. Should the last service be
  // withheld from the base, it is therefore the role that decides and not a different caster.
  AddNetwork("Base caster", rtkSetupType::NetworkBase, GnssNetworkMode::BaseMountPoint, "127.0.0.1", caster.Port());

  surveyor.Expect(kPrompt, [&] {
    surveyor.Choose(kNetworks, "Caster");
    EXPECT_FALSE(surveyor.IsVisible(kUseLastService)) << "no service of this caster used yet";
    surveyor.Expect(kServicesLayout, [&] {
      surveyor.Choose(kServices, rtk::test::Str2StrCaster::kMountPoint);
      surveyor.Type(kUserName, rtk::test::Str2StrCaster::kUser);
      surveyor.Type(kPassword, rtk::test::Str2StrCaster::kPassword);
      // The password is saved this time, because the second connection logs in without a dialog
      // where it could be typed.
      surveyor.Check(kSavePassword, true);
      surveyor.Ok();
    });
    surveyor.Click(kConnect);
  });
  ASSERT_TRUE(PromptGnssConnection(GnssConnectionKind::RtkSurvey));

  // The base is registered only after the first connection, when there is a last service that it
  // could wrongly be offered.
  Register("Base O", rtkSetupType::NetworkBase, kCanBeNetworkBase);
  surveyor.Expect(kPrompt, [&] {
    Tap("Base O");
    EXPECT_EQ(surveyor.Entries(kNetworks).front(), "Base caster");
    EXPECT_FALSE(surveyor.IsVisible(kUseLastService)) << "a base takes no rover's service";
    // Going back to the rover has to bring back its own network and the offer with it, which shows
    // that the visit to the base has not cleared them.
    Tap("Network N");
    EXPECT_EQ(surveyor.Text(kNetworks), "Caster") << "the rover's last network";
    ASSERT_TRUE(surveyor.IsVisible(kUseLastService));
    EXPECT_EQ(surveyor.Text(kUseLastService),
              QString("Use the last service, %1").arg(rtk::test::Str2StrCaster::kMountPoint));
    EXPECT_FALSE(surveyor.IsChecked(kUseLastService)) << "until the surveyor has taken it once";
    surveyor.Check(kUseLastService, true);
    // No list of the caster's services is shown: the one used last is logged in to at once.
    surveyor.Click(kConnect);
  });
  ASSERT_TRUE(PromptGnssConnection(GnssConnectionKind::RtkSurvey));
  EXPECT_EQ(GetSettings().GetActiveReceiverName(), "Network N");

  const QByteArray frames = rtk::test::SampleRtcm3Stream();
  caster.Feed(frames);
  ASSERT_TRUE(rtk::test::WaitForLoopback([&] { return rover->m_corrections.Bytes().size() >= frames.size(); }));
  // Only the end is compared: the collection is not emptied between the two connections, so bytes
  // from before the sample may stand in front of it.
  EXPECT_TRUE(rover->m_corrections.Bytes().endsWith(frames));
}

/// The data collector's network link, whose caster lists one mount point of each solution type.
class ListedNetwork : public rtk::CWindowsNetwork {
 public:
  using CWindowsNetwork::CWindowsNetwork;
  // The list is emptied first, so asking twice does not double the entries. No caster is
  // contacted, which is why the network of the test can name a port where nothing is listening.
  rtkReceiverError GetNTRIPServices(CNTRIPServiceList& services) override {
    services.RemoveAllServices();
    // 0, 1 and 2 are solution types with a text of their own; -1 and 7 lie outside them and check
    // that a value the list does not know is still shown.
    for (const auto& [name, solution] : {std::pair{"SINGLE", 0}, std::pair{"TABLE", 1}, std::pair{"NET", 2},
                                         std::pair{"UNSAID", -1}, std::pair{"ODD", 7}}) {
      CNTRIPServiceData service;
      service.SetServiceName(name);
      service.SetSolutionType(static_cast<rtkNTRIPSolutionTypes>(solution));
      services.AddTailService(service);
    }
    return rtkReceiverError::Ok;
  }
};

// Differs from its base class in the network link it creates. Its constructor runs after that of
// the base, so the brand set last is 55 and not 54, and it needs a factory of its own in the
// library.
class ListingReceiver : public ConnectingReceiver {
 public:
  static constexpr int kBrand = 55;
  explicit ListingReceiver(const QString& name) : ConnectingReceiver(name) { SetInstBrand(kBrand); }
  std::unique_ptr<CRtkDataModem> CreateDataModem(int type) override {
    // The network link alone is replaced; the other modem types are created by the base class as
    // before.
    if (type == rtk::CWindowsNetwork::kType) return std::make_unique<ListedNetwork>(this);
    return ConnectingReceiver::CreateDataModem(type);
  }
};

TEST_F(GnssConnectionPromptTest, TheMountPointsShowTheirSolutionTypes) {
  // The fixture has joined only the other brand, so this one is joined here and the library
  // restarted once more before anything is registered.
  JoinReceiverBrand(ListingReceiver::kBrand,
                    [](int, const QString& name) { return std::make_unique<ListingReceiver>(name); });
  // The guard takes the brand out when the test function is left, also when a failed ASSERT
  // returns early, and it does so before the fixture's destructor runs.
  const auto leave = qScopeGuard([] { LeaveReceiverBrand(ListingReceiver::kBrand); });
  Restart();
  // Registered by hand, because Register fills in the brand of ConnectingReceiver.
  ASSERT_TRUE(rtkRegisterInstrument({.m_name = "Network M",
                                     .m_brand = ListingReceiver::kBrand,
                                     .m_model = 1,
                                     .m_type = InstType::GnssReceiver,
                                     .m_capabilities = kCanBeNetworkRover,
                                     .m_serialNumber = "M-serial",
                                     .m_port = 1,
                                     .m_baudRate = 9600}));
  rtkSetSetupType(rtkGetInstrument("Network M"), rtkSetupType::NetworkRover);
  auto* rover = dynamic_cast<ListingReceiver*>(ReceiverLibrary().FindRegisteredReceiver("Network M"));
  ASSERT_NE(rover, nullptr);
  ASSERT_NE(rtkSetActiveInstrument("Network M"), nullptr);
  ASSERT_EQ(rover->ChangeCurrentModem(rtk::CWindowsNetwork::kType), rtkReceiverError::Ok);
  AddNetwork("Listed", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster, "127.0.0.1", 2101);
  surveyor.Expect(kPrompt, [&] {
    surveyor.Choose(kNetworks, "Listed");
    surveyor.Expect(kServicesLayout, [&] {
      const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kServices));
      ASSERT_NE(list, nullptr);
      QStringList solutions;
      std::vector<int> images;
      for (int row = 0; row < list->GetItemCount(); ++row) {
        solutions << list->GetItemText(row, 1);
        images.push_back(list->GetItemImage(row));
      }
      // Rows keep the order in which the services were added. Types 0, 1 and 2 give three texts
      // and the images 1, 2 and 3, one above the type; -1 and 7 both fall back to "--" and image
      // 0.
      EXPECT_EQ(solutions, QStringList({"Single base", "Network solution", "Network", "--", "--"}));
      EXPECT_EQ(images, (std::vector<int>{1, 2, 3, 0, 0})) << "each type its icon, an unknown one the plain mark";
      surveyor.Picture("ntrip_services");
      surveyor.Cancel();
    });
    surveyor.Click(kConnect);
    // The first Cancel closed only the list of services, so the prompt is still open and needs one
    // of its own.
    surveyor.Cancel();
  });
  EXPECT_FALSE(PromptGnssConnection(GnssConnectionKind::RtkSurvey));
}

void GnssConnectionPromptTest::ExpectASilentCasterToldWhileTheWindowServes() {
  // The connection's limit of ten seconds takes two: a window held for the wait would miss a whole second of its
  // timer, well beyond what a loaded machine's scheduling takes from it.
  const ::test::FastClock fast(5.0);
  // Lives until the end of the function, so the port stays taken, and silent, for the whole
  // attempt to connect.
  const rtk::test::UnansweringLoopbackPort silent;
  AddNetwork("Silent", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster, "127.0.0.1", silent.Port());

  using RealClock = ::test::WindowPauses::RealClock;
  ::test::WindowPauses pauses;
  // Set by the message's script. It stays empty if the refusal never comes, and the assertion
  // after the click then stops the script before the times are compared.
  std::optional<RealClock::time_point> told;
  surveyor.Expect(kPrompt, [&] {
    surveyor.Choose(kNetworks, "Silent");
    surveyor.ExpectMessage("could not be reached", [&] {
      // Taken before the key closes the message, so the time measured ends when the refusal
      // appears.
      told = RealClock::now();
      surveyor.Press(Qt::Key_Return);
    });
    // Measuring covers the click alone. The click returns after the refusal has been told and
    // answered, so both ends of the wait lie between Start and Stop.
    pauses.Start();
    const auto asked = RealClock::now();
    surveyor.Click(kConnect);
    pauses.Stop();
    ASSERT_TRUE(told);
    // The limit is in the program's time and the measurements are in real time. At five times the
    // speed 10 seconds become 2, so the refusal has to come in under 4 seconds of running time and
    // no single pause may reach 1 second.
    const auto limit =
        std::chrono::duration_cast<RealClock::duration>(platform::Clock::RealTime(platform::TcpSocket::kConnectLimit));
    // A stall of the whole process delays the refusal as it delays the wait, and is not counted against it.
    EXPECT_LT(pauses.Running(asked, *told), limit + std::chrono::seconds(2))
        << "the refusal is told once the limit has passed";
    EXPECT_LT(pauses.Longest(asked, *told), limit / 2)
        << "the window served its events while the caster was waited for";
    surveyor.Cancel();
  });
  EXPECT_FALSE(PromptGnssConnection(GnssConnectionKind::RtkSurvey));
}

TEST_F(GnssConnectionPromptTest, ACasterThatNeverAnswersIsToldWithinTheLimitWhileTheWindowKeepsServing) {
  // The shared check adds its own network and opens the prompt, but takes the receiver as it finds
  // it: active, a network rover and already on the network link.
  ConnectingReceiver* rover = Register("Network L", rtkSetupType::NetworkRover, kCanBeNetworkRover);
  ASSERT_NE(rtkSetActiveInstrument("Network L"), nullptr);
  ASSERT_EQ(rover->ChangeCurrentModem(rtk::CWindowsNetwork::kType), rtkReceiverError::Ok);
  ExpectASilentCasterToldWhileTheWindowServes();
}

/// A Meridia 25 of the maker's brand with its real technology on the scripted Morwick board, registered as the active
/// network rover on the data collector's network link, which its board offers a network rover. The board streams a
/// fixed solution, as a network rover tells the caster where it is.
class MeridiaNetworkRover : public GnssConnectionPromptTest {
 protected:
  static constexpr int kBoardPort = 6;

  // The members below are initialised before this body runs, so the board is there with its
  // solutions when the receiver is registered and activated. A constructor cannot use ASSERT,
  // which returns a value-less return; hence EXPECT, and the test for null before the pointer is
  // used.
  MeridiaNetworkRover() {
    EXPECT_TRUE(rtk::test::RegisterMeridia25("Meridia", kBoardPort, kCanBeNetworkRover));
    rtkSetSetupType(rtkGetInstrument("Meridia"), rtkSetupType::NetworkRover);
    EXPECT_NE(rtkSetActiveInstrument("Meridia"), nullptr);
    auto* receiver = dynamic_cast<rtk::COrvalisPrecisionBrand*>(ReceiverLibrary().FindRegisteredReceiver("Meridia"));
    EXPECT_NE(receiver, nullptr);
    if (receiver) EXPECT_EQ(receiver->ChangeCurrentModem(rtk::CWindowsNetwork::kType), rtkReceiverError::Ok);
  }

  // Declared ahead of the stream that refers to it: members are built in this order and destroyed
  // in the reverse one, so the board outlives the stream.
  rtk::test::MorwickBoard board{kBoardPort};
  const rtk::test::FixedSolutionStream solutions{board};
};

TEST_F(MeridiaNetworkRover, AsksACasterThatNeverAnswersWithoutHoldingTheWindow) {
  // The same check as for the test receiver, now through the real technology and its board, where
  // a wait inside the receiver's own code would show as a pause of the window.
  ExpectASilentCasterToldWhileTheWindowServes();
}

TEST_F(MeridiaNetworkRover, LogsInToACasterThatAsksForDigestAndItsStreamReachesTheBoard) {
  const QByteArray frames = rtk::test::SampleRtcm3Stream();
  // RTCM 3.0, which the board takes as it comes; it wraps 3.1 in packets of its own and does not take 3.2.
  const rtk::test::DigestCaster caster(frames, /*md5Only=*/false, "RTCM 3.0");
  // The network is written before its login, which is stored under the network's name.
  AddNetwork("Digest", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster, "127.0.0.1", caster.Port());
  // The caster shows even its table only to a login, which the network keeps.
  ASSERT_TRUE(GetGnssNetworksManager().SetNetworkLogin("Digest", rtk::test::DigestCaster::kUser,
                                                       rtk::test::DigestCaster::kPassword));
  surveyor.Expect(kPrompt, [&] {
    surveyor.Choose(kNetworks, "Digest");
    surveyor.Expect(kServicesLayout, [&] {
      ASSERT_EQ(surveyor.Entries(kServices), QStringList{rtk::test::DigestCaster::kMountPoint});
      surveyor.Choose(kServices, rtk::test::DigestCaster::kMountPoint);
      // Accepted without typing anything, as the login kept with the network is used for the mount
      // point too.
      surveyor.Ok();
    });
    surveyor.Click(kConnect);
  });
  ASSERT_TRUE(PromptGnssConnection(GnssConnectionKind::RtkSurvey));
  // The caster was given the frames when it was built, so nothing is fed here. The check is made
  // at the board, past the receiver's technology, and not in a collection inside the receiver.
  EXPECT_TRUE(board.WaitFor(frames)) << "the caster's stream reaches the board byte for byte";
  // Guards against a stream that arrived without a login: the caster has to have recorded at least
  // one admission.
  EXPECT_FALSE(caster.Admitted().empty()) << "let in on a Digest answer";
}

}  // namespace
}  // namespace corvane
