#include <algorithm>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <numbers>
#include <thread>

#include <QCoreApplication>
#include <QRegularExpression>

#include "framework/settings/ini_file.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/robotic/marlin_display_icons.h"
#include "instruments/drivers/robotic/packet_link_server.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"
#include "platform/system/components.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/qseries_instrument.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using State = QSeriesConnectionState;
using testing::ElementsAre;
using namespace test::qseries;

/// The outside packet-link server as the test plays it. The instrument's node appears on its link layer once that
/// layer is enabled; requests are answered at once by `m_instrument`, on the calling thread.
class FakeServer : public ISNPSlave {
 public:
  // The test changes these while the driver's threads call the server.
  std::atomic<int> m_nodeLayer = LL_USB;
  std::atomic<bool> m_present = true;
  std::atomic<bool> m_confirmsRegistration = true;
  /// Whether the instrument's interface is reported ready once the interfaces are enumerated.
  std::atomic<bool> m_reportsInstrumentFI = true;
  std::atomic<bool> m_registered = false;
  CapabilityReply m_capabilities;
  std::atomic<std::uint32_t> m_firmware = kFirmware;
  /// The name that the instrument holds; set before the driver connects.
  QString m_name = QStringLiteral("Site 7");
  /// Answers a request itself when it returns true; otherwise the request is accepted with its usual reply.
  using Instrument = std::function<bool(FakeServer&, const FIMessage&)>;
  void SetInstrument(Instrument instrument) {
    const std::scoped_lock lock(m_mutex);
    m_instrument = std::move(instrument);
  }

  SNPResult RegisterApplication(std::shared_ptr<ISNPCallback> callback, std::uint32_t serial) override {
    Note("RegisterApplication %1", serial);
    const std::scoped_lock lock(m_mutex);
    m_notices = std::move(callback);
    return 0;
  }
  SNPResult EnumerateFIs() override {
    Note("EnumerateFIs");
    Notify(17, "<FI>2</FI>");
    if (m_reportsInstrumentFI) Notify(17, "<FI>1</FI>");
    return 0;
  }
  SNPResult EnableLinkLayer(int layer) override {
    Note("Enable %1", layer);
    if (m_present && layer == m_nodeLayer) Notify(15, NodeText());
    return 0;
  }
  SNPResult DisableLinkLayer(int layer) override {
    Note("Disable %1", layer);
    return 0;
  }
  SNPResult RegisterFI(std::shared_ptr<IFICallback> callback, int localFI, std::uint32_t /*serial*/) override {
    Note("RegisterFI %1", localFI);
    {
      const std::scoped_lock lock(m_mutex);
      m_data = std::move(callback);
    }
    // An interface that is still registered, as after a node came back, is registered again.
    Notify(m_registered ? 8 : 6, m_confirmsRegistration ? "<FI>2</FI>" : "<FI>3</FI>");
    m_registered = m_confirmsRegistration.load();
    return 0;
  }
  SNPResult UnregisterFI(int localFI, std::uint32_t /*serial*/) override {
    Note("UnregisterFI %1", localFI);
    m_registered = false;
    Notify(10, "<FI>2</FI>");
    return 0;
  }
  SNPResult SetActiveNetwork(int layer, const QString& node) override {
    Note("SetActiveNetwork %1 " + node, layer);
    return 0;
  }
  SNPResult OpenNode(int layer, const QString& node) override {
    Note("OpenNode %1 " + node, layer);
    return 0;
  }
  SNPResult CloseNode(int layer, const QString& node) override {
    Note("CloseNode %1 " + node, layer);
    return 0;
  }
  SNPResult InitializeFI(int localFI, std::uint32_t /*serial*/) override {
    Note("InitializeFI %1", localFI);
    Notify(22, "<FI>2</FI>");
    return 0;
  }
  SNPResult SendData(int destination, int source, QByteArrayView bytes, int flag, int priority) override {
    FIMessage request;
    request.SetBytes(bytes);
    {
      const std::scoped_lock lock(m_mutex);
      m_requests.push_back(request.GetIdentifier());
      m_payloads.push_back(request.GetPayload().toByteArray());
      m_addresses = {destination, source, flag, priority};
    }
    Instrument instrument;
    {
      const std::scoped_lock lock(m_mutex);
      instrument = m_instrument;
    }
    if (instrument && instrument(*this, request)) return 0;
    Answer(request, TS_OK, AnswerOf(request.GetIdentifier()));
    return 0;
  }
  SNPResult SetLinkLayerParameter(int layer, QByteArrayView parameter) override {
    Note("Parameter %1 " + parameter.toByteArray().toHex(), layer);
    return 0;
  }

  void Notify(int code, const QString& text) {
    std::shared_ptr<ISNPCallback> notices;
    {
      const std::scoped_lock lock(m_mutex);
      notices = m_notices;
    }
    if (notices) notices->OnNotification(code, text);
  }
  void Deliver(const QByteArray& bytes, std::uint8_t source = kInstrumentFI) {
    std::shared_ptr<IFICallback> data;
    {
      const std::scoped_lock lock(m_mutex);
      data = m_data;
    }
    if (data) data->OnData(bytes, source);
  }
  void Answer(const FIMessage& request, std::uint8_t status, const QByteArray& payload = {}) {
    Deliver(ResponseMessage(request.GetIdentifier(), status, payload));
  }
  void Event(std::uint16_t event, const QByteArray& payload) { Deliver(EventMessage(event, payload)); }
  [[nodiscard]] QString NodeText() const { return QStringLiteral("<N>QX-1</N><LL>%1</LL>").arg(m_nodeLayer.load()); }

  /// A list of its own, not a shared copy: Qt reads the count of a list's copies without ordering before it appends
  /// in place, so the test's reads of a copy would not be ordered before the driver's thread's next call.
  [[nodiscard]] QStringList Calls() {
    const std::scoped_lock lock(m_mutex);
    return {m_calls.cbegin(), m_calls.cend()};
  }
  [[nodiscard]] std::vector<std::uint16_t> Requests() {
    const std::scoped_lock lock(m_mutex);
    return m_requests;
  }
  [[nodiscard]] QByteArray PayloadOf(std::uint16_t function) {
    const std::scoped_lock lock(m_mutex);
    for (std::size_t i = m_requests.size(); i-- > 0;) {
      if (m_requests[i] == function) return m_payloads[i];
    }
    return {};
  }
  void Forget() {
    const std::scoped_lock lock(m_mutex);
    m_calls.clear();
    m_requests.clear();
    m_payloads.clear();
  }
  [[nodiscard]] std::array<int, 4> LastAddresses() {
    const std::scoped_lock lock(m_mutex);
    return m_addresses;
  }

 private:
  void Note(const QString& call, std::uint32_t value = 0) {
    const std::scoped_lock lock(m_mutex);
    m_calls.push_back(call.contains("%1") ? call.arg(value) : call);
  }
  [[nodiscard]] QByteArray AnswerOf(std::uint16_t function) const {
    if (function == F_GET_CAPABILITIES) return m_capabilities.Bytes();
    if (function == F_GET_CONFIGURATION) return ConfigurationReply("QX5 robotic", m_name, m_firmware);
    if (function == F_GET_SERVICE_TIME) return ServiceTimeReply();
    return {};
  }

  std::mutex m_mutex;
  Instrument m_instrument;
  std::shared_ptr<ISNPCallback> m_notices;
  std::shared_ptr<IFICallback> m_data;
  QStringList m_calls;
  std::vector<std::uint16_t> m_requests;
  std::vector<QByteArray> m_payloads;
  std::array<int, 4> m_addresses{};
};

struct Listener : MessageTarget {
  Listener() { OpenHandle(); }
  Param WindowProc(const Message& message) override {
    if (message.id == RegisterWindowMessage("HvnInstrumentsAutoMessage")) {
      codes.push_back(message.wParam.As<int>());
      values.push_back(message.lParam.As<int>());
    }
    return {};
  }

  std::vector<int> codes;
  std::vector<int> values;
};

/// A Q-Series that is made active with the fake server installed under the server's program identifier.
class QSeriesLinkTest : public testing::Test {
 protected:
  explicit QSeriesLinkTest(const QStringList& settings = {}, int nodeLayer = LL_USB)
      : m_server(InstalledServer(nodeLayer)), m_wire(brand::kMorwickQx, 0, settings) {}
  ~QSeriesLinkTest() override {
    (void)Driver().SafeShutdown();
    // The tests that follow in this program find the program's own server again.
    platform::RegisterComponent<ISNPSlave>(kSNPServerProgramId, [] { return std::make_shared<PacketLinkServer>(); });
  }

  CMorwickQx& Driver() const { return dynamic_cast<CMorwickQx&>(*iGetInstrument(test::WiredInstrument::kName)); }
  FakeServer& Server() const { return *m_server; }

  [[nodiscard]] bool BecomesConnected() const {
    return test::Eventually([this] { return Driver().IsConnected(); });
  }
  /// The instrument sends a record every 5 ms while the thread lives, as it ends a long command with its next record.
  [[nodiscard]] std::jthread StreamRecords(std::function<DataEvent()> next = [] { return DataEvent{}; }) const {
    return std::jthread([this, next = std::move(next)](std::stop_token stop) {
      while (!stop.stop_requested()) {
        Server().Event(EV_DATA, next().Payload());
        std::this_thread::sleep_for(5ms);
      }
    });
  }
  /// The instrument is on radio channel 3 and network 9, and answers nothing else.
  void AnswersItsRadioChannel3AndNetwork9() const {
    Server().SetInstrument([](FakeServer& server, const FIMessage& request) {
      if (request.GetIdentifier() != F_GET_RADIO_PARAM) return false;
      server.Answer(request, TS_OK, QByteArray::fromHex("0309"));
      return true;
    });
  }
  /// The node goes, the driver watches for it again, and it is found once more, with the server's calls since then.
  [[nodiscard]] bool NodeGoesAndIsFoundAgain() const {
    Server().m_present = false;
    Server().Notify(16, Server().NodeText());
    if (!test::Eventually([this] { return Driver().GetConnectionState() == State::MQX_CON_WAITING; })) return false;
    Server().Forget();
    Server().Notify(15, Server().NodeText());
    return true;
  }
  /// The node goes a moment after `taken` is set, its instrument first falling `quiet` where it is given the flag.
  [[nodiscard]] std::jthread GoesOnceTaken(std::shared_ptr<std::atomic<bool>> taken,
                                           std::shared_ptr<std::atomic<bool>> quiet = nullptr) const {
    return std::jthread([this, taken, quiet](std::stop_token stop) {
      while (!*taken && !stop.stop_requested()) std::this_thread::sleep_for(5ms);
      if (stop.stop_requested()) return;
      std::this_thread::sleep_for(200ms);
      if (quiet) {
        *quiet = true;
        std::this_thread::sleep_for(50ms);
      }
      Server().m_present = false;
      Server().Notify(16, Server().NodeText());
    });
  }
  std::vector<int> Messages() {
    QCoreApplication::processEvents();
    return std::exchange(m_listener.codes, {});
  }

  const test::FastClock m_clock{50};

 private:
  static std::shared_ptr<FakeServer> InstalledServer(int nodeLayer) {
    auto server = std::make_shared<FakeServer>();
    server->m_nodeLayer = nodeLayer;
    platform::RegisterComponent<ISNPSlave>(kSNPServerProgramId,
                                           platform::ComponentFactory<ISNPSlave>([server] { return server; }));
    return server;
  }

  std::shared_ptr<FakeServer> m_server;
  test::InstrumentLibrary m_library;
  test::TestDriver m_driver{brand::kMorwickQx, MakeDriver<CMorwickQx>};
  Listener m_listener;
  InstrumentEventClaim m_claim{m_listener.GetHandle()};
  test::WiredInstrument m_wire;
};

TEST_F(QSeriesLinkTest, AnInstrumentOnUsbIsRegisteredOnInitialisedAndAnnounced) {
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_USB_CONNECTED);
  EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::None);
  EXPECT_EQ(Driver().ActiveNode(), (NodeDescriptor{"QX-1", LL_USB}));

  const QStringList calls = Server().Calls();
  const QString registration = QStringLiteral("RegisterApplication %1").arg(Driver().Settings().m_link.m_unlockCode);
  EXPECT_THAT(calls, ElementsAre(registration, "Enable 2", "OpenNode 2 QX-1", "SetActiveNetwork 2 QX-1", "RegisterFI 2",
                                 "InitializeFI 2", "EnumerateFIs"));
  const std::vector<std::uint16_t> requests = Server().Requests();
  ASSERT_GE(requests.size(), 4u);
  EXPECT_THAT(std::vector(requests.begin(), requests.begin() + 4),
              ElementsAre(F_STOP, F_GET_CAPABILITIES, F_GET_CONFIGURATION, F_SET_DATA_EVENT_RATE));
  EXPECT_EQ(Server().PayloadOf(F_SET_DATA_EVENT_RATE), QByteArray(1, 5));
  EXPECT_EQ(requests.back(), F_GET_SERVICE_TIME);
  // Requests go from the program's interface to the instrument's.
  EXPECT_EQ(Server().LastAddresses(), (std::array{1, 2, 1, 3}));

  EXPECT_EQ(Driver().InstrumentName(), "Site 7");
  EXPECT_EQ(Driver().GetConnectionStatus(), "Connected to Site 7 by cable");
  EXPECT_TRUE(Driver().GetServiceText().contains("12 hours overdue")) << Driver().GetServiceText().toStdString();
  // Announced just after the state completes.
  EXPECT_TRUE(test::Eventually(
      [&] { return std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::Connected)) > 0; }));

  // Shutting down lets go of the node and of every link layer.
  Server().Forget();
  EXPECT_TRUE(Driver().SafeShutdown());
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_UNKNOWN);
  EXPECT_THAT(Server().Calls(), ElementsAre("UnregisterFI 2", "CloseNode 2 QX-1", "Disable 2"));
  EXPECT_EQ(Server().Requests(), std::vector<std::uint16_t>{F_STOP});
}

// The instrument's error is told to the surveyor on the program's screens; the link's thread that brought it goes on
// at once to the replies and records that follow, where it stood in the box until the surveyor answered it.
TEST_F(QSeriesLinkTest, AnInstrumentErrorIsToldWithoutHoldingUpTheLink) {
  ASSERT_TRUE(BecomesConnected());
  constexpr std::uint16_t kInstrumentErrorEvent = 202;
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{1549});

  std::future<void> delivered = std::async(std::launch::async, [this] {
    Server().Event(kInstrumentErrorEvent, {});
    Server().Event(EV_DATA, DataEvent{}.Payload());
  });
  // The screens are not served meanwhile, so a box that the link's thread waited on could not be answered.
  EXPECT_EQ(delivered.wait_for(std::chrono::seconds(2)), std::future_status::ready);
  EXPECT_TRUE(test::Eventually([&] {
    QCoreApplication::processEvents();
    return delivered.wait_for(0s) == std::future_status::ready && surveyor.Messages().size() == 1;
  }));
}

// An instrument that reports its fault again and again while the box is up is told once, where a box came for every
// report, one over the other; a fault reported after the surveyor answered is told again.
TEST_F(QSeriesLinkTest, AFaultReportedAgainWhileItsBoxIsUpIsToldOnce) {
  ASSERT_TRUE(BecomesConnected());
  constexpr std::uint16_t kInstrumentErrorEvent = 202;
  test::Surveyor surveyor;
  const auto serveScreens = [] {
    for (int i = 0; i < 20; ++i) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(10ms);
    }
  };
  surveyor.ExpectMessage(TextId{1549});
  for (int i = 0; i < 3; ++i) Server().Event(kInstrumentErrorEvent, {});
  serveScreens();
  EXPECT_EQ(surveyor.Messages().size(), 1u);

  surveyor.ExpectMessage(TextId{1549});
  Server().Event(kInstrumentErrorEvent, {});
  serveScreens();
  EXPECT_EQ(surveyor.Messages().size(), 2u);
}

// An instrument found again that does not give its service time shows none, where the general page showed the service
// date read at the connection before, perhaps of another instrument.
TEST_F(QSeriesLinkTest, AServiceTimeNotGivenOnConnectingAgainIsNotTheOneBefore) {
  ASSERT_TRUE(BecomesConnected());
  ASSERT_FALSE(Driver().GetServiceText().isEmpty());
  Server().SetInstrument([](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_GET_SERVICE_TIME) return false;
    server.Answer(request, TS_NOT_ALLOWED, {});
    return true;
  });
  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  ASSERT_TRUE(test::Eventually([this] { return std::ranges::count(Server().Requests(), F_GET_SERVICE_TIME) > 0; }));
  EXPECT_EQ(Driver().GetServiceText(), "");
}

// A service warning that an instrument gave and nobody was told of is not told after the levelling of the instrument
// connected next, where the earlier instrument's warning came to it; its own warning is told once.
TEST_F(QSeriesLinkTest, AServiceWarningIsNotToldForTheInstrumentConnectedNext) {
  constexpr std::uint16_t kServiceWarningEvent = 192;
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  Server().Event(kServiceWarningEvent, {});
  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(iGetCaps(instrument, InstCaps::NoticeAfterLevelling), 0u);

  Server().Event(kServiceWarningEvent, {});
  EXPECT_EQ(iGetCaps(instrument, InstCaps::NoticeAfterLevelling), 1u);
  EXPECT_EQ(iGetCaps(instrument, InstCaps::NoticeAfterLevelling), 0u);
}

// The node goes while the instrument tracks, and the instrument is restarted before its node is found again: it has
// sent no record by the time the connection gives it its modes. It is set up in the manual mode, where the automatic
// lock of the record before was sent to it, and the restarted instrument followed a prism that the program, which
// tracks only once told to again, did not take it to follow. At its first connection it was given working mode 0.
TEST_F(QSeriesLinkTest, AnInstrumentThatSentNoRecordIsGivenTheManualWorkingModeNotThatOfTheRecordBefore) {
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE).at(0), WM_MANUAL) << "the first connection";
  Server().Event(EV_DATA, DataEvent{.m_workingMode = WM_AUTOLOCK}.Payload());
  ASSERT_TRUE(test::Eventually([this] { return Driver().GetLatestDataRecord().m_workingMode == WM_AUTOLOCK; }));

  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  const QByteArray modes = Server().PayloadOf(F_SET_INSTRUMENT_MODE);
  ASSERT_FALSE(modes.isEmpty()) << "the modes were not sent";
  EXPECT_EQ(modes.at(0), WM_MANUAL);
  EXPECT_EQ(modes.at(2), TM_IM_PRISM);
}

// The node goes while the instrument tracks, and it is found again and set up in the manual mode: a search asked for
// before its first record sets it locking on the prism found, where the automatic lock of the record before was taken
// as running, no mode was sent, and the program took to be tracking an instrument that searched in the manual mode.
TEST_F(QSeriesLinkTest, ASearchBeforeTheFirstRecordOfAnInstrumentConnectedAgainSetsItLocking) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  Server().Event(EV_DATA, DataEvent{.m_workingMode = WM_AUTOLOCK}.Payload());
  ASSERT_TRUE(test::Eventually([this] { return Driver().GetLatestDataRecord().m_workingMode == WM_AUTOLOCK; }));

  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  ASSERT_TRUE(Driver().GetLatestDataRecord().m_noData);
  Server().Forget();
  ASSERT_TRUE(iSearch(instrument));
  EXPECT_TRUE(test::Eventually([this] { return !Server().PayloadOf(F_SET_INSTRUMENT_MODE).isEmpty(); }));
  const QByteArray mode = Server().PayloadOf(F_SET_INSTRUMENT_MODE);
  if (iWaitingForAsyncOp(instrument)) std::ignore = iCancelWait(instrument);
  test::FinishAsyncOperation(instrument);
  ASSERT_FALSE(mode.isEmpty()) << "the instrument was not set locking";
  EXPECT_EQ(mode.at(0), WM_AUTOLOCK);
}

// The node goes, and it is found again and set up with the modes of its settings, which its record before does not
// show: a mode switched on the instrument itself, or a reflectorless target chosen while it was away. Until its first
// record it is taken to run the modes it was set up in: an EDM mode chosen meanwhile is sent, with the target set up,
// where the record before was taken as running still, the mode it showed answered as set without a word to the
// instrument, and another sent with the prism of that record.
struct ModesSetUpAgain {
  const char* name;
  QStringList settings;
  bool reflectorlessChosenWhileAway;
  /// In the list of EDM modes: 0 standard, 1 precise, 2 tracking.
  std::size_t setUp;
  std::size_t chosen;
  /// The working, measurement and target modes that the choice sends.
  std::array<int, 3> sent;

  friend void PrintTo(const ModesSetUpAgain& modes, std::ostream* out) { *out << modes.name; }
};

class QSeriesModesSetUpAgain : public QSeriesLinkTest, public testing::WithParamInterface<ModesSetUpAgain> {
 protected:
  QSeriesModesSetUpAgain() : QSeriesLinkTest(GetParam().settings) {}
};

TEST_P(QSeriesModesSetUpAgain, AreTakenAsRunningUntilTheFirstRecord) {
  const ModesSetUpAgain& modes = GetParam();
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  // The instrument's record: standard measurement, to a prism.
  Server().Event(EV_DATA, DataEvent{}.Payload());
  ASSERT_TRUE(test::Eventually([this] { return !Driver().GetLatestDataRecord().m_noData; }));

  Server().m_present = false;
  Server().Notify(16, Server().NodeText());
  ASSERT_TRUE(test::Eventually([this] { return Driver().GetConnectionState() == State::MQX_CON_WAITING; }));
  if (modes.reflectorlessChosenWhileAway) ASSERT_TRUE(iSetEdmType(instrument, TargetTypes::Reflectorless));
  Server().m_present = true;
  Server().Notify(15, Server().NodeText());
  ASSERT_TRUE(BecomesConnected());
  ASSERT_TRUE(Driver().GetLatestDataRecord().m_noData);

  const std::vector<CEdmMode> edmModes = iGetEdmModes(instrument);
  ASSERT_EQ(edmModes.size(), 3u);
  EXPECT_EQ(iGetEdmMode(instrument), edmModes.at(modes.setUp)) << "the mode shown is not the one set up";
  Server().Forget();
  // No record comes, and with it no result: the choice fails, but only once it has gone.
  std::ignore = iSetEdmMode(instrument, edmModes.at(modes.chosen));
  const QByteArray sent = Server().PayloadOf(F_SET_INSTRUMENT_MODE);
  ASSERT_EQ(sent.size(), 4) << "no mode was sent";
  EXPECT_EQ((std::array<int, 3>{sent.at(0), sent.at(1), sent.at(2)}), modes.sent);
}

INSTANTIATE_TEST_SUITE_P(
    NodeFoundAgain, QSeriesModesSetUpAgain,
    testing::Values(
        ModesSetUpAgain{"ModeSwitchedOnTheInstrument", {"EdmMode=2"}, false, 2, 0, {WM_MANUAL, 1, TM_IM_PRISM}},
        ModesSetUpAgain{"ReflectorlessChosenWhileAway", {}, true, 0, 2, {WM_MANUAL, 2, TM_IM_DR}}),
    [](const testing::TestParamInfo<ModesSetUpAgain>& info) { return std::string(info.param.name); });

// An instrument connected after one whose battery ran low is told of its own low battery, where the warning given
// for the earlier instrument kept it silent.
TEST_F(QSeriesLinkTest, ALowBatteryIsToldForTheInstrumentConnectedNext) {
  const auto lowBatteryNotices = [this](std::uint8_t percent) {
    Server().Event(EV_DATA, DataEvent{.m_battery = percent}.Payload());
    return std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::BatteryLow));
  };
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(lowBatteryNotices(4), 1);
  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(lowBatteryNotices(4), 1);
  EXPECT_EQ(lowBatteryNotices(4), 0);
}

// A record whose battery is beyond 100 % leaves the battery shown as it was, where 180 % was shown.
TEST_F(QSeriesLinkTest, ABatteryBeyondAFullChargeIsNotShown) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  Server().Event(EV_DATA, DataEvent{.m_battery = 80}.Payload());
  ASSERT_TRUE(test::Eventually([&] { return iGetStatusMsgData(instrument).m_batteryLevel == 80; }));
  for (const std::uint8_t level : {101, 180, 255}) {
    Server().Event(EV_DATA, DataEvent{.m_battery = level}.Payload());
    ASSERT_TRUE(test::Eventually([&] { return Driver().GetLatestDataRecord().m_batteryLevel == level; }));
    EXPECT_EQ(iGetStatusMsgData(instrument).m_batteryLevel, 80) << static_cast<int>(level);
    EXPECT_EQ(iGetBatteryStatus(instrument), FormatResourceStringValue(TextId{1543}, 80));
  }
}

// The node goes, and the instrument, perhaps with another battery put in or another instrument on the node, is
// connected when the node is found again: it shows no battery until its first record tells its own, where the
// battery of the records before stood.
TEST_F(QSeriesLinkTest, AnInstrumentConnectedAgainShowsNoBatteryFromBeforeTheNodeWent) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  Server().Event(EV_DATA, DataEvent{.m_battery = 80}.Payload());
  ASSERT_TRUE(test::Eventually([&] { return iGetStatusMsgData(instrument).m_batteryLevel == 80; }));

  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  ASSERT_TRUE(Driver().GetLatestDataRecord().m_noData);
  EXPECT_EQ(iGetBatteryStatus(instrument), "") << "the battery read before is still shown";
  EXPECT_EQ(iGetStatusMsgData(instrument).m_batteryLevel, CStatusData::kNoLevel);

  Server().Event(EV_DATA, DataEvent{.m_battery = 40}.Payload());
  EXPECT_TRUE(test::Eventually([&] { return iGetStatusMsgData(instrument).m_batteryLevel == 40; }));
  EXPECT_EQ(iGetBatteryStatus(instrument), FormatResourceStringValue(TextId{1543}, 40));
}

// The PPM page reads the air pressure of an instrument that has just connected: before the instrument's first record
// there is none, where the 0 hPa of an empty record was read, or after the node went the pressure of the records
// before, perhaps of another instrument.
TEST_F(QSeriesLinkTest, AnInstrumentJustConnectedTellsNoAirPressureUntilItsFirstRecord) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  ASSERT_TRUE(Driver().GetLatestDataRecord().m_noData);
  EXPECT_FALSE(IsSet(iGetInstrumentsAirPressure(instrument))) << "the 0 hPa of an empty record";
  Server().Event(EV_DATA, DataEvent{}.Payload());
  ASSERT_TRUE(test::Eventually([&] { return std::abs(iGetInstrumentsAirPressure(instrument) - 1013.2) < 1e-9; }));

  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  ASSERT_TRUE(Driver().GetLatestDataRecord().m_noData);
  EXPECT_FALSE(IsSet(iGetInstrumentsAirPressure(instrument))) << "the pressure of the records before the node went";
  Server().Event(EV_DATA, DataEvent{}.Payload());
  EXPECT_TRUE(test::Eventually([&] { return std::abs(iGetInstrumentsAirPressure(instrument) - 1013.2) < 1e-9; }));
}

// The level screen reads the tilts of an instrument that has just connected, as it opens after the connection: before
// the instrument's first record it has told none, where the zero tilts of an empty record showed it level, or after
// the node went the tilts of the records before, perhaps of another instrument.
TEST_F(QSeriesLinkTest, AnInstrumentJustConnectedTellsNoTiltUntilItsFirstRecord) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  constexpr double kGonsPerCount = 400.0 / 4'000'000;
  const auto readsItsRecord = [&] {
    const std::optional<Tilts> tilts = iGetLevelingData(instrument);
    return tilts && std::abs(tilts->m_trunnion + 3 * kGonsPerCount) < 1e-9 &&
           std::abs(tilts->m_sighting + 2 * kGonsPerCount) < 1e-9;
  };
  ASSERT_TRUE(BecomesConnected());
  ASSERT_TRUE(Driver().GetLatestDataRecord().m_noData);
  EXPECT_FALSE(iGetLevelingData(instrument).has_value()) << "the level tilts of an empty record";
  Server().Event(EV_DATA, DataEvent{}.Payload());
  ASSERT_TRUE(test::Eventually(readsItsRecord));

  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  ASSERT_TRUE(Driver().GetLatestDataRecord().m_noData);
  EXPECT_FALSE(iGetLevelingData(instrument).has_value()) << "the tilts of the records before the node went";
  Server().Event(EV_DATA, DataEvent{}.Payload());
  EXPECT_TRUE(test::Eventually(readsItsRecord));
}

class QSeriesAbsentTest : public QSeriesLinkTest {
 protected:
  QSeriesAbsentTest() : QSeriesLinkTest({}, LL_RADIO) {}
};

TEST_F(QSeriesAbsentTest, WithoutAnInstrumentACableTriesUsbAndSerialInTurn) {
  ASSERT_TRUE(test::Eventually([this] { return Server().Calls().size() >= 7; }));
  const QStringList calls = Server().Calls().mid(1, 6);
  EXPECT_THAT(calls, ElementsAre("Enable 2", "Disable 2", "Enable 5", "Disable 5", "Enable 2", "Disable 2"));
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_WAITING);
  EXPECT_EQ(Driver().GetConnectionStatus(), "Waiting for the instrument (by cable)");
}

class QSeriesRadioTest : public QSeriesLinkTest {
 protected:
  QSeriesRadioTest() : QSeriesLinkTest({"LinkType=1", "RadioChannel=7", "RadioNetworkId=200"}, LL_RADIO) {}
};

TEST_F(QSeriesRadioTest, ARadioNodeLostForAWhileIsReconnectedWithoutANewRegistration) {
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_CONNECTED);
  // The channel and network go to the radio layer, 16 bits each.
  EXPECT_THAT(Server().Calls().mid(1, 2), ElementsAre("Enable 4", "Parameter 4 0700c8000000"));
  // The first connection's announcement follows its state, and may come a little later: it is awaited here, so that
  // only what the reconnection announces is looked at below.
  ASSERT_TRUE(test::Eventually(
      [&] { return std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::Connected)) > 0; }));

  Server().Notify(19, Server().NodeText());
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_DISCONNECTED);
  EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::LinkLost);
  EXPECT_EQ(Driver().GetConnectionStatus(), "The radio link to Site 7 is lost for now. Waiting for it to come back...");

  Server().Forget();
  Server().Notify(18, Server().NodeText());
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_CONNECTED);
  EXPECT_FALSE(Server().Calls().contains("OpenNode 4 QX-1"));
  EXPECT_THAT(Messages(), testing::Not(testing::Contains(static_cast<int>(InstrumentEvent::Connected))));
  // A reconnection ends with the stop command: the instrument is known already.
  EXPECT_EQ(Server().Requests(), std::vector<std::uint16_t>{F_STOP});
}

// A target type chosen while the radio link is away is kept for the instrument, which is known already when the link
// comes back: it is given the type then, where it measured on to the prism while the program took the reflectorless
// target. Nothing chosen meanwhile, nothing more goes.
TEST_F(QSeriesRadioTest, ATargetTypeChosenWhileTheRadioIsAwayGoesToTheInstrumentWhenItIsBack) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  const std::jthread records = StreamRecords();
  for (const bool chosen : {true, false}) {
    SCOPED_TRACE(chosen ? "a type chosen while away" : "nothing chosen while away");
    Server().Notify(19, Server().NodeText());
    ASSERT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_DISCONNECTED);
    if (chosen) EXPECT_TRUE(iSetEdmType(instrument, TargetTypes::Reflectorless));
    EXPECT_EQ(iGetEdmType(instrument), TargetTypes::Reflectorless);

    Server().Forget();
    Server().Notify(18, Server().NodeText());
    ASSERT_TRUE(BecomesConnected());
    const std::vector<std::uint16_t> requests = Server().Requests();
    EXPECT_EQ(std::ranges::count(requests, F_GET_CAPABILITIES), 0) << "the instrument is known already";
    if (chosen) {
      ASSERT_EQ(std::ranges::count(requests, F_SET_INSTRUMENT_MODE), 1) << "the type never reached the instrument";
      EXPECT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE).at(2), TM_IM_DR);
    } else {
      EXPECT_EQ(requests, std::vector<std::uint16_t>{F_STOP});
    }
  }
}

// So do the settings that the settings screen keeps while the radio link is away, also where it was opened on the
// connected instrument and the link went before OK, which then says that they were not sent.
TEST_F(QSeriesRadioTest, SettingsKeptWhileTheRadioIsAwayGoToTheInstrumentWhenItIsBack) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTracking{5164};
  constexpr std::uint8_t kTrackingMeasurement = 2;
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  const std::jthread records = StreamRecords();
  for (const bool lostWhileOpen : {false, true}) {
    SCOPED_TRACE(lostWhileOpen ? "lost while the screen was open" : "away as the screen opened");
    if (!lostWhileOpen) Server().Notify(19, Server().NodeText());
    test::Surveyor surveyor;
    surveyor.Expect(kSettingsScreen, [&] {
      surveyor.Choose(ControlId{1066}, LoadResourceString(TextId{1539}));
      surveyor.Check(kTracking);
      if (lostWhileOpen) {
        Server().Notify(19, Server().NodeText());
        surveyor.ExpectMessage(TextId{1139});
      }
      surveyor.Ok();
      if (lostWhileOpen) surveyor.Cancel();
    });
    EXPECT_EQ(iShowUserSettings(instrument, true, true), !lostWhileOpen);
    ASSERT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_DISCONNECTED);

    Server().Forget();
    Server().Notify(18, Server().NodeText());
    ASSERT_TRUE(BecomesConnected());
    ASSERT_EQ(std::ranges::count(Server().Requests(), F_SET_INSTRUMENT_MODE), 1) << "the settings never went";
    EXPECT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE).at(1), kTrackingMeasurement);
  }
}

// The radio link drops as a new target type goes to the instrument: the type is kept as one chosen while the link was
// away, and goes when it is back, where it was taken as sent and the instrument measured on to the prism while the
// program took the reflectorless target.
TEST_F(QSeriesRadioTest, ATargetTypeCutOffByTheRadioGoingGoesToTheInstrumentWhenItIsBack) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  const std::jthread records = StreamRecords();
  Server().SetInstrument([lost = std::make_shared<std::atomic<bool>>()](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_SET_INSTRUMENT_MODE || lost->exchange(true)) return false;
    server.Notify(19, server.NodeText());
    return true;
  });
  EXPECT_TRUE(iSetEdmType(instrument, TargetTypes::Reflectorless));
  ASSERT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_DISCONNECTED);

  Server().Forget();
  Server().Notify(18, Server().NodeText());
  ASSERT_TRUE(BecomesConnected());
  ASSERT_EQ(std::ranges::count(Server().Requests(), F_SET_INSTRUMENT_MODE), 1) << "the type never went";
  EXPECT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE).at(2), TM_IM_DR);
}

// The radio link drops while the instrument is being read for the first time: when it comes back the instrument is
// read and set up in full and its connection announced, where it was taken as known already.
TEST_F(QSeriesRadioTest, ANodeLostBeforeItsFirstConnectionEndedIsReadInFullWhenItComesBack) {
  const auto lost = std::make_shared<std::atomic<bool>>(false);
  Server().SetInstrument([lost](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_GET_CAPABILITIES || lost->exchange(true)) return false;
    server.Notify(19, server.NodeText());
    return true;
  });
  ASSERT_TRUE(test::Eventually([this] { return Driver().GetConnectionState() == State::MQX_CON_RADIO_DISCONNECTED; }));
  ASSERT_TRUE(test::Eventually([this] { return !Driver().IsConnecting(); }));
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::Connected)), 0);

  Server().Forget();
  Server().Notify(18, Server().NodeText());
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_CONNECTED);
  const std::vector<std::uint16_t> requests = Server().Requests();
  EXPECT_TRUE(std::ranges::count(requests, F_GET_CAPABILITIES) > 0) << "the instrument is read";
  EXPECT_TRUE(std::ranges::count(requests, F_SET_DATA_EVENT_RATE) > 0) << "its records are asked for";
  EXPECT_TRUE(test::Eventually([&] {
    return std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::Connected)) > 0;
  })) << "the connection is announced";
}

// A screen that meets the lost link has the library wait for it: the wait holds while the node is away, ends with the
// instrument connected when it comes back, and with it disconnected when it goes for good, after which a connection
// finds it again once it answers.
TEST_F(QSeriesRadioTest, TheRadioWaitHoldsWhileTheNodeIsAwayAndEndsAsTheLinkDoes) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  ASSERT_TRUE(test::Eventually(
      [&] { return std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::Connected)) > 0; }));

  Server().Notify(19, Server().NodeText());
  ASSERT_EQ(iGetLastError(handle), InstError::LinkLost);
  ASSERT_TRUE(iRadioWait(handle));
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(iWaitingForAsyncOp(handle)) << "the wait holds while the node is away";
  Server().Notify(18, Server().NodeText());
  ASSERT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(handle); }));
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_CONNECTED);
  EXPECT_EQ(iGetLastError(handle), InstError::None);

  Server().Notify(19, Server().NodeText());
  ASSERT_TRUE(iRadioWait(handle));
  Server().m_present = false;
  Server().Notify(16, Server().NodeText());
  ASSERT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(handle); }));
  EXPECT_EQ(iGetLastError(handle), InstError::PortNotOpen);
  ASSERT_TRUE(test::Eventually([this] { return Driver().GetConnectionState() == State::MQX_CON_WAITING; }));

  Server().m_present = true;
  EXPECT_TRUE(iSmartConnect(handle, true));
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_CONNECTED);
  EXPECT_EQ(iGetLastError(handle), InstError::None);
}

class QSeriesBluetoothLinkTest : public QSeriesLinkTest {
 protected:
  QSeriesBluetoothLinkTest() : QSeriesLinkTest({"LinkType=2"}, LL_BLUETOOTH) {}
};

// The instrument comes back from a loss of its Bluetooth link having forgotten the program, as after it was restarted:
// it is connected anew, on its own link.
TEST_F(QSeriesBluetoothLinkTest, ANodeBackWithoutItsRegistrationIsConnectedAnewOnItsOwnLink) {
  ASSERT_TRUE(BecomesConnected());
  ASSERT_EQ(Driver().GetConnectionState(), State::MQX_CON_BLUETOOTH_CONNECTED);
  ASSERT_TRUE(test::Eventually(
      [&] { return std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::Connected)) > 0; }));

  Server().Notify(19, Server().NodeText());
  ASSERT_EQ(Driver().GetConnectionState(), State::MQX_CON_BLUETOOTH_DISCONNECTED);
  Server().m_registered = false;
  Server().Forget();
  Server().Notify(18, Server().NodeText());
  ASSERT_TRUE(test::Eventually([&] {
    return std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::Connected)) > 0;
  })) << "a new connection is announced";
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_BLUETOOTH_CONNECTED);
  EXPECT_EQ(Driver().GetConnectionStatus(), "Connected to Site 7 by Bluetooth");
  EXPECT_TRUE(std::ranges::count(Server().Requests(), F_GET_CAPABILITIES) > 0) << "the instrument is read again";
}

// While the node is lost the instrument's state, lock and power are not known; once it is back, what it sends is shown,
// and the lock it held before only when it says so again.
TEST_F(QSeriesRadioTest, ALostNodeShowsNoStatusLockOrBatteryUntilItIsBackAndSendsThem) {
  constexpr std::uint8_t kLocked = 3;
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  Server().Event(EV_DATA, DataEvent{.m_lockState = kLocked, .m_state = IMSTATE_SEARCHING, .m_battery = 55}.Payload());
  ASSERT_TRUE(test::Eventually([&] { return iGetBatteryStatus(handle) == "Battery 55%"; }));
  ASSERT_FALSE(iGetStatus(handle).isEmpty());
  ASSERT_TRUE(iGetAutoLockStatus(handle));

  Server().Notify(19, Server().NodeText());
  ASSERT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_DISCONNECTED);
  const StatusTexts lost = iGetStatusContinuous(handle);
  EXPECT_EQ(lost.m_status, "");
  EXPECT_EQ(lost.m_battery, "");
  EXPECT_EQ(iGetStatusMsgData(handle).m_batteryLevel, CStatusData::kNoLevel);
  EXPECT_EQ(iGetStatusMsgData(handle).m_externalPowerLevel, CStatusData::kNoLevel);
  EXPECT_FALSE(iGetAutoLockStatus(handle));

  Server().Forget();
  Server().Notify(18, Server().NodeText());
  ASSERT_TRUE(BecomesConnected());
  EXPECT_FALSE(iGetAutoLockStatus(handle)) << "nothing received since the link came back";
  EXPECT_NE(iGetStatusMsgData(handle).m_lockState, LockState::Locked);
  Server().Event(EV_DATA, DataEvent{.m_lockState = kLocked, .m_state = IMSTATE_SEARCHING, .m_battery = 54}.Payload());
  EXPECT_TRUE(test::Eventually([&] { return iGetBatteryStatus(handle) == "Battery 54%"; }));
  EXPECT_FALSE(iGetStatus(handle).isEmpty());
  EXPECT_EQ(iGetStatusMsgData(handle).m_batteryLevel, 54);
  EXPECT_TRUE(iGetAutoLockStatus(handle));
}

// An instrument that measured as its radio went is stopped when it is back: the distance meter that the screens start
// again then goes, before the instrument's next record has said that it stopped.
TEST_F(QSeriesRadioTest, AnInstrumentMeasuringAsTheRadioWentHasItsDistanceMeterStartedOnceItIsBack) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  Server().Event(EV_DATA, DataEvent{.m_state = IMSTATE_MEASURE}.Payload());
  ASSERT_TRUE(test::Eventually([&] { return iIsDistanceMeterOn(handle); }));

  Server().Notify(19, Server().NodeText());
  Server().Forget();
  Server().Notify(18, Server().NodeText());
  ASSERT_TRUE(BecomesConnected());
  ASSERT_EQ(Server().Requests(), std::vector<std::uint16_t>{F_STOP});
  EXPECT_FALSE(iIsDistanceMeterOn(handle)) << "the reconnection stopped it";
  EXPECT_TRUE(iStartDistanceMeter(handle));
  ASSERT_EQ(std::ranges::count(Server().Requests(), F_START_MEASURE), 1) << "taken as measuring still";
  EXPECT_EQ(Server().PayloadOf(F_START_MEASURE), QByteArray(1, FICommands::MT_BOTH));
}

// The trace of a collimation cancelled on a Q-Series speaks of the Q-Series driver.
TEST_F(QSeriesLinkTest, ACancelledCollimationIsTracedAsTheQSeriesDrivers) {
  ASSERT_TRUE(BecomesConnected());
  test::WriteFile("Logs/CVTraffic.log", {});
  SetTrafficLogging(true);
  EXPECT_TRUE(Driver().CancelCollimation());
  SetTrafficLogging(false);
  const QString log = QString::fromLatin1(test::ReadFile("Logs/CVTraffic.log"));
  EXPECT_TRUE(log.contains("CMorwickQx::CancelCollimationProcess  Stop()..."));
  EXPECT_FALSE(log.contains("CCvMarlin")) << log.toStdString();
}

// A collimation pointing whose node goes while the instrument measures ends as the link does, and is told as failed,
// as a pointing asked for after it is.
TEST_F(QSeriesLinkTest, ACollimationPointingEndsAsTheNodeGoesAndIsToldAsFailed) {
  constexpr auto kMeasureWait = 30s;
  ASSERT_TRUE(BecomesConnected());
  std::optional<std::jthread> removal;
  // A pointing that waited out its measurement ends only after the whole wait from its request, however loaded the
  // machine; one that ended with the link ends sooner.
  std::atomic<Clock::time_point> asked{Clock::time_point::max()};
  Server().SetInstrument([&removal, &asked](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() == F_MEASURE_CORRECTION && !removal) {
      asked = Clock::now();
      removal.emplace([&server] {
        std::this_thread::sleep_for(20ms);
        server.m_present = false;
        server.Notify(16, server.NodeText());
      });
    }
    return false;
  });
  test::Surveyor surveyor;
  // The pointing has ended when it says it failed; answering the box is the screen's time, not the pointing's.
  const QString failed = LoadResourceString(TextId{1450});
  Clock::time_point ended = Clock::time_point::max();
  surveyor.ExpectMessage(failed.left(failed.indexOf('%')), [&] {
    ended = Clock::now();
    surveyor.Answer(DialogResult::Ok);
  });
  EXPECT_FALSE(Driver().MeasureHVCollimation());
  ASSERT_TRUE(removal.has_value());
  removal->join();
  EXPECT_LT(ended - asked.load(), kMeasureWait) << "the pointing waited out its measurement after the node went";
  surveyor.ExpectMessage(TextId{1450});
  EXPECT_FALSE(Driver().MeasureHVCollimation());
  EXPECT_EQ(surveyor.Messages().size(), 2U);
}

TEST_F(QSeriesLinkTest, TheTrafficLogNamesEachEventAndLeavesTheDisplayOut) {
  ASSERT_TRUE(BecomesConnected());
  SetTrafficLogging(true);
  EXPECT_TRUE(Driver().SendFICommand(F_STOP));
  EXPECT_TRUE(Driver().SendFICommand(F_UPDATE_DISPLAY));
  Server().Event(EV_SERVICE_WARNING, QByteArray(4, 0));
  Messages();
  SetTrafficLogging(false);

  const QString log = QString::fromLatin1(test::ReadFile("Logs/CVTraffic.log"));
  EXPECT_TRUE(log.contains("Event EV_SERVICE_WARNING"));
  EXPECT_TRUE(log.contains(QRegularExpression(R"(SNP Tx \[ (?:[0-9A-F]{2} ){5}5B 40 )")));
  EXPECT_TRUE(log.contains(QRegularExpression(R"(SNP Rx \[ (?:[0-9A-F]{2} ){5}5B 80 )")));
  // Function 130 updates the display: neither the request nor its response is dumped.
  EXPECT_FALSE(log.contains(QRegularExpression(R"(SNP [TR]x \[ (?:[0-9A-F]{2} ){5}82 [48]0 )")));
}

// The request status that the records carry is traced as a response's is: a refusal is written down, the usual
// statuses are not.
TEST_F(QSeriesLinkTest, ARefusalThatTheRecordsCarryIsTracedAndAUsualStatusIsNot) {
  constexpr auto kSerious = "SERIOUS COMMAND FAILURE DETECTED:";
  constexpr auto kAccessDenied = "CV does not have access to use the function.";
  ASSERT_TRUE(BecomesConnected());
  const auto traced = [this](std::uint8_t status) {
    test::WriteFile("Logs/CVTraffic.log", {});
    SetTrafficLogging(true);
    Server().Event(EV_DATA, DataEvent{.m_requestStatus = status}.Payload());
    SetTrafficLogging(false);
    return QString::fromLatin1(test::ReadFile("Logs/CVTraffic.log"));
  };
  const QString refused = traced(TS_ACCESS_DENIED);
  EXPECT_TRUE(refused.contains(kSerious)) << refused.toStdString();
  EXPECT_TRUE(refused.contains(kAccessDenied)) << refused.toStdString();
  for (const std::uint8_t usual : {TS_OK, TS_IN_PROGRESS}) EXPECT_FALSE(traced(usual).contains(kSerious)) << usual;
}

TEST_F(QSeriesLinkTest, AnInstrumentWithoutTheNeededCapabilitiesOrOfANewerInterfaceIsNotWorked) {
  ASSERT_TRUE(BecomesConnected());
  const struct {
    CapabilityReply reply;
    const char* reason;
  } cases[] = {
      {{.m_capabilityFlags = 0x8}, "The instrument does not offer what this driver needs."},
      {{.m_majorVersion = 0}, "The instrument does not offer what this driver needs."},
      {{.m_majorVersion = 2}, "The instrument's firmware is newer than this program."},
      {{.m_familyWord = 2}, "This instrument is of a family that this program does not work with."},
  };
  for (const auto& [reply, reason] : cases) {
    // The node goes and comes back with the instrument that the reply describes.
    Server().m_capabilities = reply;
    Server().Forget();
    Server().Notify(16, Server().NodeText());
    ASSERT_TRUE(test::Eventually([this] { return Server().Requests().size() >= 3; }));
    ASSERT_TRUE(test::Eventually([this] { return Driver().IsInstrumentNotSupported(); })) << reason;
    EXPECT_TRUE(Driver().GetConnectionStatus().startsWith(reason)) << Driver().GetConnectionStatus().toStdString();
    EXPECT_FALSE(Driver().IsConnected());
  }
}

// Only a family word of 2 names the construction instruments, and any minor version will do.
TEST_F(QSeriesLinkTest, AnInstrumentOfAnyMinorVersionAndAnotherFamilyWordIsWorked) {
  ASSERT_TRUE(BecomesConnected());
  const CapabilityReply cases[] = {
      {.m_minorVersion = 9},
      {.m_familyWord = 1},
      {.m_familyWord = 3},
      {.m_wordA = 2},
  };
  for (const CapabilityReply& reply : cases) {
    SCOPED_TRACE(testing::Message() << "minor " << reply.m_minorVersion << ", word A " << reply.m_wordA << ", family "
                                    << reply.m_familyWord);
    Server().m_capabilities = reply;
    ASSERT_TRUE(NodeGoesAndIsFoundAgain());
    EXPECT_TRUE(BecomesConnected()) << Driver().GetConnectionStatus().toStdString();
    EXPECT_FALSE(Driver().IsInstrumentNotSupported());
  }
}

TEST_F(QSeriesLinkTest, ARegistrationThatIsNeverConfirmedIsTriedFiveTimesAndTheWatchingStartsAgain) {
  ASSERT_TRUE(BecomesConnected());
  Server().m_confirmsRegistration = false;
  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(test::Eventually([this] { return Server().Calls().contains("Enable 5"); }));
  EXPECT_EQ(Server().Calls().count("RegisterFI 2"), 5);
  EXPECT_FALSE(Server().Calls().contains("InitializeFI 2"));
  EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::PortNotOpen);
}

// The instrument's interface is never reported ready: the node is let go and watched for again, so that the instrument
// is connected once it answers.
TEST_F(QSeriesLinkTest, ANodeWhoseInstrumentInterfaceIsNeverReadyIsLetGoAndWatchedForAgain) {
  ASSERT_TRUE(BecomesConnected());
  Server().m_reportsInstrumentFI = false;
  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(test::Eventually([this] { return Server().Calls().contains("EnumerateFIs"); }));

  ASSERT_TRUE(test::Eventually([this] { return Server().Calls().contains("Enable 5"); }))
      << Server().Calls().join(", ").toStdString();
  EXPECT_EQ(Server().Calls().value(Server().Calls().indexOf("EnumerateFIs") + 1), "Disable 2");
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_WAITING);
  EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::PortNotOpen);

  Server().m_reportsInstrumentFI = true;
  Server().m_present = true;
  EXPECT_TRUE(iSmartConnect(iGetInstrument(test::WiredInstrument::kName), true));
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_USB_CONNECTED);
}

TEST_F(QSeriesLinkTest, ANodeOfAnUnknownLinkLayerOnlyStartsTheWatchingOver) {
  ASSERT_TRUE(BecomesConnected());
  Server().Forget();
  Server().Notify(15, "<N>odd</N>");
  ASSERT_TRUE(test::Eventually([this] { return Server().Calls().contains("CloseNode 2 QX-1"); }));
  EXPECT_NE(Driver().ActiveNode().m_name, "odd");
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(Driver().ActiveNode().m_name, "QX-1");
}

TEST_F(QSeriesLinkTest, ResponsesAreTakenByTheirRequestAndAStatusOfDeniedAccessStartsOver) {
  ASSERT_TRUE(BecomesConnected());
  const auto answerWith = [this](std::uint8_t status) {
    Server().SetInstrument([status](FakeServer& server, const FIMessage& request) {
      server.Answer(request, status);
      return true;
    });
  };
  answerWith(210);  // some firmware's TS_OK
  EXPECT_TRUE(Driver().SendFICommand8(F_STOP, 1));
  answerWith(TS_IN_PROGRESS);
  EXPECT_FALSE(Driver().SendFICommand16(F_STOP, 2));
  // Camera requests go between the camera interfaces.
  answerWith(TS_OK);
  EXPECT_TRUE(Driver().SendFICommand32(F_STOP, 3, kCameraFI));
  EXPECT_EQ(Server().LastAddresses(), (std::array{200, 201, 1, 3}));
  EXPECT_EQ(Server().PayloadOf(F_STOP), QByteArray::fromHex("03000000"));

  // Data from any other interface never reaches the driver.
  Server().Event(EV_BUTTON, QByteArray::fromHex("0420"));
  Messages();
  Server().Deliver(QByteArray::fromHex("8c800420"), kCameraFI);
  EXPECT_TRUE(Messages().empty());

  answerWith(TS_ACCESS_DENIED);
  EXPECT_FALSE(Driver().SendFICommand(F_STOP));
  EXPECT_FALSE(Driver().IsConnected());
}

TEST_F(QSeriesLinkTest, ARequestAnsweredForAnotherFunctionTimesOutAfterThreeSeconds) {
  ASSERT_TRUE(BecomesConnected());
  Server().SetInstrument([](FakeServer& server, const FIMessage& request) {
    FIMessage other(static_cast<std::uint16_t>(request.GetIdentifier() + 1));
    server.Answer(other, TS_OK);
    return true;
  });
  const auto start = platform::Clock::now();
  EXPECT_FALSE(Driver().SendFICommand(F_STOP));
  const auto waited = platform::Clock::now() - start;
  // The response wait, then the wait for a disconnect; the connection state stays.
  EXPECT_GE(waited, 3000ms + 5000ms);
  EXPECT_LT(waited, 3000ms + 5000ms + 3000ms);
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_USB_CONNECTED);
}

TEST_F(QSeriesLinkTest, SuspendReleasesTheServerAndResumeWatchesAgain) {
  ASSERT_TRUE(BecomesConnected());
  Driver().OnPowerEventSuspend();
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_SUSPENDED);
  EXPECT_EQ(Driver().GetConnectionStatus(), "Not connected");
  EXPECT_TRUE(Driver().ActiveNode().m_name.isEmpty());
  Server().Forget();
  Driver().OnPowerEventResume();
  EXPECT_TRUE(Server().Calls().value(0).startsWith("RegisterApplication"));
  ASSERT_TRUE(BecomesConnected());
  EXPECT_TRUE(Driver().WaitForRadio() == false);
  EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::None);
}

class QSeriesCircleTest : public QSeriesLinkTest {
 protected:
  QSeriesCircleTest() : QSeriesLinkTest({"CircleAdjustment=1.5707963267948966"}) {}
};

TEST_F(QSeriesCircleTest, ADataRecordWithANewDistanceHandsOverTheMeasuredValuesTurnedByTheCircleAdjustment) {
  ASSERT_TRUE(BecomesConnected());
  Messages();
  DataEvent event{
      .m_flags = kNewDistance | kNewIdleAngles, .m_angles = {3'500'000, 1'000'000, 10, 20}, .m_slope = 12'345'678};
  Server().Event(EV_DATA, event.Payload());
  const CShotData shot = Driver().GetShotMsgData();
  EXPECT_NEAR(shot.m_horizontalAngle, 2 * std::numbers::pi * 0.125, 1e-9);  // 315 degrees and a quarter circle
  EXPECT_NEAR(shot.m_zenithAngle, std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(shot.m_slopeDistance, 123.45678, 1e-9);
  EXPECT_NEAR(Driver().GetLatestDataRecord().m_pressure, 1013.2, 1e-9);
  EXPECT_THAT(Messages(), testing::Contains(static_cast<int>(InstrumentEvent::ShotDelivered)));

  // Idle angles alone give angles without a distance.
  event = {.m_flags = kNewIdleAngles, .m_angles = {0, 0, 1'000'000, 2'000'000}, .m_slope = 5};
  Server().Event(EV_DATA, event.Payload());
  EXPECT_NEAR(Driver().GetShotMsgData().m_horizontalAngle, std::numbers::pi, 1e-9);
  EXPECT_FALSE(IsSet(Driver().GetShotMsgData().m_slopeDistance));
}

// Before the instrument's first record the present horizontal angle is not known, and none is written; then it is the
// record's measured angle, not its idle one, turned by the circle adjustment, and never a shot.
TEST_F(QSeriesCircleTest, ThePresentHorizontalAngleIsTheLatestRecordsOnceOneCame) {
  ASSERT_TRUE(BecomesConnected());
  double angle = 2;
  EXPECT_FALSE(Driver().GetCurrentHorizontalAngle(angle));
  EXPECT_EQ(angle, 2);

  Server().Event(EV_DATA, DataEvent{.m_flags = kNewAngles, .m_angles = {3'500'000, 1'000'000, 10, 20}}.Payload());
  EXPECT_FALSE(Driver().GetCurrentHorizontalAngle(angle));
  EXPECT_NEAR(angle, std::numbers::pi / 4, 1e-9);  // 315 degrees and a quarter circle
}

// The instrument's cable is pulled and the instrument turned before it is plugged in again: the circle is not
// oriented from the angle read before the link went, which the instrument no longer points at, but from the first it
// sends once it is back, where it was oriented from the old angle as soon as the connection stood.
TEST_F(QSeriesCircleTest, ACircleIsOrientedFromWhatTheInstrumentReadsSinceItWasConnectedAgain) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  Server().Event(EV_DATA, DataEvent{.m_flags = kNewIdleAngles, .m_angles = {0, 0, 1'000'000, 1'000'000}}.Payload());
  ASSERT_NEAR(Driver().GetLatestDataRecord().m_idleHorizontalAngle, std::numbers::pi, 1e-9);
  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());

  const double adjustment = Driver().Settings().m_link.m_circleAdjustment;
  EXPECT_FALSE(iSetCircle(instrument, 1.0)) << "nothing read since the link came back";
  EXPECT_EQ(Driver().Settings().m_link.m_circleAdjustment, adjustment);

  // A quarter circle turned from where it pointed before the link went.
  Server().Event(EV_DATA, DataEvent{.m_flags = kNewIdleAngles, .m_angles = {0, 0, 2'000'000, 1'000'000}}.Payload());
  ASSERT_TRUE(iSetCircle(instrument, 1.0));
  // Raw 0.5 of the circle with the quarter circle's adjustment on it reads 0.75 of the circle; set to 1 radian, the
  // adjustment becomes 1 - (0.75 - 0.25) of the circle.
  EXPECT_NEAR(Driver().Settings().m_link.m_circleAdjustment, 1.0 - std::numbers::pi, 1e-9);
}

// The instrument's cable is pulled in the middle of a collimation, and the instrument restarted before it is plugged
// in again: the connection stops whatever the new instrument does, where the stop was held back for the collimation
// that the old one ran.
TEST_F(QSeriesLinkTest, AnInstrumentConnectedAgainAfterACollimationIsStoppedAsItConnects) {
  ASSERT_TRUE(BecomesConnected());
  Server().Event(EV_DATA, DataEvent{.m_state = IMSTATE_CORRECTION}.Payload());
  ASSERT_EQ(Driver().GetLatestDataRecord().m_instrumentState, IMSTATE_CORRECTION);
  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());

  const std::vector<std::uint16_t> requests = Server().Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), F_STOP);
}

// The surveyor picks the tracking mode on a measuring screen, and the cable is pulled and plugged in again: the
// instrument connected again is given the mode picked, where the connection put it back in the mode of the settings.
TEST_F(QSeriesLinkTest, AnEdmModePickedOnAScreenIsTheOneGivenWhenTheCableIsBack) {
  constexpr std::uint8_t kTrackingMeasurement = 2;
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  const std::jthread records = StreamRecords();
  const std::vector<CEdmMode> modes = iGetEdmModes(instrument);
  ASSERT_FALSE(modes.empty());
  // The list ends with the tracking mode.
  ASSERT_TRUE(iSetEdmMode(instrument, modes.back()));
  ASSERT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE).at(1), kTrackingMeasurement);

  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  ASSERT_EQ(std::ranges::count(Server().Requests(), F_SET_INSTRUMENT_MODE), 1);
  EXPECT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE).at(1), kTrackingMeasurement);
}

TEST_F(QSeriesLinkTest, ADataEventCutShortHandsOverNoShot) {
  ASSERT_TRUE(BecomesConnected());
  const double before = Driver().GetLatestDataRecord().m_slopeDistance;
  Messages();
  const DataEvent event{.m_flags = kNewDistance, .m_angles = {1'000'000, 1'000'000, 0, 0}, .m_slope = 12'345'678};
  Server().Event(EV_DATA, event.Payload().chopped(4));
  EXPECT_EQ(Driver().GetLatestDataRecord().m_slopeDistance, before);
  EXPECT_THAT(Messages(), testing::Not(testing::Contains(static_cast<int>(InstrumentEvent::ShotDelivered))));
}

// A distance count that damage raised beyond what an instrument measures is no reading for the live rows, where the
// shot handed to them held 42,949.67 m.
TEST_F(QSeriesLinkTest, ADataEventWithADistanceNoInstrumentMeasuresHandsOverNoShot) {
  ASSERT_TRUE(BecomesConnected());
  DataEvent event{.m_flags = kNewDistance, .m_angles = {1'000'000, 1'000'000, 0, 0}, .m_slope = 12'345'678};
  Server().Event(EV_DATA, event.Payload());
  ASSERT_THAT(Messages(), testing::Contains(static_cast<int>(InstrumentEvent::ShotDelivered)));
  for (const std::uint32_t counts : {0xFFFF'FFFFu, 2'000'000'001u}) {
    event.m_slope = counts;
    Server().Event(EV_DATA, event.Payload());
    EXPECT_THAT(Messages(), testing::Not(testing::Contains(static_cast<int>(InstrumentEvent::ShotDelivered))))
        << counts;
    EXPECT_DOUBLE_EQ(Driver().GetShotMsgData().m_slopeDistance, 123.45678) << counts;
  }
  event.m_slope = 2'000'000'000;  // 20 km
  Server().Event(EV_DATA, event.Payload());
  EXPECT_DOUBLE_EQ(Driver().GetShotMsgData().m_slopeDistance, 20'000);
}

TEST_F(QSeriesLinkTest, TheBatteryIsAnnouncedAsItRunsLowAndTheKeysAsTheirButtonsGoUp) {
  ASSERT_TRUE(BecomesConnected());
  Messages();
  const auto battery = [this](std::uint8_t percent) {
    Server().Event(EV_DATA, DataEvent{.m_battery = percent}.Payload());
    std::vector<int> low;
    for (const int code : Messages()) {
      if (code == static_cast<int>(InstrumentEvent::BatteryLow)) low.push_back(code);
    }
    return low.size();
  };
  EXPECT_EQ(battery(5), 1u);
  EXPECT_EQ(battery(7), 0u);
  EXPECT_EQ(battery(4), 0u);
  EXPECT_EQ(battery(10), 0u);
  EXPECT_EQ(battery(8), 1u);
  EXPECT_EQ(Driver().GetBatteryStatus(), "Battery 8%");

  const struct {
    const char* word;
    std::vector<int> messages;
  } keys[] = {
      {"0420", {static_cast<int>(InstrumentEvent::MeasureKey)}},     // the third button released
      {"0160", {static_cast<int>(InstrumentEvent::ChangeFaceKey)}},  // the first, held and released
      {"0410", {}},                                                  // pressed only
      {"0400", {}},                                                  // no action
      {"0000", {}},                                                  // no button
  };
  for (const auto& [word, messages] : keys) {
    Server().Event(EV_BUTTON, QByteArray::fromHex(word));
    EXPECT_EQ(Messages(), messages) << word;
  }
}

TEST_F(QSeriesLinkTest, AnInstrumentTiltedTooFarIsToldOnceAndALongCommandEndsWithItsRecord) {
  ASSERT_TRUE(BecomesConnected());
  Messages();
  Server().Event(EV_DATA, DataEvent{.m_tiltLevel = 2}.Payload());
  EXPECT_EQ(Driver().GetStatusMsgData().m_tiltState, TiltState::InRange);  // with the compensator off
  Server().Event(EV_DATA, DataEvent{.m_tiltLevel = 3}.Payload());
  Server().Event(EV_DATA, DataEvent{.m_tiltLevel = 3}.Payload());
  EXPECT_EQ(Driver().GetStatusMsgData().m_tiltState, TiltState::OutOfRange);
  EXPECT_EQ(std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::OverTilt)), 1);

  std::jthread instrument([this] {
    while (!Driver().IsLongCommandActive()) std::this_thread::sleep_for(1ms);
    Server().Event(EV_DATA, DataEvent{.m_requestStatus = TS_IN_PROGRESS}.Payload());
    Server().Event(EV_DATA, DataEvent{.m_requestStatus = TS_NO_TARGET}.Payload());
  });
  EXPECT_EQ(Driver().WaitForLongCommandResult(10'000ms, true), TS_NO_TARGET);
  instrument.join();
  Driver().CancelWait();
  EXPECT_EQ(Driver().WaitForLongCommandResult(10'000ms, true), TS_FAIL);
  Driver().ResetCancelWait();
  EXPECT_EQ(Driver().WaitForLongCommandResult(100ms, true), TS_TIMEOUT);
}

TEST_F(QSeriesLinkTest, TheFaceTwoDisplayShowsTheProgramsLinesOrItsShotWithTheMeasuringMarker) {
  ASSERT_TRUE(BecomesConnected());
  // What the display thread sends, kept apart from the test's frame, which ends before the driver stops.
  struct Seen {
    std::mutex mutex;
    std::vector<std::array<int, 4>> bitmaps;
    std::vector<std::uint16_t> commands;
  };
  const auto seen = std::make_shared<Seen>();
  Server().SetInstrument([seen](FakeServer& server, const FIMessage& request) {
    {
      const std::scoped_lock lock(seen->mutex);
      seen->commands.push_back(request.GetIdentifier());
      if (request.GetIdentifier() == F_DRAW_BITMAP) {
        const QByteArrayView payload = request.GetPayload();
        seen->bitmaps.push_back({payload[1] & 0xFF, payload[2] & 0xFF, payload[3] & 0xFF, payload[4] & 0xFF});
      }
    }
    server.Answer(request, TS_OK);
    return true;
  });
  const auto drawn = [seen] {
    const std::scoped_lock lock(seen->mutex);
    return std::ranges::count(seen->commands, F_UPDATE_DISPLAY) > 0;
  };
  const auto take = [seen] {
    const std::scoped_lock lock(seen->mutex);
    seen->commands.clear();
    return std::exchange(seen->bitmaps, {});
  };
  const auto feedUntilDrawn = [&](DataEvent event) {
    take();
    return test::Eventually([&] {
      Server().Event(EV_DATA, event.Payload());
      return drawn();
    });
  };

  // Without the program's angles nothing is drawn.
  iSetDisplayMode_Shotdata(kUnset, 1.0, 2, 3, 4);
  Server().Event(EV_DATA, DataEvent{}.Payload());
  platform::Clock::Sleep(3000ms);
  Server().Event(EV_DATA, DataEvent{}.Payload());
  EXPECT_FALSE(drawn());

  // While measuring, the marker moves on by two places each drawing, to and fro.
  iSetDisplayMode_Shotdata(1.0, 1.5, 2, 3, 4);
  std::vector<int> markers;
  for (int drawing = 0; drawing < 8; ++drawing) {
    ASSERT_TRUE(feedUntilDrawn(DataEvent{.m_state = IMSTATE_MEASURE}));
    for (const auto& [x, y, width, height] : take()) {
      if (width == 3 && height == 11) markers.push_back(x);
    }
  }
  // The counter goes up by two and starts again at 1 past 7; the marker stands at 36 + 5 × counter up to 3 and at
  // 36 + 5 × (7 − counter) beyond. From a fresh start the places are 46, 51, 41, 41, 51, 46, 36, then 41, 51, 46, 36.
  // The counter is the process's, so the run may start anywhere in it.
  const auto placesFrom = [](int counter) {
    std::vector<int> places;
    for (int drawing = 0; drawing < 8; ++drawing) {
      counter = counter + 2 > 7 ? 1 : counter + 2;
      places.push_back(counter > 3 ? 36 + 5 * (7 - counter) : 36 + 5 * counter);
    }
    return places;
  };
  EXPECT_EQ(placesFrom(0), (std::vector{46, 51, 41, 41, 51, 46, 36, 41}));
  bool follows = false;
  for (int counter = 0; counter <= 7; ++counter) follows |= placesFrom(counter) == markers;
  EXPECT_TRUE(follows) << testing::PrintToString(markers);

  // The program's own lines stand one below the other; an empty one takes no room.
  Driver().Face2Lines().Set({{4, 2, "First"}, {4, 30, ""}, {4, 40, "Second"}});
  // A drawing under way may have begun before the lines were set, so the drawings are looked at until one shows them.
  take();
  std::vector<std::array<int, 4>> drawings;
  const auto firstLine = [&] {
    return std::ranges::find_if(drawings,
                                [](const std::array<int, 4>& bitmap) { return bitmap[0] == 4 && bitmap[1] == 2; });
  };
  ASSERT_TRUE(test::Eventually([&] {
    Server().Event(EV_DATA, DataEvent{}.Payload());
    std::ranges::copy(take(), std::back_inserter(drawings));
    const auto first = firstLine();
    return first != drawings.end() && std::next(first) != drawings.end();
  })) << "the first line is drawn where the program put it";
  const auto first = firstLine();
  EXPECT_EQ((*std::next(first))[1], 2 + (*first)[3]) << "the second stands below it";
}

// Outside display mode 0 the distances stand at their own width from the left, unless the record has a new distance
// or, for a while after one, its extra word is set.
TEST_F(QSeriesLinkTest, TheFaceTwoDistancesAreRightAlignedOnlyWhileTheRecordSaysSo) {
  ASSERT_TRUE(BecomesConnected());
  struct Bitmap {
    int x;
    int width;
  };
  struct Drawings {
    std::mutex mutex;
    std::vector<Bitmap> current;
    std::vector<std::vector<Bitmap>> complete;
  };
  const auto drawings = std::make_shared<Drawings>();
  Server().SetInstrument([drawings](FakeServer& server, const FIMessage& request) {
    {
      const std::scoped_lock lock(drawings->mutex);
      const QByteArrayView payload = request.GetPayload();
      switch (request.GetIdentifier()) {
        case F_CLEAR_DISPLAY:
          drawings->current.clear();
          break;
        case F_DRAW_BITMAP:
          drawings->current.push_back({payload[1] & 0xFF, payload[3] & 0xFF});
          break;
        case F_UPDATE_DISPLAY:
          drawings->complete.push_back(std::exchange(drawings->current, {}));
          break;
        default:
          break;
      }
    }
    server.Answer(request, TS_OK);
    return true;
  });
  // The second drawing that begins after the event was first sent shows that event's record.
  const auto lineTwoValueAfter = [&](DataEvent event) -> std::optional<Bitmap> {
    std::size_t first = 0;
    {
      const std::scoped_lock lock(drawings->mutex);
      first = drawings->complete.size();
    }
    std::optional<Bitmap> value;
    const bool drawn = test::Eventually([&] {
      Server().Event(EV_DATA, event.Payload());
      const std::scoped_lock lock(drawings->mutex);
      if (drawings->complete.size() < first + 2) return false;
      const std::vector<Bitmap>& drawing = drawings->complete.back();
      // The labels and values of the three lines come first: the value of the second line is the fourth bitmap.
      if (drawing.size() > 3) value = drawing[3];
      return true;
    });
    return drawn ? value : std::nullopt;
  };

  iSetDisplayMode(1);
  iSetDisplayMode_Shotdata(1.0, 1.5, 12.345, 3.21, 4);
  constexpr std::uint8_t kNewDistance = 0x08;
  constexpr int kDisplayWidth = 96;
  const std::optional<Bitmap> fresh = lineTwoValueAfter({.m_flags = kNewDistance});
  ASSERT_TRUE(fresh);
  ASSERT_NE(fresh->width, kDisplayWidth / 2);
  EXPECT_EQ(fresh->x, kDisplayWidth - fresh->width) << "a new distance is right-aligned";

  const std::optional<Bitmap> plain = lineTwoValueAfter({.m_extraWord = 0});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->x, plain->width) << "without a new distance and with the extra word clear";
  iSetDisplayMode(0);
}

// The program hands the display the raw circle reading and zenith of its shot, in radians; face two shows them in the
// library's angle unit.
TEST_F(QSeriesLinkTest, TheFaceTwoAnglesAreThoseOfTheProgramsShotInTheLibrarysAngleUnit) {
  ASSERT_TRUE(BecomesConnected());
  const auto drawings = std::make_shared<std::pair<std::mutex, std::vector<QByteArray>>>();
  Server().SetInstrument([drawings](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() == F_DRAW_BITMAP) {
      const std::scoped_lock lock(drawings->first);
      // Display, place, size and mode, then the count of bytes before the bitmap's own.
      drawings->second.push_back(request.GetPayload().toByteArray().mid(8));
    }
    server.Answer(request, TS_OK);
    return true;
  });
  const auto shows = [&](const QString& text) {
    const QByteArray expected = FaceTwoText(text, 0).m_packed;
    return test::Eventually([&] {
      Server().Event(EV_DATA, DataEvent{}.Payload());
      const std::scoped_lock lock(drawings->first);
      return std::ranges::count(std::exchange(drawings->second, {}), expected) > 0;
    });
  };
  const struct Restore {
    ~Restore() { SharedLibrarySettings().Set({}); }
  } restore;
  iSetDisplayMode(0);
  constexpr double kQuarterCircle = std::numbers::pi / 2;
  constexpr double kHundredDegrees = 100 * std::numbers::pi / 180;
  iSetDisplayMode_Shotdata(kQuarterCircle, kHundredDegrees, 12.345, 3.21, 4);

  iSetAngleUnits(AngleUnit::Degrees);
  // The Q-Series shows no minutes and seconds there.
  EXPECT_TRUE(shows(QString::fromUtf8("90°"))) << "the circle reading";
  EXPECT_TRUE(shows(QString::fromUtf8("100°"))) << "the zenith";
  iSetAngleUnits(AngleUnit::Gons);
  EXPECT_TRUE(shows("100.00000"));
  EXPECT_TRUE(shows("111.11111"));
}

/// An angle of a collimation event, in centesimal seconds.
QByteArray Cc(std::int32_t value) {
  ByteWriter out;
  out.Write<std::int32_t>(value);
  return out.Bytes();
}

TEST_F(QSeriesLinkTest, TheTelescopeIsCollimatedInBothFacesAndItsNewErrorsStoredWhenTheSurveyorAgrees) {
  ASSERT_TRUE(BecomesConnected());
  constexpr DialogId kSettingsScreen{148};
  constexpr DialogId kCollimations{20193};
  constexpr ControlId kOptical{5172};
  constexpr ControlId kMeasure{5095};
  constexpr ControlId kFaceOneCount{5093};
  constexpr ControlId kFaceTwoCount{5094};

  // The instrument reports the errors when a collimation starts, a pointing after each measurement, and the new errors
  // once both faces were measured; the test says in which face the telescope points.
  const auto zenith = std::make_shared<std::atomic<std::uint32_t>>(kFaceOneZenith);
  const auto pointings = std::make_shared<std::atomic<int>>(0);
  Server().SetInstrument([zenith, pointings](FakeServer& server, const FIMessage& request) {
    switch (request.GetIdentifier()) {
      case F_GET_COMPENSATOR_ON_OFF:
        server.Answer(request, TS_OK, QByteArray(1, 1));
        return true;
      case F_START_CORRECTION:
        server.Answer(request, TS_OK);
        server.Event(EV_START_CORRECTION, QByteArray(1, 0) + Cc(100) + Cc(-200) + Cc(300));
        return true;
      case F_MEASURE_CORRECTION:
        server.Answer(request, TS_OK);
        server.Event(EV_DATA, DataEvent{.m_flags = kNewIdleAngles, .m_angles = {0, 0, 0, zenith->load()}}.Payload());
        server.Event(EV_MEASURE_CORRECTION, QByteArray::fromHex("0000a0860100"));
        if (++*pointings == 2) {
          server.Event(EV_CORRECTION, QByteArray::fromHex("0001") + Cc(10) + Cc(-20) + Cc(30));
        }
        return true;
      default:
        return false;
    }
  });

  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Expect(kCollimations, [&] {
      surveyor.Click(kMeasure);
      EXPECT_EQ(surveyor.Text(kFaceOneCount), "1");
      EXPECT_EQ(surveyor.Text(kFaceTwoCount), "0");
      // 100 centesimal seconds are 32.4 seconds of arc.
      EXPECT_EQ(surveyor.Text(ControlId{5097}), QString::fromUtf8("0°00'32\""));
      surveyor.Picture("qseries_collimations");
      *zenith = kFaceTwoZenith;
      // Both faces measured: the old and new errors are shown, and this time kept without the trunnion axis. The
      // second pointing is taken with the instrument's own measure key, as the button takes it.
      surveyor.ExpectMessage("Go on with the trunnion axis", DialogResult::No);
      surveyor.ExpectMessage(TextId{1437});
      Server().Event(EV_BUTTON, QByteArray::fromHex("0420"));
      surveyor.WaitUntil([&] { return !surveyor.IsOpen(kCollimations); });
    });
    surveyor.Click(kOptical);
    surveyor.Cancel();
  });
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  EXPECT_FALSE(surveyor.IsOpen(kCollimations));
  // The old and new errors: 100, -200, 10 and -20 centesimal seconds are 32.4, -64.8, 3.24 and -6.48 seconds of
  // arc, shown to the nearest whole second.
  const QString result = QString::fromUtf8("0°00'32\" and -0°01'05\", now 0°00'03\" and -0°00'06\"");
  EXPECT_TRUE(std::ranges::any_of(surveyor.Messages(), [&](const QString& shown) { return shown.contains(result); }))
      << surveyor.Messages().join('\n').toStdString();
  const std::vector<std::uint16_t> requests = Server().Requests();
  EXPECT_EQ(std::ranges::count(requests, F_MEASURE_CORRECTION), 2);
  EXPECT_EQ(std::ranges::count(requests, F_STORE_CORRECTION), 1);
  Server().SetInstrument(nullptr);
}

// An event cut anywhere before its last error gives no errors: each would read as 0, offered as the result.
TEST_F(QSeriesLinkTest, ACollimationEventCutShortGivesNoErrors) {
  ASSERT_TRUE(BecomesConnected());
  Server().SetInstrument([](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() == F_GET_COMPENSATOR_ON_OFF) {
      server.Answer(request, TS_OK, QByteArray(1, 1));
      return true;
    }
    if (request.GetIdentifier() != F_START_CORRECTION) return false;
    server.Answer(request, TS_OK);
    return true;
  });
  const QByteArray start = QByteArray(1, 0) + Cc(100) + Cc(-200) + Cc(300);
  const QByteArray result = QByteArray::fromHex("0001") + Cc(10) + Cc(-20) + Cc(30);
  test::WriteFile("Logs/CVTraffic.log", {});
  SetTrafficLogging(true);
  const auto named = [] {
    return QString::fromLatin1(test::ReadFile("Logs/CVTraffic.log")).count("Short collimation event");
  };
  for (qsizetype length = 0; length < result.size(); ++length) {
    SCOPED_TRACE(length);
    ASSERT_TRUE(Driver().StartHVCollimation());
    Server().Event(EV_START_CORRECTION, start.first(std::min(length, start.size() - 1)));
    Server().Event(EV_CORRECTION, result.first(length));
    ASSERT_TRUE(test::Eventually([&] { return named() == 2 * (length + 1); }));
    for (const double error : Driver().GetCollimationStartValues()) EXPECT_FALSE(IsSet(error));
    for (const double error : Driver().GetCollimationEndValues()) EXPECT_FALSE(IsSet(error));
  }
  SetTrafficLogging(false);
  Server().SetInstrument(nullptr);
}

/// Where the instrument points during a tracker collimation: in face one, not following a prism.
DataEvent TrackerPointing() {
  constexpr std::uint8_t kManual = 1;
  return DataEvent{.m_workingMode = kManual, .m_flags = kNewIdleAngles, .m_angles = {0, 0, 0, kFaceOneZenith}};
}

/// An instrument that collimates its tracker on a prism 120 m off: it reports the tracker's offsets when the
/// collimation starts (100 and -200 centesimal seconds) and its new ones (10 and -20) once both faces were measured.
/// `pointing` is its measure-correction event after each measurement.
FakeServer::Instrument TrackerCollimatingInstrument(bool refusesFaceChange,
                                                    QByteArray pointing = QByteArray::fromHex("0000001bb700")) {
  const auto pointings = std::make_shared<std::atomic<int>>(0);
  return [pointings, refusesFaceChange, pointing](FakeServer& server, const FIMessage& request) {
    switch (request.GetIdentifier()) {
      case F_START_CORRECTION:
        server.Answer(request, TS_OK);
        server.Event(EV_START_CORRECTION, QByteArray(1, 0) + Cc(100) + Cc(-200) + Cc(0));
        return true;
      case F_MEASURE_CORRECTION:
        server.Answer(request, TS_OK);
        server.Event(EV_DATA, TrackerPointing().Payload());
        server.Event(EV_MEASURE_CORRECTION, pointing);
        if (++*pointings == 2) server.Event(EV_CORRECTION, QByteArray::fromHex("0000") + Cc(10) + Cc(-20) + Cc(0));
        return true;
      case F_SWITCH_FACE:
        if (!refusesFaceChange) return false;
        server.Answer(request, TS_NOT_ALLOWED);
        return true;
      default:
        return false;
    }
  };
}

/// Collimates the tracker from the settings screen through its first pointing, after which `expectEnd` takes the
/// message that ends the collimation: the correction was measured once and none was stored.
void CollimateTheTrackerToItsEnd(FakeServer& server, const std::function<void(test::Surveyor&)>& expectEnd) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTracker{5173};
  constexpr DialogId kPointingPrompt{5077};
  constexpr ControlId kMeasure{5095};
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Expect(kPointingPrompt, [&] { surveyor.Click(kMeasure); });
    expectEnd(surveyor);
    surveyor.Click(kTracker);
    surveyor.Cancel();
  });
  // The screen closes either way: what it did is read from the requests that reached the instrument.
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  const std::vector<std::uint16_t> requests = server.Requests();
  EXPECT_EQ(std::ranges::count(requests, F_MEASURE_CORRECTION), 1);
  EXPECT_EQ(std::ranges::count(requests, F_STORE_CORRECTION), 0);
}

TEST_F(QSeriesLinkTest, TheTrackerCollimationShowsTheOffsetsTheInstrumentReportedBeforeTheyAreStored) {
  ASSERT_TRUE(BecomesConnected());
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTracker{5173};
  constexpr DialogId kPointingPrompt{5077};
  constexpr ControlId kMeasure{5095};
  constexpr DialogId kResult{20195};
  constexpr ControlId kStore{5139};
  const struct Gons {
    Gons() { iSetAngleUnits(AngleUnit::Gons); }
    ~Gons() { SharedLibrarySettings().Set({}); }
  } gons;

  Server().Event(EV_DATA, TrackerPointing().Payload());
  Server().SetInstrument(TrackerCollimatingInstrument(false));

  test::Surveyor surveyor;
  std::vector<double> offsets;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Expect(kPointingPrompt, [&] { surveyor.Click(kMeasure); });
    surveyor.Expect(kResult, [&] {
      for (const int id : {5140, 5141, 5142, 5143}) {
        const QString shown = surveyor.Text(ControlId{id});
        bool number = false;
        offsets.push_back(shown.toDouble(&number));
        EXPECT_TRUE(number) << shown.toStdString();
      }
      surveyor.Click(kStore);
    });
    surveyor.ExpectMessage(TextId{1437});
    surveyor.Click(kTracker);
    surveyor.Cancel();
  });
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  // 100 centesimal seconds are a hundredth of a gon.
  constexpr double kShown = 1e-9;
  EXPECT_THAT(offsets, ElementsAre(testing::DoubleNear(0.01, kShown), testing::DoubleNear(-0.02, kShown),
                                   testing::DoubleNear(0.001, kShown), testing::DoubleNear(-0.002, kShown)));
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_STORE_CORRECTION), 1);
  Server().SetInstrument(nullptr);
}

// The second pointing is made in face two: an instrument that does not turn over ends the collimation unstored.
TEST_F(QSeriesLinkTest, ATrackerCollimationWhoseFaceChangeIsRefusedEndsWithoutTheSecondPointing) {
  ASSERT_TRUE(BecomesConnected());
  Server().Event(EV_DATA, TrackerPointing().Payload());
  Server().SetInstrument(TrackerCollimatingInstrument(true));
  CollimateTheTrackerToItsEnd(Server(), [](test::Surveyor& surveyor) { surveyor.ExpectMessage(TextId{1251}); });
  Server().SetInstrument(nullptr);
}

// A pointing whose event is cut before the end of its distance measured nothing: the collimation ends there, where
// the surveyor was asked whether to go on with a target "0.000 m" away.
TEST_F(QSeriesLinkTest, ATrackerPointingWhoseDistanceIsCutShortEndsTheCollimation) {
  ASSERT_TRUE(BecomesConnected());
  for (const char* cut : {"0000", "0000001bb7"}) {
    SCOPED_TRACE(cut);
    Server().Event(EV_DATA, TrackerPointing().Payload());
    Server().SetInstrument(TrackerCollimatingInstrument(false, QByteArray::fromHex(cut)));
    Server().Forget();
    CollimateTheTrackerToItsEnd(Server(), [](test::Surveyor& surveyor) {
      surveyor.ExpectMessage("The instrument measured no distance to the target");
    });
  }
  Server().SetInstrument(nullptr);
}

// A collimation step waits for the instrument's word that it has begun, up to 20 s. An instrument that goes meanwhile
// gives no such word: the collimation is told not begun at once, where the surveyor waited out the 20 s.
TEST_F(QSeriesLinkTest, ACollimationWhoseInstrumentGoesIsToldNotBegunAtOnce) {
  ASSERT_TRUE(BecomesConnected());
  const test::FastClock realTime{1};  // the 20 s are waited out as they are in the field
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTracker{5173};
  constexpr DialogId kPointingPrompt{5077};
  constexpr ControlId kMeasure{5095};
  constexpr auto kAtOnce = 5s;
  Server().Event(EV_DATA, TrackerPointing().Payload());
  // The instrument takes the start, then is gone before it says it has begun.
  const auto started = std::make_shared<std::atomic<bool>>(false);
  Server().SetInstrument([started](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_START_CORRECTION) return false;
    server.Answer(request, TS_OK);
    *started = true;
    return true;
  });
  std::jthread goes = GoesOnceTaken(started);

  test::Surveyor surveyor;
  std::chrono::steady_clock::duration told{};
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Expect(kPointingPrompt, [&] { surveyor.Click(kMeasure); });
    surveyor.ExpectMessage(TextId{1435});
    const auto start = std::chrono::steady_clock::now();
    surveyor.Click(kTracker);
    told = std::chrono::steady_clock::now() - start;
    surveyor.Cancel();
  });
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  goes.join();
  EXPECT_LT(told, kAtOnce) << "the collimation ended with the connection";
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_MEASURE_CORRECTION), 0);
  Server().SetInstrument(nullptr);
}

class QSeriesLaserPointerTest : public QSeriesLinkTest {
 protected:
  QSeriesLaserPointerTest() : QSeriesLinkTest({"LaserPointerOn=1"}) {}
};

TEST_F(QSeriesLaserPointerTest, TheOpticalCollimationSwitchesOffTheLaserPointerThatTheDirectReflexPageKeptOn) {
  ASSERT_TRUE(BecomesConnected());
  constexpr DialogId kSettingsScreen{148};
  constexpr DialogId kCollimations{20193};
  constexpr ControlId kOptical{5172};
  Server().SetInstrument([](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_START_CORRECTION) return false;
    server.Answer(request, TS_OK);
    server.Event(EV_START_CORRECTION, QByteArray(1, 0) + Cc(100) + Cc(-200) + Cc(300));
    return true;
  });
  Server().Forget();

  // The pointer's spot would be measured in place of the target.
  test::Surveyor surveyor;
  QByteArray switched;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Expect(kCollimations, [&] {
      switched = Server().PayloadOf(F_SET_LASER_POINTER);
      surveyor.Cancel();
    });
    surveyor.Click(kOptical);
    surveyor.Cancel();
  });
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  EXPECT_EQ(switched, QByteArray(1, 0));
  EXPECT_FALSE(Driver().Settings().m_directReflex.m_laserPointer);
  Server().SetInstrument(nullptr);
}

constexpr DialogId kRadioDialog{20194};
constexpr ControlId kRadioChannel{5177};
constexpr ControlId kRadioNetwork{5178};
constexpr ControlId kSendNow{5179};

TEST_F(QSeriesLinkTest, NewRadioValuesAreSentOverTheCableAndTheInstrumentIsThenReachedByRadio) {
  ASSERT_TRUE(BecomesConnected());
  AnswersItsRadioChannel3AndNetwork9();
  // The instrument ends the long command of the new values with its next record.
  std::jthread records = StreamRecords();
  test::Surveyor surveyor;
  surveyor.Expect(kRadioDialog, [&] {
    EXPECT_EQ(surveyor.Text(kRadioChannel), "3");
    EXPECT_EQ(surveyor.Text(kRadioNetwork), "9");
    EXPECT_TRUE(surveyor.IsEnabled(kSendNow));
    surveyor.Type(kRadioChannel, "31");
    surveyor.ExpectMessage(TextId{9002});
    surveyor.Ok();
    surveyor.Type(kRadioChannel, "12");
    surveyor.Picture("qseries_radio");
    surveyor.Ok();
  });
  Server().Forget();
  ASSERT_TRUE(iShowRadioSettings(iGetInstrument(test::WiredInstrument::kName)));
  EXPECT_EQ(Server().PayloadOf(F_SET_RADIO_PARAM), QByteArray::fromHex("0c09"));
  EXPECT_EQ(Driver().Settings().m_link.m_radioChannel, 12);
  EXPECT_EQ(Driver().Settings().m_link.m_iLinkType, static_cast<int>(QSeriesLinkType::Radio));
  EXPECT_EQ(Driver().Section().GetInt("RadioChannel", 0), 12);
  // The connection starts afresh, now watching the radio.
  ASSERT_TRUE(test::Eventually([this] { return Server().Calls().contains("Enable 4"); }));
  records.request_stop();
  records.join();
  Server().SetInstrument(nullptr);
}

TEST_F(QSeriesLinkTest, RadioValuesThatTheInstrumentRefusesAreNeitherShownNorKept) {
  ASSERT_TRUE(BecomesConnected());
  Server().SetInstrument([](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() == F_GET_RADIO_PARAM) {
      server.Answer(request, TS_OK, QByteArray::fromHex("0309"));
      return true;
    }
    if (request.GetIdentifier() != F_SET_RADIO_PARAM) return false;
    server.Answer(request, TS_NOT_ALLOWED, {});
    return true;
  });
  test::Surveyor surveyor;
  surveyor.Expect(kRadioDialog, [&] {
    surveyor.Type(kRadioChannel, "12");
    surveyor.Ok();
    EXPECT_EQ(surveyor.Text(kRadioChannel), "3");
    surveyor.Cancel();
  });
  EXPECT_TRUE(iShowRadioSettings(iGetInstrument(test::WiredInstrument::kName)));
  // The instrument stays on its channel, and so does the controller's radio the next time it connects.
  EXPECT_EQ(Driver().Settings().m_link.m_radioChannel, 3);
  EXPECT_EQ(Driver().Section().GetInt("RadioChannel", 0), 3);
  EXPECT_NE(Driver().Settings().m_link.m_iLinkType, static_cast<int>(QSeriesLinkType::Radio));
  Server().SetInstrument(nullptr);
}

TEST_F(QSeriesLinkTest, SendingNowOverTheCableAsksFirstAndThenGoesOverToTheRadio) {
  ASSERT_TRUE(BecomesConnected());
  AnswersItsRadioChannel3AndNetwork9();
  std::jthread records = StreamRecords();
  test::Surveyor surveyor;
  surveyor.Expect(kRadioDialog, [&] {
    surveyor.Type(kRadioNetwork, "44");
    // Declined, the instrument is not told and the screen stays open.
    Server().Forget();
    surveyor.ExpectMessage(TextId{1555}, DialogResult::Cancel);
    surveyor.Click(kSendNow);
    EXPECT_EQ(std::ranges::count(Server().Requests(), F_SET_RADIO_PARAM), 0);
    surveyor.ExpectMessage(TextId{1555});
    surveyor.ExpectMessage(TextId{1574});
    surveyor.Click(kSendNow);
  });
  ASSERT_TRUE(iShowRadioSettings(iGetInstrument(test::WiredInstrument::kName)));
  EXPECT_EQ(Server().PayloadOf(F_SET_RADIO_PARAM), QByteArray::fromHex("032c"));
  EXPECT_EQ(Driver().Section().GetInt("RadioNetworkId", 0), 44);
  EXPECT_EQ(Driver().Settings().m_link.m_iLinkType, static_cast<int>(QSeriesLinkType::Radio));
  ASSERT_TRUE(test::Eventually([this] { return Server().Calls().contains("Enable 4"); }));
  records.request_stop();
  records.join();
  Server().SetInstrument(nullptr);
}

// Over Bluetooth the surveyor is told that the link will go; values the instrument refuses are shown as before and
// kept neither here nor there, and values it takes move the connection to the radio.
TEST_F(QSeriesBluetoothLinkTest, SendingNowOverBluetoothAsksFirstAndGoesOverToTheRadioOnlyWhenTheInstrumentTakesThem) {
  const InstrumentHandle handle = iGetInstrument(test::WiredInstrument::kName);
  for (const bool takes : {false, true}) {
    ASSERT_TRUE(BecomesConnected()) << takes;
    ASSERT_EQ(Driver().GetConnectionState(), State::MQX_CON_BLUETOOTH_CONNECTED);
    Server().SetInstrument([takes](FakeServer& server, const FIMessage& request) {
      if (request.GetIdentifier() == F_GET_RADIO_PARAM) {
        server.Answer(request, TS_OK, QByteArray::fromHex("0309"));
        return true;
      }
      if (request.GetIdentifier() != F_SET_RADIO_PARAM) return false;
      server.Answer(request, takes ? TS_OK : TS_NOT_ALLOWED, {});
      return true;
    });
    std::jthread records = StreamRecords();
    const test::SoundRecorder sounds;
    test::Surveyor surveyor;
    surveyor.Expect(kRadioDialog, [&] {
      surveyor.Type(kRadioNetwork, "44");
      surveyor.ExpectMessage(TextId{1580});
      if (!takes) {
        surveyor.ExpectMessage(TextId{1571});
        surveyor.Click(kSendNow);
        EXPECT_EQ(surveyor.Text(kRadioNetwork), "9");
        surveyor.Cancel();
        return;
      }
      surveyor.Click(kSendNow);
    });
    ASSERT_TRUE(iShowRadioSettings(handle));
    records.request_stop();
    records.join();
    Server().SetInstrument(nullptr);
    EXPECT_EQ(Server().PayloadOf(F_SET_RADIO_PARAM), QByteArray::fromHex("032c")) << takes;
    EXPECT_EQ(Driver().Section().GetInt("RadioNetworkId", 0), takes ? 44 : 9) << takes;
    EXPECT_EQ(Driver().Settings().m_link.m_iLinkType,
              static_cast<int>(takes ? QSeriesLinkType::Radio : QSeriesLinkType::Bluetooth))
        << takes;
    EXPECT_EQ(sounds.Count(FeedbackSound::Error), takes ? 0 : 1) << takes;
    if (!takes) {
      EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_BLUETOOTH_CONNECTED) << "the link stays";
    } else {
      EXPECT_TRUE(test::Eventually([this] { return Server().Calls().contains("Enable 4"); })) << "watched by radio";
    }
  }
}

TEST_F(QSeriesRadioTest, OverTheRadioNewValuesAreKeptForTheNextConnectionAndUnchangedOnesChangeNothing) {
  ASSERT_TRUE(BecomesConnected());
  test::Surveyor surveyor;
  surveyor.Expect(kRadioDialog, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kSendNow)) << "the radio cannot change its own channel";
    surveyor.Ok();
  });
  Server().Forget();
  ASSERT_TRUE(iShowRadioSettings(iGetInstrument(test::WiredInstrument::kName)));
  EXPECT_TRUE(Server().Calls().isEmpty()) << "unchanged values restart nothing";

  surveyor.Expect(kRadioDialog, [&] {
    surveyor.Type(kRadioNetwork, "44");
    surveyor.ExpectMessage(TextId{1532});
    surveyor.Ok();
  });
  std::jthread records = StreamRecords();
  ASSERT_TRUE(iShowRadioSettings(iGetInstrument(test::WiredInstrument::kName)));
  records.request_stop();
  records.join();
  EXPECT_EQ(Driver().Settings().m_link.m_radioNetworkId, 44);
  // The instrument was told before the connection was made again through a new server.
  EXPECT_EQ(Server().PayloadOf(F_SET_RADIO_PARAM), QByteArray::fromHex("072c"));
  EXPECT_TRUE(
      Server().Calls().contains(QStringLiteral("RegisterApplication %1").arg(Driver().Settings().m_link.m_unlockCode)));
  ASSERT_TRUE(BecomesConnected());
  EXPECT_TRUE(Server().Calls().contains("Parameter 4 07002c000000"));
}

TEST_F(QSeriesLinkTest, TheGeneralPageRenamesTheConnectedInstrumentWhenTheScreenClosesWithOk) {
  ASSERT_TRUE(BecomesConnected());
  constexpr DialogId kSettingsScreen{148};
  constexpr DialogId kChangeNameDialog{20191};
  constexpr ControlId kName{5158};
  constexpr ControlId kChangeName{5159};
  constexpr ControlId kModel{5160};
  std::jthread records = StreamRecords();
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    // The screen opens on the tab that was last accepted.
    surveyor.Choose(ControlId{1066}, LoadResourceString(TextId{1551}));
    EXPECT_EQ(surveyor.Text(kName), "Site 7");
    EXPECT_EQ(surveyor.Text(kModel), "QX5 robotic");
    EXPECT_EQ(surveyor.Text(ControlId{5161}), "R1.2.3");
    surveyor.Expect(kChangeNameDialog, [&] {
      surveyor.Type(kName, QString(30, QLatin1Char('N')));
      EXPECT_EQ(surveyor.Text(kName).size(), 29) << "a name has 29 characters at most";
      surveyor.Type(kName, "North pillar €");
      surveyor.Ok();
    });
    surveyor.Click(kChangeName);
    EXPECT_EQ(surveyor.Text(kName), "North pillar €");
    surveyor.Picture("qseries_general_connected");
    surveyor.Ok();
  });
  Server().Forget();
  EXPECT_TRUE(iShowUserSettings(iGetInstrument(test::WiredInstrument::kName), true, true));
  records.request_stop();
  records.join();
  // The instrument takes the name in the program's code page, where the euro sign is 0x80.
  EXPECT_TRUE(Server().PayloadOf(F_SET_INSTR_NAME).contains("North pillar \x80"));
  EXPECT_EQ(Driver().InstrumentName(), "North pillar €");

  // Opened again, the page shows the name the instrument now has, and an OK leaves it as it is.
  QString shownAgain;
  test::Surveyor again;
  again.Expect(kSettingsScreen, [&] {
    again.Choose(ControlId{1066}, LoadResourceString(TextId{1551}));
    shownAgain = again.Text(kName);
    again.Ok();
  });
  Server().Forget();
  const std::jthread moreRecords = StreamRecords();
  EXPECT_TRUE(iShowUserSettings(iGetInstrument(test::WiredInstrument::kName), true, true));
  EXPECT_EQ(shownAgain, "North pillar €");
  EXPECT_TRUE(Server().PayloadOf(F_SET_INSTR_NAME).isEmpty()) << "the old name was sent back";
  EXPECT_EQ(Driver().InstrumentName(), "North pillar €");
}

// The new name goes only as the screen closes: an instrument whose link went while the screen was open is not given
// it, and OK says so, keeping the screen open, where it closed as if the name had gone.
TEST_F(QSeriesLinkTest, ARenameWhoseInstrumentGoesBeforeOkIsToldNotSentAndTheScreenStaysOpen) {
  ASSERT_TRUE(BecomesConnected());
  constexpr DialogId kSettingsScreen{148};
  constexpr DialogId kChangeNameDialog{20191};
  constexpr ControlId kName{5158};
  bool stayedOpen = false;
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(ControlId{1066}, LoadResourceString(TextId{1551}));
    surveyor.Expect(kChangeNameDialog, [&] {
      surveyor.Type(kName, "North pillar");
      surveyor.Ok();
    });
    surveyor.Click(ControlId{5159});
    Server().m_present = false;
    Server().Notify(16, Server().NodeText());
    ASSERT_TRUE(test::Eventually([this] { return !Driver().IsConnected(); }));
    surveyor.ExpectMessage(TextId{1139});
    surveyor.Ok();
    stayedOpen = surveyor.Text(kName) == "North pillar";
    surveyor.Cancel();
  });
  Server().Forget();
  EXPECT_FALSE(iShowUserSettings(iGetInstrument(test::WiredInstrument::kName), true, true));
  EXPECT_TRUE(stayedOpen) << "OK over the lost link closed the screen";
  EXPECT_EQ(surveyor.Messages().size(), 1U);
  EXPECT_TRUE(Server().PayloadOf(F_SET_INSTR_NAME).isEmpty());
}

// The settings go as the screen closes: an instrument whose link goes while they go has not been given those that
// follow, and OK says so, keeping the screen open, where it closed as if they had all gone.
TEST_F(QSeriesLinkTest, SettingsWhoseInstrumentGoesWhileTheyGoAreToldNotSentAndTheScreenStaysOpen) {
  ASSERT_TRUE(BecomesConnected());
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTracking{5164};
  const std::jthread records = StreamRecords();
  // The node goes as the instrument mode is asked for, which it never answers.
  Server().SetInstrument([](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_SET_INSTRUMENT_MODE) return false;
    server.m_present = false;
    server.Notify(16, server.NodeText());
    return true;
  });
  bool stayedOpen = false;
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(ControlId{1066}, LoadResourceString(TextId{1539}));
    surveyor.Check(kTracking);
    surveyor.ExpectMessage(TextId{1139});
    surveyor.Ok();
    stayedOpen = surveyor.IsChecked(kTracking);
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(iGetInstrument(test::WiredInstrument::kName), true, true));
  EXPECT_TRUE(stayedOpen) << "OK over the lost link closed the screen";
  EXPECT_EQ(surveyor.Messages().size(), 1U);
  Server().SetInstrument(nullptr);
}

class QSeriesSpeedsTest : public QSeriesLinkTest {
 protected:
  QSeriesSpeedsTest() : QSeriesLinkTest({"TrackLightSpeed=2", "ServoKnobSpeed=1"}) {}
};

// The instrument says that it has neither a third track-light speed nor fast servo knobs, so the stored ones go.
TEST_F(QSeriesSpeedsTest, AConnectedInstrumentWithoutTheThirdTrackLightSpeedOrFastKnobsTakesTheFirst) {
  ASSERT_TRUE(BecomesConnected());
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kTrackLightSpeed{5155};
  constexpr ControlId kFastKnobs{5198};
  std::jthread records = StreamRecords();
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, LoadResourceString(TextId{1539}));
    EXPECT_EQ(surveyor.Entries(kTrackLightSpeed).size(), 2);
    surveyor.Choose(kTabs, LoadResourceString(TextId{1579}));
    EXPECT_FALSE(surveyor.IsEnabled(kFastKnobs));
    surveyor.Ok();
  });
  EXPECT_TRUE(iShowUserSettings(iGetInstrument(test::WiredInstrument::kName), true, true));
  records.request_stop();
  records.join();
  EXPECT_EQ(Driver().Settings().m_edm.m_trackLightSpeed, 0);
  EXPECT_EQ(Driver().Settings().m_search.m_servoKnobSpeed, 0);
}

// The instrument keeps its name as the program sent it, in the program's code page, where the euro sign is 0x80.
TEST_F(QSeriesLinkTest, TheGeneralPageShowsTheNameTheInstrumentHoldsInTheProgramsCodePage) {
  Server().m_name = "Nord €";
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(Driver().InstrumentName(), "Nord €");
  test::Surveyor surveyor;
  surveyor.Expect(DialogId{148}, [&] {
    surveyor.Choose(ControlId{1066}, LoadResourceString(TextId{1551}));
    EXPECT_EQ(surveyor.Text(ControlId{5158}), "Nord €");
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(iGetInstrument(test::WiredInstrument::kName), true, true));
}

TEST_F(QSeriesLinkTest, TheGeneralPageSaysWhenTheInstrumentReportsItsVersionMismatched) {
  ASSERT_TRUE(BecomesConnected());
  constexpr std::uint32_t kMismatched = 0xFFFFFFFF;
  // The node goes and comes back with the firmware that the instrument cannot tell.
  Server().m_firmware = kMismatched;
  Server().Forget();
  Server().Notify(16, Server().NodeText());
  ASSERT_TRUE(test::Eventually(
      [this] { return Driver().IsConnected() && Driver().GetConfiguration().versions[0] == kMismatched; }));

  test::Surveyor surveyor;
  surveyor.Expect(DialogId{148}, [&] {
    surveyor.Choose(ControlId{1066}, LoadResourceString(TextId{1551}));
    EXPECT_EQ(surveyor.Text(ControlId{5161}), LoadResourceString(TextId{1519}));
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(iGetInstrument(test::WiredInstrument::kName), true, true));
}

TEST_F(QSeriesLinkTest, TheCompensatorIsCalibratedOrTheInstrumentsReasonForRefusingIsTold) {
  ASSERT_TRUE(BecomesConnected());
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kCalibrate{5169};
  const auto reason = std::make_shared<std::atomic<int>>(0);
  const auto offsetRefused = std::make_shared<std::atomic<bool>>(false);
  Server().SetInstrument([reason, offsetRefused](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() == F_FIND_TILT_OFFSET && *offsetRefused) {
      server.Answer(request, TS_FAIL);
      return true;
    }
    if (request.GetIdentifier() != F_BALANCE_INSTRUMENT) return false;
    server.Answer(request, TS_OK);
    const std::uint8_t status = *reason == 0 ? TS_OK : TS_FAIL;
    server.Event(EV_INSTRUMENT_BALANCED,
                 QByteArray{1, static_cast<char>(status)} + QByteArray(1, static_cast<char>(*reason)));
    return true;
  });
  std::jthread records([this](std::stop_token stop) {
    while (!stop.stop_requested()) {
      Server().Event(EV_DATA, DataEvent{.m_flags = kNewIdleAngles, .m_angles = {0, 0, 500'000, 1'000'000}}.Payload());
      std::this_thread::sleep_for(5ms);
    }
  });
  test::Surveyor surveyor;
  const auto calibrate = [&](TextId outcome) {
    surveyor.Expect(kSettingsScreen, [&] {
      surveyor.ExpectMessage(TextId{1682});
      surveyor.ExpectMessage(outcome);
      surveyor.Click(kCalibrate);
      surveyor.Cancel();
    });
    (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  };
  Server().Forget();
  calibrate(TextId{1680});
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_FIND_TILT_OFFSET), 1);
  EXPECT_EQ(Server().PayloadOf(F_FIND_TILT_OFFSET), QByteArray(1, 8));
  // The telescope is pointed where it pointed before.
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_POSITION_H_V), 1);

  Server().Forget();
  *reason = 3;
  calibrate(TextId{1684});
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_FIND_TILT_OFFSET), 0);

  // Balanced, but the tilt offset refused: the compensator is not calibrated, and the telescope still goes back.
  Server().Forget();
  *reason = 0;
  *offsetRefused = true;
  const test::SoundRecorder sounds;
  calibrate(TextId{1683});
  EXPECT_EQ(sounds.Count(FeedbackSound::Error), 1);
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_FIND_TILT_OFFSET), 1);
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_POSITION_H_V), 1);
  records.request_stop();
  records.join();
  Server().SetInstrument(nullptr);
}

// A compensator calibration waits for the instrument's word that it has levelled, up to 20 s, then for the end of its
// tilt offset, up to 10 minutes. An instrument that goes during either gives no such word: the calibration is told
// not done at once, where the surveyor waited out the whole time. Found again, it is waited for as before.
TEST_F(QSeriesLinkTest, ACompensatorCalibrationWhoseInstrumentGoesIsToldAtOnce) {
  ASSERT_TRUE(BecomesConnected());
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kCalibrate{5169};
  constexpr auto kAtOnce = 5s;
  // The instrument levels at once where it is let to; it takes the tilt offset and works on it until it is gone. Its
  // records tell of that work before it answers, so none that it made before comes to end the driver's wait.
  enum Offset : int { NotAsked, Asked, Reported };
  const auto levels = std::make_shared<std::atomic<bool>>(false);
  const auto taken = std::make_shared<std::atomic<bool>>(false);
  const auto offset = std::make_shared<std::atomic<int>>(NotAsked);
  const auto quiet = std::make_shared<std::atomic<bool>>(false);
  Server().SetInstrument([=](FakeServer& server, const FIMessage& request) {
    const std::uint16_t function = request.GetIdentifier();
    if (function != F_BALANCE_INSTRUMENT && function != F_FIND_TILT_OFFSET) return false;
    if (function == F_FIND_TILT_OFFSET) {
      *offset = Asked;
      while (*offset != Reported) std::this_thread::sleep_for(1ms);
    }
    server.Answer(request, TS_OK);
    if (function == F_BALANCE_INSTRUMENT && *levels) {
      server.Event(EV_INSTRUMENT_BALANCED, QByteArray{1, static_cast<char>(TS_OK)} + QByteArray(1, 0));
      return true;
    }
    *taken = true;
    return true;
  });
  std::jthread records([this, offset, quiet](std::stop_token stop) {
    while (!stop.stop_requested()) {
      const int state = *offset;
      if (!*quiet) {
        Server().Event(
            EV_DATA, DataEvent{.m_requestStatus = static_cast<std::uint8_t>(state == NotAsked ? TS_OK : TS_IN_PROGRESS)}
                         .Payload());
        if (state == Asked) *offset = Reported;
      }
      std::this_thread::sleep_for(5ms);
    }
  });
  const auto calibrate = [&](TextId outcome) {
    *taken = false;
    std::jthread goes = GoesOnceTaken(taken, quiet);
    test::Surveyor surveyor;
    std::chrono::steady_clock::duration told{};
    surveyor.Expect(kSettingsScreen, [&] {
      surveyor.ExpectMessage(TextId{1682});
      surveyor.ExpectMessage(outcome);
      const auto start = std::chrono::steady_clock::now();
      surveyor.Click(kCalibrate);
      told = std::chrono::steady_clock::now() - start;
      surveyor.Cancel();
    });
    (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
    goes.join();
    EXPECT_LT(told, kAtOnce) << "the calibration ended with the connection";
  };
  {
    SCOPED_TRACE("levelling");
    const test::FastClock realTime{1};  // the 20 s are waited out as they are in the field
    calibrate(TextId{1667});
  }
  ASSERT_TRUE(test::Eventually([this] { return Driver().GetConnectionState() == State::MQX_CON_WAITING; }));
  *quiet = false;
  Server().m_present = true;
  Server().Forget();
  Server().Notify(15, Server().NodeText());
  ASSERT_TRUE(BecomesConnected());
  {
    SCOPED_TRACE("tilt offset");
    const test::FastClock fast{50};  // the 10 minutes take 12 s
    *levels = true;
    calibrate(TextId{1683});
    EXPECT_EQ(std::ranges::count(Server().Requests(), F_FIND_TILT_OFFSET), 1);
  }
  records.request_stop();
  records.join();
  Server().SetInstrument(nullptr);
}

TEST_F(QSeriesLinkTest, TheJoystickSpeedsUpEveryFifthCallUpToTheEightiethAndAStopStartsItOver) {
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  // Standing still in the manual working mode: a stop has no mode to leave.
  Server().Event(EV_DATA, DataEvent{.m_workingMode = 1}.Payload());
  ASSERT_TRUE(iStop(instrument));
  // Each command as its rates and speed on the instrument's own scale of 100.
  constexpr int kRateFactor = 13'653;
  constexpr int kSpeedFactor = 20;
  std::vector<std::array<int, 3>> commands;
  Server().Forget();
  Server().SetInstrument([&](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_JOYSTICK_TURN) return false;
    const QByteArray payload = request.GetPayload().toByteArray();
    ByteReader in(payload);
    const int horizontal = in.Read<std::int32_t>();
    const int vertical = in.Read<std::int32_t>();
    const int speed = in.Read<std::int32_t>();
    commands.push_back({horizontal / kRateFactor, vertical / kRateFactor, speed / kSpeedFactor});
    server.Answer(request, TS_OK);
    return true;
  });
  for (int call = 0; call <= 85; ++call) ASSERT_TRUE(iTurn(instrument, InstTurn::IncreaseHorizontal)) << call;
  ASSERT_EQ(commands.size(), 17u) << "calls 0, 5, 10 ... 80";
  EXPECT_EQ(commands.front(), (std::array{20, 0, 10}));
  EXPECT_EQ(commands[1], (std::array{25, 0, 15}));
  EXPECT_EQ(commands.back(), (std::array{100, 0, 90}));

  // The vertical rate is half the horizontal one, on either face.
  commands.clear();
  ASSERT_TRUE(iStop(instrument));
  for (int call = 0; call <= 10; ++call) ASSERT_TRUE(iTurn(instrument, InstTurn::DecreaseZenith));
  EXPECT_THAT(commands, ElementsAre(std::array{0, -10, 10}, std::array{0, -12, 15}, std::array{0, -15, 20}));

  // A command the instrument refuses is not counted, and the instrument is not stopped for it.
  commands.clear();
  ASSERT_TRUE(iStop(instrument));
  Server().Forget();
  bool refuse = true;
  Server().SetInstrument([&](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_JOYSTICK_TURN) return false;
    server.Answer(request, std::exchange(refuse, false) ? TS_FAIL : TS_OK);
    commands.push_back({});
    return true;
  });
  EXPECT_FALSE(iTurn(instrument, InstTurn::IncreaseHorizontal));
  EXPECT_TRUE(iTurn(instrument, InstTurn::IncreaseHorizontal));
  EXPECT_EQ(commands.size(), 2u) << "the first command is sent again";
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_STOP), 0);
}

// A damaged message is no answer: one without a header is dropped, and a response cut off before its status fails
// the request it answers.
TEST_F(QSeriesLinkTest, AMessageWithoutHeaderIsDroppedAndAResponseWithoutItsStatusFailsItsRequest) {
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  Server().Event(EV_DATA, DataEvent{.m_workingMode = 1}.Payload());
  Server().Deliver(QByteArray());
  Server().Deliver(QByteArray(1, '\x5b'));
  ASSERT_TRUE(iStop(instrument));
  ASSERT_TRUE(iTurn(instrument, InstTurn::IncreaseHorizontal));

  Server().SetInstrument([](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_JOYSTICK_TURN) return false;
    server.Deliver(ResponseMessage(F_JOYSTICK_TURN, TS_OK).first(FIMessage::kHeaderSize));
    return true;
  });
  ASSERT_TRUE(iStop(instrument));
  EXPECT_FALSE(iTurn(instrument, InstTurn::IncreaseHorizontal));
  EXPECT_TRUE(Driver().IsConnected());
  Server().SetInstrument(nullptr);
}

TEST_F(QSeriesLinkTest, ATurnSwitchesTheLaserPointerOffForTheTurnAndOnAgainAlsoWhenTheInstrumentWouldNotStop) {
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  std::jthread records([this](std::stop_token stop) {
    while (!stop.stop_requested()) {
      Server().Event(EV_DATA, DataEvent{.m_laserPointer = 1, .m_workingMode = 1}.Payload());
      std::this_thread::sleep_for(5ms);
    }
  });
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetLatestDataRecord().m_laserPointerOn; }));
  // Turned with the pointer off, which comes on again at the new pointing.
  Server().Forget();
  ASSERT_TRUE(iTurnTo(instrument, 1.0, 1.5));
  test::FinishAsyncOperation(instrument);
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_POSITION_H_V), 1);
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_SET_LASER_POINTER), 2);
  EXPECT_EQ(Server().PayloadOf(F_SET_LASER_POINTER), QByteArray::fromHex("01"));

  // The instrument refuses to stop what it does, so it is not turned, but its pointer is not left off either.
  Server().SetInstrument([](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_STOP) return false;
    server.Answer(request, TS_FAIL);
    return true;
  });
  Server().Forget();
  ASSERT_TRUE(iTurnTo(instrument, 1.0, 1.5));
  test::FinishAsyncOperation(instrument);
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_POSITION_H_V), 0);
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_SET_LASER_POINTER), 2) << "off for the turn and on again";
  EXPECT_EQ(Server().PayloadOf(F_SET_LASER_POINTER), QByteArray::fromHex("01"));
  records.request_stop();
  records.join();
  Server().SetInstrument(nullptr);
}

TEST_F(QSeriesLinkTest, AFaceChangeTheInstrumentRefusesLeavesTheLaserPointerOnAsItWas) {
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  constexpr std::uint32_t kQuarterTurn = 1'000'000;
  std::jthread records([this](std::stop_token stop) {
    while (!stop.stop_requested()) {
      // Level, where a face change is allowed.
      const DataEvent level{.m_laserPointer = 1,
                            .m_workingMode = 1,
                            .m_flags = kNewIdleAngles,
                            .m_angles = {0, 0, kQuarterTurn, kQuarterTurn}};
      Server().Event(EV_DATA, level.Payload());
      std::this_thread::sleep_for(5ms);
    }
  });
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetLatestDataRecord().m_laserPointerOn; }));
  Server().SetInstrument([](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_SWITCH_FACE) return false;
    server.Answer(request, TS_FAIL);
    return true;
  });
  Server().Forget();
  {
    const test::FastClock realTime{1};  // the zenith shot waits for a record as long as in the field, whatever the load
    EXPECT_FALSE(iFlipScope(instrument));
  }
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_SWITCH_FACE), 1);
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_SET_LASER_POINTER), 2) << "off for the face change and on again";
  EXPECT_EQ(Server().PayloadOf(F_SET_LASER_POINTER), QByteArray::fromHex("01"));
  records.request_stop();
  records.join();
  Server().SetInstrument(nullptr);
}

// The screens hold their live values back for a command; the cancel that ends them does not end the command.
TEST_F(QSeriesLinkTest, AFaceChangeAfterTheLiveValuesWerePausedReachesTheInstrument) {
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  constexpr std::uint32_t kQuarterTurn = 1'000'000;
  std::jthread records([this](std::stop_token stop) {
    while (!stop.stop_requested()) {
      const DataEvent level{
          .m_workingMode = 1, .m_flags = kNewIdleAngles, .m_angles = {0, 0, kQuarterTurn, kQuarterTurn}};
      Server().Event(EV_DATA, level.Payload());
      std::this_thread::sleep_for(5ms);
    }
  });
  ASSERT_TRUE(iTakeAsyncShotContinuous(instrument, kShotAngles));
  ASSERT_TRUE(iCancelWait(instrument));
  test::FinishAsyncOperation(instrument);
  iAsyncOpStopped(instrument);
  Server().Forget();
  {
    const test::FastClock realTime{1};  // the zenith shot waits for a record as long as in the field, whatever the load
    EXPECT_TRUE(iFlipScope(instrument));
  }
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_SWITCH_FACE), 1);
  records.request_stop();
  records.join();
}

TEST_F(QSeriesLinkTest, ATargetTypeTheInstrumentDidNotTakeIsSentAgainWhenItIsAskedForAgain) {
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  // The instrument works with the target mode that it was last set to, and says so in its records.
  const auto targetMode = std::make_shared<std::atomic<std::uint8_t>>(TM_IM_PRISM);
  const auto stops = std::make_shared<std::atomic<bool>>(false);
  Server().SetInstrument([targetMode, stops](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() == F_STOP && !*stops) {
      server.Answer(request, TS_FAIL);
      return true;
    }
    if (request.GetIdentifier() == F_SET_INSTRUMENT_MODE) {
      *targetMode = static_cast<std::uint8_t>(request.GetPayload().at(2));
    }
    return false;
  });
  std::jthread records([this, targetMode](std::stop_token stop) {
    while (!stop.stop_requested()) {
      Server().Event(EV_DATA, DataEvent{.m_targetMode = *targetMode}.Payload());
      std::this_thread::sleep_for(5ms);
    }
  });
  ASSERT_TRUE(test::Eventually([&] { return !Driver().GetLatestDataRecord().m_noData; }));

  // The instrument will not stop what it does, so the reflectorless type is kept but not taken.
  Server().Forget();
  EXPECT_FALSE(iSetEdmType(instrument, TargetTypes::Reflectorless));
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_SET_INSTRUMENT_MODE), 0);

  // Asked for again, it goes to the instrument, where before it was answered as set at once.
  *stops = true;
  Server().Forget();
  EXPECT_TRUE(iSetEdmType(instrument, TargetTypes::Reflectorless));
  EXPECT_EQ(std::ranges::count(Server().Requests(), F_SET_INSTRUMENT_MODE), 1);
  EXPECT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE).at(2), TM_IM_DR);

  // Once the instrument works with it, asking again sends nothing.
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetLatestDataRecord().m_targetMode == TM_IM_DR; }));
  Server().Forget();
  EXPECT_TRUE(iSetEdmType(instrument, TargetTypes::Reflectorless));
  EXPECT_TRUE(Server().Requests().empty());
  records.request_stop();
  records.join();
  Server().SetInstrument(nullptr);
}

constexpr std::uint32_t kSplitVisionCapability = 0x800;
constexpr std::uint8_t kActiveTarget = 3;
constexpr std::uint8_t kSplitVisionTarget = 6;

// Split vision is a target mode of the instrument's: one that it would not take is not reported on, nor searched with.
TEST_F(QSeriesLinkTest, SplitVisionTheInstrumentRefusesIsNeitherReportedNorSearchedWith) {
  ASSERT_TRUE(BecomesConnected());
  Server().m_capabilities.m_capabilityFlags |= kSplitVisionCapability;
  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_EQ(iGetCaps(instrument, InstCaps::SplitVision), 1u);
  const std::jthread records = StreamRecords();
  ASSERT_TRUE(iSetTargetID(instrument, 4));

  for (const std::uint16_t refused : {F_STOP, F_SET_INSTRUMENT_MODE}) {
    SCOPED_TRACE(refused == F_STOP ? "the stop refused" : "the mode refused");
    Server().SetInstrument([refused](FakeServer& server, const FIMessage& request) {
      if (request.GetIdentifier() != refused) return false;
      server.Answer(request, TS_FAIL);
      return true;
    });
    EXPECT_FALSE(iSetSplitVision(instrument, true, PrismTypes::Prism360));
    EXPECT_EQ(iGetSplitVision(instrument), false) << "split vision reported on";

    // The next search looks for the active target alone, as the instrument still works.
    Server().SetInstrument(nullptr);
    Server().Forget();
    ASSERT_TRUE(iSearch(instrument));
    test::FinishAsyncOperation(instrument);
    const QByteArray mode = Server().PayloadOf(F_SET_INSTRUMENT_MODE);
    ASSERT_EQ(mode.size(), 4);
    EXPECT_EQ(mode[2], kActiveTarget) << "searched with split vision";
  }

  // Taken, it is reported and searched with.
  EXPECT_TRUE(iSetSplitVision(instrument, true, PrismTypes::Prism360));
  EXPECT_EQ(iGetSplitVision(instrument), true);
  Server().Forget();
  ASSERT_TRUE(iSearch(instrument));
  test::FinishAsyncOperation(instrument);
  EXPECT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE).at(2), kSplitVisionTarget);
}

// Split vision chosen while the radio link is away, switched on or off, or as the link drops while it goes to the
// instrument, as it stops or as it is given the mode, is kept for the instrument and goes with the modes it is given
// when the link is back, where the choice was refused and the smart target that asked for it stood as current without
// it.
TEST_F(QSeriesRadioTest, SplitVisionChosenWhileTheRadioIsAwayGoesToTheInstrumentWhenItIsBack) {
  struct Choice {
    const char* how;
    bool on;
    std::uint16_t cutOff;  ///< The request as which the link drops; 0 where it was away before.
  };
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  Server().m_capabilities.m_capabilityFlags |= kSplitVisionCapability;
  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  const std::jthread records = StreamRecords();
  ASSERT_TRUE(iSetTargetID(instrument, 4));
  for (const Choice& choice :
       {Choice{"switched on while away", true, 0}, Choice{"switched off while away", false, 0},
        Choice{"switched on as the link drops while it stops", true, F_STOP},
        Choice{"switched off as the link drops while it is given the mode", false, F_SET_INSTRUMENT_MODE}}) {
    SCOPED_TRACE(choice.how);
    if (choice.cutOff == 0) {
      Server().Notify(19, Server().NodeText());
    } else {
      Server().SetInstrument([cutOff = choice.cutOff](FakeServer& server, const FIMessage& request) {
        if (request.GetIdentifier() != cutOff) return false;
        server.Notify(19, server.NodeText());
        return true;
      });
    }
    EXPECT_TRUE(iSetSplitVision(instrument, choice.on, PrismTypes::Prism360));
    ASSERT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_DISCONNECTED);
    EXPECT_EQ(iGetSplitVision(instrument), choice.on);

    Server().SetInstrument(nullptr);
    Server().Forget();
    Server().Notify(18, Server().NodeText());
    ASSERT_TRUE(BecomesConnected());
    ASSERT_EQ(std::ranges::count(Server().Requests(), F_SET_INSTRUMENT_MODE), 1) << "the choice never went";
    EXPECT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE).at(2), choice.on ? kSplitVisionTarget : kActiveTarget);
  }
}

// So does split vision chosen before the instrument is reached, as the program sets its target up when it makes the
// instrument active: the instrument is given it with its modes as it connects. One without split vision is not.
TEST_F(QSeriesLinkTest, SplitVisionChosenBeforeTheInstrumentIsReachedIsInTheModesItIsGivenAsItConnects) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  for (const bool offered : {true, false}) {
    SCOPED_TRACE(offered ? "an instrument with split vision" : "an instrument without it");
    if (offered) {
      Server().m_capabilities.m_capabilityFlags |= kSplitVisionCapability;
    } else {
      Server().m_capabilities.m_capabilityFlags &= ~kSplitVisionCapability;
    }
    Server().m_present = false;
    Server().Notify(16, Server().NodeText());
    ASSERT_TRUE(test::Eventually([this] { return Driver().GetConnectionState() == State::MQX_CON_WAITING; }));
    ASSERT_TRUE(iSetTargetID(instrument, 4));
    EXPECT_TRUE(iSetSplitVision(instrument, true, PrismTypes::Prism360));

    Server().Forget();
    Server().Notify(15, Server().NodeText());
    ASSERT_TRUE(BecomesConnected());
    EXPECT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE).at(2), offered ? kSplitVisionTarget : kActiveTarget);
    EXPECT_EQ(iGetSplitVision(instrument), offered);
  }
}

TEST_F(QSeriesLinkTest, ASearchForAnActiveTargetAsksForItsIdentityInAWideWindowWithoutARangeTheInstrumentCannotTake) {
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  std::jthread records([this](std::stop_token stop) {
    while (!stop.stop_requested()) {
      Server().Event(EV_DATA, DataEvent{.m_workingMode = 1}.Payload());
      std::this_thread::sleep_for(5ms);
    }
  });
  ASSERT_TRUE(iSetTargetID(instrument, 4));
  ASSERT_TRUE(iSetPrismType(instrument, PrismTypes::Tracking));
  Server().Forget();
  ASSERT_TRUE(iSearch(instrument));
  test::FinishAsyncOperation(instrument);
  records.request_stop();
  records.join();
  // Searching and locking, for the tracking prism of identity 4.
  const QByteArray mode = Server().PayloadOf(F_SET_INSTRUMENT_MODE);
  ASSERT_EQ(mode.size(), 4);
  EXPECT_EQ(mode[0], WM_AUTOLOCK);
  EXPECT_EQ(mode[2], 8);
  EXPECT_EQ(mode[3], 4);
  // Always the wide search, and no range: the instrument's capability flags lack the bit that takes one.
  EXPECT_EQ(Server().PayloadOf(F_SEARCH), QByteArray::fromHex("0202"));
  EXPECT_TRUE(iGetAutoLockStateSupposedToBe(instrument));
}

// The search range follows the distance last measured, as the face-two display took it from the program's shot: a
// target beyond 250 m is searched for with the far range, a nearer one, or none measured, with the near range.
TEST_F(QSeriesLinkTest, ASearchTakesItsRangeFromTheDistanceTheDisplayLastShowedAsNew) {
  constexpr std::uint32_t kTakesSearchRange = 0x40;
  constexpr std::uint8_t kNewDistance = 0x08;
  ASSERT_TRUE(BecomesConnected());
  Server().m_capabilities.m_capabilityFlags |= kTakesSearchRange;
  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  const auto drawings = [this] { return std::ranges::count(Server().Requests(), F_UPDATE_DISPLAY); };
  // Two drawings begun after the record was first sent: the second shows that record.
  const auto drawnTwiceWith = [&](DataEvent event) {
    Server().Forget();
    return test::Eventually([&] {
      Server().Event(EV_DATA, event.Payload());
      return drawings() >= 2;
    });
  };
  const auto searchRange = [&] {
    const std::jthread records = StreamRecords();
    Server().Forget();
    if (!iSearch(instrument)) return QByteArray();
    test::FinishAsyncOperation(instrument);
    return Server().PayloadOf(F_SEARCH);
  };

  struct Case {
    double slope;
    std::uint8_t flags;
    const char* range;
    const char* why;
  };
  const Case cases[] = {
      {600, 0, "020201", "no distance measured yet"},
      {600, kNewDistance, "020203", "a new distance of 600 m"},
      {120, 0, "020203", "a drawing without a new distance keeps the last one"},
      {120, kNewDistance, "020201", "a new distance of 120 m"},
      {250.5, kNewDistance, "020203", "a new distance just beyond 250 m"},
  };
  for (const Case& c : cases) {
    iSetDisplayMode_Shotdata(1.0, 1.5, c.slope - 1, 2, c.slope);
    ASSERT_TRUE(drawnTwiceWith({.m_flags = c.flags})) << c.why;
    EXPECT_EQ(searchRange().toHex(), QByteArray(c.range)) << c.why;
  }
}

// A search waits for the instrument's word that it has ended, however long it takes; an instrument that goes meanwhile
// gives no such word, and the search ends with the connection, the instrument not connected.
TEST_F(QSeriesLinkTest, ASearchWhoseInstrumentGoesEndsWithTheConnection) {
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  // The instrument takes the search's mode at once, and then searches.
  const auto searching = std::make_shared<std::atomic<bool>>(false);
  Server().SetInstrument([searching](FakeServer&, const FIMessage& request) {
    if (request.GetIdentifier() == F_SEARCH) *searching = true;
    return false;
  });
  std::jthread records([this, searching](std::stop_token stop) {
    while (!stop.stop_requested()) {
      const std::uint8_t status = *searching ? TS_IN_PROGRESS : TS_OK;
      Server().Event(EV_DATA, DataEvent{.m_requestStatus = status}.Payload());
      std::this_thread::sleep_for(5ms);
    }
  });
  ASSERT_TRUE(iSearch(instrument));
  ASSERT_TRUE(test::Eventually([&] { return *searching && Driver().IsLongCommandActive(); }));
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(iWaitingForAsyncOp(instrument)) << "the instrument searches";

  records.request_stop();
  records.join();
  Server().m_present = false;
  Server().Notify(16, Server().NodeText());
  const bool ended = test::Eventually([&] { return !iWaitingForAsyncOp(instrument); });
  if (!ended) iCancelWait(instrument);
  EXPECT_TRUE(ended) << "the search ended with the connection";
  EXPECT_EQ(iGetLastError(instrument), InstError::PortNotOpen);
  test::FinishAsyncOperation(instrument);
  Server().SetInstrument(nullptr);
}

// A search asked for while a live distance shot is still being started is taken up once that shot has ended. The
// surveyor's cancel given meanwhile is meant for the search, which ends at once instead of searching on.
TEST_F(QSeriesLinkTest, ACancelGivenBeforeTheWorkerTakesUpASearchEndsIt) {
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  const auto searching = std::make_shared<std::atomic<bool>>(false);
  const auto measureHeld = std::make_shared<std::atomic<bool>>(false);
  std::promise<void> measuring;
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  Server().SetInstrument([&measuring, released, searching, measureHeld](FakeServer&, const FIMessage& request) {
    if (request.GetIdentifier() == F_START_MEASURE && !measureHeld->exchange(true)) {
      measuring.set_value();
      released.wait();
    }
    if (request.GetIdentifier() == F_SEARCH) *searching = true;
    return false;
  });
  std::jthread records = StreamRecords([searching] {
    return DataEvent{.m_requestStatus = static_cast<std::uint8_t>(*searching ? TS_IN_PROGRESS : TS_OK)};
  });

  ASSERT_TRUE(iTakeAsyncShotContinuous(instrument, kShotSlopeDistance));
  measuring.get_future().wait();
  ASSERT_TRUE(iSearch(instrument));
  std::thread cancelling([instrument] { EXPECT_TRUE(iCancelWait(instrument)); });
  EXPECT_TRUE(test::Eventually([&] { return Driver().IsCancelled(); }));
  release.set_value();
  cancelling.join();
  EXPECT_TRUE(test::AsyncOperationEnds(instrument)) << "the search went on after the cancel";
  iAsyncOpStopped(instrument);
  records.request_stop();
  records.join();
  Server().SetInstrument(nullptr);
}

// A wait for the lock has no limit of its own; an instrument that goes meanwhile brings no lock, and the wait ends
// with the connection, the instrument not connected.
TEST_F(QSeriesLinkTest, ALockWaitWhoseInstrumentGoesEndsWithTheConnection) {
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(iStartAutoLocAndWait(instrument));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(iWaitingForAsyncOp(instrument)) << "the instrument waits for the prism";

  Server().m_present = false;
  Server().Notify(16, Server().NodeText());
  const bool ended = test::Eventually([&] { return !iWaitingForAsyncOp(instrument); });
  if (!ended) iCancelWait(instrument);
  EXPECT_TRUE(ended) << "the lock wait went on after the instrument was gone";
  test::FinishAsyncOperation(instrument);
  EXPECT_FALSE(iGetAutoLockStatus(instrument));
  EXPECT_EQ(iGetLastError(instrument), InstError::PortNotOpen);
}

class QSeriesAutosearchTest : public QSeriesLinkTest {
 protected:
  QSeriesAutosearchTest() : QSeriesLinkTest({"AutosearchOn=1"}) {}
};

// With the automatic search on, a prism that the tracking instrument has lost while a shot waits has the program asked
// to search for it, once for each time the prism is lost.
TEST_F(QSeriesAutosearchTest, APrismLostWhileAShotWaitsIsSearchedForEachTimeItIsLost) {
  constexpr std::uint8_t kLocked = 3;
  constexpr std::uint8_t kNoLock = 0;
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  auto lock = std::make_shared<std::atomic<std::uint8_t>>(kLocked);
  std::jthread records([this, lock](std::stop_token stop) {
    while (!stop.stop_requested()) {
      Server().Event(EV_DATA, DataEvent{.m_lockState = *lock}.Payload());
      std::this_thread::sleep_for(5ms);
    }
  });
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetLatestDataRecord().m_locked; }));
  ASSERT_TRUE(iTrack(instrument));
  const auto searchAskedFor = [this] {
    return std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::TargetLost)) > 0;
  };
  // The shot ends when the instrument is silent for a second, twenty real milliseconds here, which a busy machine may
  // hold the records back for: such a shot tells nothing, and is taken again. A notice comes only while a shot waits,
  // so one asked again is a fault however the shot ended.
  constexpr int kShotsAtMost = 10;
  for (const int loss : {1, 2}) {
    SCOPED_TRACE(loss);
    bool waitedThrough = false;
    for (int shot = 0; shot < kShotsAtMost && !waitedThrough; ++shot) {
      *lock = kLocked;
      ASSERT_TRUE(test::Eventually([&] { return Driver().GetLatestDataRecord().m_locked; }));
      Messages();
      *lock = kNoLock;
      ASSERT_TRUE(iShotAsync(instrument, kShotEverything));
      bool asked = false;
      ASSERT_TRUE(test::Eventually([&] { return (asked = searchAskedFor()) || !iWaitingForAsyncOp(instrument); }));
      std::this_thread::sleep_for(200ms);  // ten seconds on the program's clock
      waitedThrough = asked && iWaitingForAsyncOp(instrument);
      EXPECT_FALSE(asked && searchAskedFor()) << "asked again while the prism is still lost";
      if (iWaitingForAsyncOp(instrument)) std::ignore = iCancelWait(instrument);
      test::FinishAsyncOperation(instrument);
    }
    EXPECT_TRUE(waitedThrough) << "the program was not asked to search while a shot waited, in " << kShotsAtMost
                               << " shots";
  }
}

// The instrument loses its prism while it tracks, and is restarted before its node is found again: it stands in the
// manual mode, and is neither shown as tracking a prism it has lost nor searched with for that prism at the next shot,
// where the tracking that the program started on the instrument before was taken as running still.
TEST_F(QSeriesAutosearchTest, AnInstrumentConnectedAgainIsNotTakenAsTrackingAsTheOneBefore) {
  constexpr std::uint8_t kLocked = 3;
  constexpr std::uint8_t kNoLock = 0;
  constexpr std::uint8_t kManual = 1;
  constexpr std::uint8_t kAutolock = 2;
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  auto lock = std::make_shared<std::atomic<std::uint8_t>>(kLocked);
  auto working = std::make_shared<std::atomic<std::uint8_t>>(kAutolock);
  std::jthread records([this, lock, working](std::stop_token stop) {
    while (!stop.stop_requested()) {
      Server().Event(EV_DATA, DataEvent{.m_lockState = *lock, .m_workingMode = *working}.Payload());
      std::this_thread::sleep_for(5ms);
    }
  });
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetLatestDataRecord().m_locked; }));
  ASSERT_TRUE(iTrack(instrument));
  *lock = kNoLock;
  ASSERT_TRUE(test::Eventually([&] { return iGetStatusMsgData(instrument).m_lockState == LockState::Predicting; }));

  *working = kManual;
  ASSERT_TRUE(NodeGoesAndIsFoundAgain());
  ASSERT_TRUE(BecomesConnected());
  ASSERT_TRUE(test::Eventually([&] {
    const RoboticDataRecord record = Driver().GetLatestDataRecord();
    return !record.m_noData && record.m_workingMode == kManual;
  }));
  std::this_thread::sleep_for(50ms);  // a few records more
  EXPECT_EQ(iGetStatusMsgData(instrument).m_lockState, LockState::NotLocked);

  Messages();
  ASSERT_TRUE(iShotAsync(instrument, kShotEverything));
  std::this_thread::sleep_for(200ms);  // ten seconds on the program's clock
  EXPECT_EQ(std::ranges::count(Messages(), static_cast<int>(InstrumentEvent::TargetLost)), 0)
      << "the program was asked to search with an instrument that does not track";
  if (iWaitingForAsyncOp(instrument)) std::ignore = iCancelWait(instrument);
  test::FinishAsyncOperation(instrument);
}

// The radio link goes while the instrument tracks, and its node comes back still registered: it is the instrument known
// already, tracking as the program set it, so that a prism it loses once the link is back is shown as predicted, not
// as a prism never tracked.
TEST_F(QSeriesRadioTest, TrackingSetBeforeTheRadioWentIsKeptWhenItComesBack) {
  constexpr std::uint8_t kLocked = 3;
  constexpr std::uint8_t kNoLock = 0;
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_TRUE(BecomesConnected());
  auto lock = std::make_shared<std::atomic<std::uint8_t>>(kLocked);
  const std::jthread records =
      StreamRecords([lock] { return DataEvent{.m_lockState = *lock, .m_workingMode = WM_AUTOLOCK}; });
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetLatestDataRecord().m_locked; }));
  ASSERT_TRUE(iTrack(instrument));

  Server().Notify(19, Server().NodeText());
  ASSERT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_DISCONNECTED);
  Server().Forget();
  Server().Notify(18, Server().NodeText());
  ASSERT_TRUE(BecomesConnected());
  ASSERT_EQ(std::ranges::count(Server().Requests(), F_GET_CAPABILITIES), 0) << "the instrument is known already";
  EXPECT_TRUE(iGetAutoLockStateSupposedToBe(instrument));
  *lock = kNoLock;
  EXPECT_TRUE(test::Eventually([&] { return iGetStatusMsgData(instrument).m_lockState == LockState::Predicting; }))
      << "a prism lost by the tracking instrument is not shown as predicted";
}

// The instrument is stopped to name the channel of the target it is locked on, and tracks its target again, where it
// was left stopped, whether it names one, refuses to, names none in time or sends an event cut before the channel, in
// whose place channel 0 would be another target's.
TEST_F(QSeriesLinkTest, TheLockedTargetIsTheChannelTheInstrumentNamesAndItIsTrackedAgain) {
  constexpr std::uint8_t kLocked = 3;
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  std::jthread records([this](std::stop_token stop) {
    while (!stop.stop_requested()) {
      Server().Event(EV_DATA, DataEvent{.m_lockState = kLocked}.Payload());
      std::this_thread::sleep_for(5ms);
    }
  });
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetLatestDataRecord().m_locked; }));
  struct Case {
    const char* m_what;
    std::uint8_t m_answer;
    std::optional<QByteArray> m_event;
    std::optional<int> m_target;
  };
  const Case cases[] = {
      {"refused", TS_FAIL, {}, {}},
      {"named none", TS_OK, {}, {}},
      {"an event without its status", TS_OK, QByteArray(), {}},
      {"an event without its channel", TS_OK, QByteArray::fromHex("00"), {}},
      {"channel 2", TS_OK, QByteArray::fromHex("0002"), 2},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.m_what);
    Server().SetInstrument([test](FakeServer& server, const FIMessage& request) {
      if (request.GetIdentifier() != F_SCAN_TRACKER_CHANNEL) return false;
      server.Answer(request, test.m_answer);
      if (test.m_event) server.Event(EV_SCAN_TRACKER_CHANNEL, *test.m_event);
      return true;
    });
    Server().Forget();
    EXPECT_EQ(iGetCurrentLockedTargetID(instrument), test.m_target);
    const std::vector<std::uint16_t> requests = Server().Requests();
    ASSERT_THAT(requests, testing::Contains(F_SCAN_TRACKER_CHANNEL));
    EXPECT_EQ(requests.back(), F_SET_INSTRUMENT_MODE) << "the instrument was left stopped";
    EXPECT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE).front(), WM_AUTOLOCK);
  }
  Server().SetInstrument(nullptr);
}

// Asking which active target is locked waits for the instrument to name its tracker channel; an instrument that goes
// meanwhile names none, and the question is answered at once with no target, not after the wait has run out.
TEST_F(QSeriesLinkTest, TheLockedTargetAskedOfAnInstrumentThatGoesIsAnsweredWithTheConnection) {
  constexpr std::uint8_t kLocked = 3;
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  // The instrument stays locked and takes the stop that comes first, then goes once it has been asked.
  const auto asked = std::make_shared<std::atomic<bool>>(false);
  Server().SetInstrument([asked](FakeServer& server, const FIMessage& request) {
    if (request.GetIdentifier() != F_SCAN_TRACKER_CHANNEL) return false;
    server.Answer(request, TS_OK);
    *asked = true;
    return true;
  });
  std::jthread records([this, asked](std::stop_token stop) {
    while (!*asked && !stop.stop_requested()) {
      Server().Event(EV_DATA, DataEvent{.m_lockState = kLocked}.Payload());
      std::this_thread::sleep_for(5ms);
    }
    if (!*asked) return;
    std::this_thread::sleep_for(200ms);
    Server().m_present = false;
    Server().Notify(16, Server().NodeText());
  });
  ASSERT_TRUE(test::Eventually([&] { return Driver().GetLatestDataRecord().m_locked; }));
  const test::FastClock realTime{1};  // the 10 s are waited out as they are in the field

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(iGetCurrentLockedTargetID(instrument), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the question waited out its limit";
  records.request_stop();
  records.join();
  Server().SetInstrument(nullptr);
  EXPECT_TRUE(*asked) << "the instrument was asked";
  EXPECT_EQ(iGetLastError(instrument), InstError::PortNotOpen);
}

/// A Q-Series set to measure precisely with the track light on its third speed, the laser pointer on for a direct
/// reflex and a standard deviation of 4 mm.
class QSeriesModesTest : public QSeriesLinkTest {
 protected:
  QSeriesModesTest()
      : QSeriesLinkTest({"EdmMode=1", "TrackLightOn=1", "TrackLightSpeed=2", "ReticleBrightness=5", "LaserPointerOn=1",
                         "StandardDeviation2=0.004", "WeakSignalCompensationOn=1", "MinimumDistance=5",
                         "MaximumDistance=250", "LostTrackTime=0", "ServoKnobSpeed=0"}) {}
};

TEST_F(QSeriesModesTest, ADirectReflexTargetSetsTheModesAndSendsTheSettingsTheInstrumentCanTake) {
  ASSERT_TRUE(BecomesConnected());
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  const std::jthread records = StreamRecords();
  Server().Forget();
  ASSERT_TRUE(iSetEdmType(instrument, TargetTypes::Reflectorless));

  constexpr std::array kApplied{F_STOP,
                                F_TRACKLIGHT,
                                F_RETICLE_LIGHT,
                                F_SET_INSTRUMENT_MODE,
                                F_SET_LASER_POINTER,
                                F_SET_BACKLIGHT,
                                F_SET_MEASURE_SDEV,
                                F_WEAK_SIGNAL_CHECK,
                                F_SET_DR_SEARCH_SECTOR,
                                F_SET_KNOB_MODE,
                                F_SET_TARGET_LOST_SCAN_TIME};
  std::vector<std::uint16_t> applied;
  std::ranges::copy_if(Server().Requests(), std::back_inserter(applied),
                       [&](std::uint16_t function) { return std::ranges::find(kApplied, function) != kApplied.end(); });
  // The instrument's capability flags have neither the knob-mode bit nor the lost-target bit.
  EXPECT_THAT(applied, ElementsAre(F_STOP, F_TRACKLIGHT, F_RETICLE_LIGHT, F_SET_INSTRUMENT_MODE, F_SET_LASER_POINTER,
                                   F_SET_BACKLIGHT, F_SET_MEASURE_SDEV, F_WEAK_SIGNAL_CHECK, F_SET_DR_SEARCH_SECTOR));
  // Without the fast-light bit the third speed is the second; manual working, precise, the first direct-reflex
  // target, and no target identity.
  EXPECT_EQ(Server().PayloadOf(F_TRACKLIGHT), QByteArray::fromHex("03"));
  EXPECT_EQ(iGetStatusMsgData(instrument).m_trackLight, SwitchState::On) << "the instrument took the track light";
  EXPECT_EQ(Server().PayloadOf(F_RETICLE_LIGHT), QByteArray::fromHex("05"));
  EXPECT_EQ(Server().PayloadOf(F_SET_INSTRUMENT_MODE), QByteArray::fromHex("01030101"));
  EXPECT_EQ(Server().PayloadOf(F_SET_LASER_POINTER), QByteArray::fromHex("01"));
  // 4 mm in hundredths of a millimetre; the weak-signal check is the compensation's opposite.
  EXPECT_EQ(Server().PayloadOf(F_SET_MEASURE_SDEV), QByteArray::fromHex("90010000"));
  EXPECT_EQ(Server().PayloadOf(F_WEAK_SIGNAL_CHECK), QByteArray::fromHex("00"));
  EXPECT_EQ(Server().PayloadOf(F_SET_DR_SEARCH_SECTOR), QByteArray::fromHex("05000000fa000000"));
}

// The orientation is the driver's alone, and so goes to disk as soon as the circle is set.
TEST_F(QSeriesLinkTest, TheCircleSetThroughTheBrandIsOnDiskAtOnce) {
  ASSERT_TRUE(BecomesConnected());
  const std::jthread records = StreamRecords();
  ASSERT_TRUE(test::Eventually([this] { return !Driver().GetLatestDataRecord().m_noData; }));
  const double raw = Driver().GetLatestDataRecord().m_idleHorizontalAngle;
  ASSERT_TRUE(iSetCircle(iGetInstrument(test::WiredInstrument::kName), 1.25));
  CIniFile file("Instruments.ini");
  ASSERT_TRUE(file.Open());
  EXPECT_NEAR(file.GetDouble(CInstHeader::SectionName(test::WiredInstrument::kName), "CircleAdjustment", 0), 1.25 - raw,
              1e-9);
}

// The standard deviation keyed on the Direct Reflex page reaches the instrument in hundredths of a millimetre as
// keyed: 0.009 m is 900, which a product cut towards zero made 899.
TEST_F(QSeriesLinkTest, TheStandardDeviationKeyedOnTheDirectReflexPageGoesToTheInstrumentAsKeyed) {
  ASSERT_TRUE(BecomesConnected());
  constexpr ControlId kStandardDeviation{5056};
  const std::jthread records = StreamRecords();
  for (const auto& [keyed, sent] : {std::pair{"0.009", "84030000"}, std::pair{"0.0003", "1e000000"}}) {
    test::Surveyor surveyor;
    surveyor.Expect(DialogId{148}, [&] {
      surveyor.Choose(ControlId{1066}, LoadResourceString(TextId{1529}));
      surveyor.Type(kStandardDeviation, keyed);
      surveyor.Ok();
    });
    Server().Forget();
    ASSERT_TRUE(iShowUserSettings(iGetInstrument(test::WiredInstrument::kName), true, true));
    EXPECT_EQ(Server().PayloadOf(F_SET_MEASURE_SDEV).toHex(), QByteArray(sent)) << keyed;
  }
}

}  // namespace
}  // namespace instruments
