#include <functional>
#include <mutex>

#include <QCoreApplication>

#include "instruments/drivers/robotic/qseries.h"
#include "instruments/messages.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"
#include "platform/system/components.h"
#include "support/instruments/instrument_kit.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using State = QSeriesConnectionState;
using testing::ElementsAre;

constexpr std::uint16_t kResponseKind = 2 << 14;
constexpr std::uint16_t kEventKind = 3 << 14;

/// The capability reply of a Q-Series instrument, field by field.
struct CapabilityReply {
  std::array<std::uint8_t, 11> m_flags{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::uint32_t m_wordA = 0x1;
  std::uint32_t m_wordB = 0x4;
  std::array<std::uint8_t, 3> m_bytes{0x2, 1, 0x2};
  std::uint32_t m_capabilityFlags = 0x8 | 0x4;
  std::uint32_t m_extendedFlags = 0;
  std::uint16_t m_majorVersion = 1;
  std::uint32_t m_familyWord = 0;

  [[nodiscard]] QByteArray Bytes() const {
    ByteWriter out;
    for (const std::uint8_t flag : m_flags) out.Write<std::uint8_t>(flag);
    out.Write<std::uint16_t>(0);
    out.Write<std::uint32_t>(270);
    for (int i = 0; i < 24; ++i) out.Write<std::uint8_t>(static_cast<std::uint8_t>(i == 12 ? 2 : i == 13 ? 2 : 0));
    out.Write<std::uint32_t>(0);
    out.Write<std::uint16_t>(0);
    out.Write<std::uint32_t>(m_wordA);
    out.Write<std::uint32_t>(m_wordB);
    for (const std::uint8_t byte : m_bytes) out.Write<std::uint8_t>(byte);
    out.Write<std::uint32_t>(m_capabilityFlags);
    out.Write<std::uint32_t>(m_extendedFlags);
    out.Write<std::uint32_t>(0);
    out.Write<std::uint32_t>(0);
    out.Write<std::uint16_t>(m_majorVersion);
    out.Write<std::uint16_t>(0);
    out.Write<std::uint32_t>(m_familyWord);
    out.Write<std::uint8_t>(0);
    out.Write<std::uint32_t>(0);
    out.Write<std::uint32_t>(0);
    return out.Bytes();
  }
};

QByteArray ConfigurationReply(const QString& model, const QString& name) {
  ByteWriter out;
  out.Write<std::uint16_t>(0);
  out.Write<std::uint32_t>(0);
  out.Write<std::uint32_t>(0);
  for (const QString& text : {QStringLiteral("Morwick"), model, name, QString()}) {
    QByteArray field = text.toLatin1();
    field.resize(30, '\0');
    out.WriteBytes(field);
  }
  for (int i = 0; i < 2 + 15 * 2 + 11; ++i) out.Write<std::uint32_t>(0);
  return out.Bytes();
}

/// The outside packet-link server as the test plays it. The instrument's node appears on its link layer once that
/// layer is enabled; requests are answered at once by `m_instrument`, on the calling thread.
class FakeServer : public ISNPSlave {
 public:
  int m_nodeLayer = LL_USB;
  bool m_present = true;
  bool m_confirmsRegistration = true;
  std::atomic<bool> m_registered = false;
  CapabilityReply m_capabilities;
  std::function<bool(FakeServer&, const FIMessage&)> m_instrument;

  SNPResult RegisterApplication(std::shared_ptr<ISNPCallback> callback, std::uint32_t serial) override {
    Note("RegisterApplication %1", serial);
    const std::scoped_lock lock(m_mutex);
    m_notices = std::move(callback);
    return 0;
  }
  SNPResult EnumerateFIs() override {
    Note("EnumerateFIs");
    Notify(17, "<FI>2</FI>");
    Notify(17, "<FI>1</FI>");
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
    m_registered = m_confirmsRegistration;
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
    if (m_instrument && m_instrument(*this, request)) return 0;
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
    ByteWriter out;
    out.Write<std::uint16_t>(request.GetIdentifier() | kResponseKind);
    out.Write<std::uint8_t>(status);
    out.WriteBytes(payload);
    Deliver(out.Bytes());
  }
  void Event(std::uint16_t event, const QByteArray& payload) {
    ByteWriter out;
    out.Write<std::uint16_t>(event | kEventKind);
    out.WriteBytes(payload);
    Deliver(out.Bytes());
  }
  [[nodiscard]] QString NodeText() const { return QStringLiteral("<N>QX-1</N><LL>%1</LL>").arg(m_nodeLayer); }

  [[nodiscard]] QStringList Calls() {
    const std::scoped_lock lock(m_mutex);
    return m_calls;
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
    if (function == F_GET_CONFIGURATION) return ConfigurationReply("QX5 robotic", "Site 7");
    if (function == F_GET_SERVICE_TIME)
      return QByteArray::fromHex(
          "2108"
          "05"
          "0b"
          "f4ffffff");
    return {};
  }

  std::mutex m_mutex;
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
    platform::RegisterComponent<ISNPSlave>(kSNPServerProgramId, nullptr);
  }

  CMorwickQx& Driver() const { return dynamic_cast<CMorwickQx&>(*iGetInstrument(test::WiredInstrument::kName)); }
  FakeServer& Server() const { return *m_server; }

  [[nodiscard]] bool BecomesConnected() const {
    return test::Eventually([this] { return Driver().IsConnected(); });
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
  EXPECT_THAT(Messages(), testing::Contains(static_cast<int>(InstrumentEvent::Connected)));

  // Shutting down lets go of the node and of every link layer.
  Server().Forget();
  EXPECT_TRUE(Driver().SafeShutdown());
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_UNKNOWN);
  EXPECT_THAT(Server().Calls(), ElementsAre("UnregisterFI 2", "CloseNode 2 QX-1", "Disable 2"));
  EXPECT_EQ(Server().Requests(), std::vector<std::uint16_t>{F_STOP});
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
  QSeriesRadioTest() : QSeriesLinkTest({"LinkType=1", "RadioChannel=7", "RadioNetworkId=300"}, LL_RADIO) {}
};

TEST_F(QSeriesRadioTest, ARadioNodeLostForAWhileIsReconnectedWithoutANewRegistration) {
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_RADIO_CONNECTED);
  // The channel and network go to the radio layer, 16 bits each.
  EXPECT_THAT(Server().Calls().mid(1, 2), ElementsAre("Enable 4", "Parameter 4 07002c010000"));
  Messages();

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

TEST_F(QSeriesLinkTest, ARegistrationThatIsNeverConfirmedIsTriedFiveTimesAndTheWatchingStartsAgain) {
  ASSERT_TRUE(BecomesConnected());
  Server().m_confirmsRegistration = false;
  Server().m_present = false;
  Server().Notify(16, Server().NodeText());
  ASSERT_TRUE(test::Eventually([this] { return Driver().GetConnectionState() == State::MQX_CON_WAITING; }));
  Server().Forget();
  Server().Notify(15, Server().NodeText());
  ASSERT_TRUE(test::Eventually([this] { return Server().Calls().contains("Enable 5"); }));
  EXPECT_EQ(Server().Calls().count("RegisterFI 2"), 5);
  EXPECT_FALSE(Server().Calls().contains("InitializeFI 2"));
  EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::PortNotOpen);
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
    Server().m_instrument = [status](FakeServer& server, const FIMessage& request) {
      server.Answer(request, status);
      return true;
    };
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
  Server().m_instrument = [](FakeServer& server, const FIMessage& request) {
    FIMessage other(static_cast<std::uint16_t>(request.GetIdentifier() + 1));
    server.Answer(other, TS_OK);
    return true;
  };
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

}  // namespace
}  // namespace instruments
