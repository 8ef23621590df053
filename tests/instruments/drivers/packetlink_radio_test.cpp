#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "instruments/brands.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/packetlink/cirronet_radio.h"
#include "instruments/drivers/packetlink/radio_frames.h"
#include "instruments/drivers/packetlink/snp_comm.h"
#include "instruments/drivers/packetlink/snp_radio.h"
#include "instruments/drivers/packetlink_fakes.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/logs.h"
#include "platform/ports/bluetooth.h"
#include "platform/text/format.h"
#include "support/fake_device.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_bluetooth.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace instruments {
namespace {

using namespace packetlink_fakes;

/// Keeps what came through the radio.
struct RadioListener : IRadioPacketConsumer {
  void OnRadioPacket(QByteArrayView packet) override {
    const std::scoped_lock lock(mutex);
    packets << packet.toByteArray();
  }
  void OnRadioCarrierChange(bool) override {}
  void OnRadioCtsChange(bool) override {}
  void OnConnectPacket(QByteArrayView frame) override { connects << frame.toByteArray(); }
  void OnDisconnectPacket(QByteArrayView frame) override { disconnects << frame.toByteArray(); }
  QList<QByteArray> Packets() {
    const std::scoped_lock lock(mutex);
    return packets;
  }

  std::mutex mutex;
  QList<QByteArray> packets;
  QList<QByteArray> connects;
  QList<QByteArray> disconnects;
};

/// A data frame as the module sends it.
QByteArray DataFrame(int flags, int sequence, const QByteArray& data) {
  return Bytes({0xE9, 0x00, static_cast<int>(data.size()) + 2, flags | (sequence >> 8), sequence & 0xFF}) + data;
}

TEST(RadioFrames, PacketsAreCutIntoFramesOfEightyTwoBytes) {
  struct Case {
    qsizetype length;
    std::vector<qsizetype> dataLengths;
    std::vector<int> flags;
  };
  const Case cases[] = {
      {82, {82}, {0x40}},
      {83, {82, 1}, {0xC0, 0x00}},
      {164, {82, 82}, {0xC0, 0x00}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.length);
    std::uint16_t sequence = 0x0105;
    const std::vector<QByteArray> frames = RadioDataFrames(QByteArray(test.length, 'x'), sequence);
    ASSERT_EQ(frames.size(), test.dataLengths.size());
    for (std::size_t index = 0; index < frames.size(); ++index) {
      EXPECT_EQ(frames[index].size(), test.dataLengths[index] + 5);
      EXPECT_EQ(static_cast<std::uint8_t>(frames[index][2]), test.dataLengths[index] + 2);
      EXPECT_EQ(static_cast<std::uint8_t>(frames[index][3]), test.flags[index] | 0x01);
      EXPECT_EQ(static_cast<std::uint8_t>(frames[index][4]), 0x05 + index);
    }
    EXPECT_EQ(sequence, 0x0105 + frames.size());
  }
}

TEST(RadioFrames, FragmentsAreJoinedInSequenceOnly) {
  RadioListener listener;
  RadioFrameReceiver receiver;
  receiver.SetConsumer(&listener);
  receiver.Receive(Bytes({0x00, 0x41}) + DataFrame(0xC0, 700, "ab") + DataFrame(0x00, 701, "cd"));
  EXPECT_EQ(listener.packets, QList<QByteArray>{"abcd"}) << "bytes before the frame start are skipped";

  receiver.Receive(DataFrame(0xC0, 10, "ef") + DataFrame(0x80, 12, "gh") + DataFrame(0x00, 13, "ij"));
  EXPECT_EQ(listener.packets.size(), 1) << "a fragment out of sequence drops the rest of its packet";
  receiver.Receive(DataFrame(0x40, 99, "kl"));
  EXPECT_EQ(listener.packets.back(), "kl") << "a first fragment is taken whatever its number";

  receiver.Receive(DataFrame(0xC0, 16'383, "mn") + DataFrame(0x00, 1, "op"));
  EXPECT_EQ(listener.packets.back(), "mnop") << "after 16383 comes 1";
}

TEST(RadioFrames, StatusAndDisconnectFrames) {
  RadioListener listener;
  RadioFrameReceiver receiver;
  receiver.SetConsumer(&listener);
  receiver.Receive(Bytes({0xE9, 0x85, 0x12, 0x00, 0x00, 0x01}));
  EXPECT_TRUE(listener.connects.isEmpty()) << "a status frame has seven bytes";
  receiver.Receive(Bytes({0x02}));
  EXPECT_EQ(listener.connects.size(), 1);
  receiver.Receive(Bytes({0xE9, 0xC0, 0x7E, 0xE9, 0xC0, 0x7F}));
  EXPECT_EQ(listener.disconnects, QList<QByteArray>{Bytes({0xE9, 0xC0, 0x7F})});
  receiver.Receive(Bytes({0xE9, 0x40, 0x01}) + DataFrame(0x40, 1, "qr"));
  EXPECT_EQ(listener.packets.back(), "qr") << "a frame of no known kind is dropped";
}

/// A radio module behind a bridge on COM1: it answers the bridge's configuration switch and every command with its
/// prompt, and keeps the commands.
class RadioModule : public test::FakeDevice {
 public:
  RadioModule() {
    SetResponder([this](QByteArray& input) -> QByteArray {
      const qsizetype end = input.indexOf('\r');
      if (end < 0) return {};
      QByteArray line = input.left(end + 1);
      input.remove(0, end + 1);
      if (input.startsWith('\n')) input.remove(0, 1);
      const std::scoped_lock lock(m_mutex);
      m_commands << line;
      return line.contains("Disable") ? QByteArray() : QByteArray("OK\r\n> ");
    });
  }
  ~RadioModule() { SetResponder({}); }
  QList<QByteArray> Commands() {
    const std::scoped_lock lock(m_mutex);
    return m_commands;
  }

 private:
  std::mutex m_mutex;
  QList<QByteArray> m_commands;
};

TEST(CirronetRadioModule, IsConfiguredAndThenCarriesPackets) {
  const test::InstrumentLibrary library;
  RadioModule module;
  CirronetRadio radio;
  RadioListener listener;
  radio.setRadioPacketConsumer(&listener);
  RadioLinkConfig config;
  config.UseMorwickBridge = true;
  config.RadioChannel = 12;
  config.LockoutKey = 200;
  ASSERT_TRUE(radio.Initialize(config, false));
  ASSERT_TRUE(test::Eventually([&] { return module.Commands().size() == 13; })) << "back in data mode";
  EXPECT_EQ(module.Commands(), (QList<QByteArray>{"AT+RB DisableCirronetConfig\r", "AT+RB EnableCirronetConfig\r", "\r",
                                                  "zc0\r", "wb00\r", "wlc8\r", "wn0c\r", "sp02\r", "pr0a\r", "px00\r",
                                                  "dx09\r", "ww01\r", "AT+RB DisableCirronetConfig\r"}));

  EXPECT_FALSE(radio.SetLockoutKey(256));
  EXPECT_FALSE(radio.SetLockoutKey(-1));
  EXPECT_FALSE(radio.SetParameterSp(3));
  EXPECT_EQ(module.Commands().size(), 13) << "nothing is sent for a value out of range";

  module.ClearReceived();
  radio.sendRadioPacket("hello");
  EXPECT_TRUE(module.WaitFor(Bytes({0xE9, 0x00, 7, 0x40, 0x00}) + "hello"));
  module.Send(DataFrame(0x40, 5, "world"));
  EXPECT_TRUE(test::Eventually([&] { return listener.Packets().size() == 1; }));
  EXPECT_EQ(listener.Packets().front(), "world");
}

/// A module behind a bridge on COM1 that was left at 9,600 baud: it hears only what comes at its own rate, and takes
/// the fast rate as soon as it has answered the divisor that gives it.
class SlowRadioModule : public test::FakeDevice {
 public:
  SlowRadioModule() {
    SetResponder([this](QByteArray& input) -> QByteArray {
      const qsizetype end = input.indexOf('\r');
      if (end < 0) return {};
      QByteArray line = input.left(end + 1);
      input.remove(0, end + 1);
      if (input.startsWith('\n')) input.remove(0, 1);
      const std::scoped_lock lock(m_mutex);
      if (BaudRate() != m_rate) return {};
      m_commands << line;
      if (line == "sd01\r") m_rate = kFastRate;
      return line.contains("Disable") ? QByteArray() : QByteArray("OK\r\n> ");
    });
  }
  ~SlowRadioModule() { SetResponder({}); }
  QList<QByteArray> Commands() {
    const std::scoped_lock lock(m_mutex);
    return m_commands;
  }

  static constexpr int kFastRate = 115'200;

 private:
  std::mutex m_mutex;
  int m_rate = 9600;
  QList<QByteArray> m_commands;
};

TEST(CirronetRadioModule, AModuleLeftAtTheSlowRateIsFoundOnlyWhenAskedForAndSwitchedToTheFastRateFirst) {
  const test::InstrumentLibrary library;
  const test::FastClock clock(20);
  SlowRadioModule module;
  CirronetRadio radio;
  RadioLinkConfig config;
  config.UseMorwickBridge = true;
  config.RadioChannel = 12;
  config.LockoutKey = 200;
  EXPECT_FALSE(radio.Initialize(config, false)) << "without the automatic rate only the fast rate is tried";
  EXPECT_TRUE(module.Commands().isEmpty());

  ASSERT_TRUE(radio.Initialize(config, true));
  ASSERT_TRUE(test::Eventually([&] { return module.Commands().size() == 15; })) << "back in data mode";
  EXPECT_EQ(module.Commands(),
            (QList<QByteArray>{"AT+RB DisableCirronetConfig\r", "AT+RB EnableCirronetConfig\r", "\r", "sd01\r", "m>\r",
                               "zc0\r", "wb00\r", "wlc8\r", "wn0c\r", "sp02\r", "pr0a\r", "px00\r", "dx09\r", "ww01\r",
                               "AT+RB DisableCirronetConfig\r"}));
  EXPECT_EQ(module.BaudRate(), SlowRadioModule::kFastRate);
}

/// A module behind a bridge that answers each write before the write returns, as a fast module on a busy handheld
/// may: the prompt to the switch into the configuration mode, the status frame of data mode to the switch out of it.
class InstantModule : public CirronetModule, private AbstractStream {
 public:
  InstantModule() { Restart(true); }
  bool Initialize(const RadioLinkConfig&, bool) override { return true; }
  void Close() override {}
  [[nodiscard]] bool IsStreamAlive() const override { return true; }

 protected:
  bool WriteBytes(QByteArrayView bytes) override {
    m_waiting = bytes.contains("Disable") ? Bytes({0xE9, 0x80, 0x11, 0, 0, 0, 1}) : QByteArray("> ");
    onData(*this);
    return true;
  }
  bool SetDtrLine(bool) override { return false; }
  bool SetRate(int) override { return true; }

 private:
  std::optional<QByteArray> read(std::uint32_t n) override {
    QByteArray bytes = m_waiting.left(n);
    m_waiting.remove(0, bytes.size());
    return bytes;
  }
  [[nodiscard]] std::uint32_t GetLengthInReadBuffer() const override {
    return static_cast<std::uint32_t>(m_waiting.size());
  }
  bool writeBlock(QByteArrayView bytes) override { return WriteBytes(bytes); }

  QByteArray m_waiting;
};

TEST(CirronetRadioModule, AnAnswerThatComesBeforeTheSwitchReturnsIsReadInTheNewMode) {
  InstantModule module;
  RadioListener listener;
  module.setRadioPacketConsumer(&listener);
  EXPECT_TRUE(module.SetConfigurationMode()) << "the prompt is the configuration mode's";
  listener.connects.clear();
  ASSERT_TRUE(module.ClearDTR());
  EXPECT_EQ(listener.connects.size(), 1) << "the status frame is data mode's: it tells of the partner";
}

TEST(RadioPackets, TheEnvelopeIsChecked) {
  const QByteArray packet = RadioPacket(1, 7, "abc");
  EXPECT_EQ(packet, Bytes({0x7E, 1, 7, 0, 3, 0x7E ^ 1 ^ 7 ^ 3, 'a', 'b', 'c', 0x81}));
  const std::optional<RadioPacketContents> contents = ReadRadioPacket(packet);
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->m_id, 7);
  EXPECT_EQ(contents->m_payload, "abc");

  QByteArray damaged = packet;
  damaged[5] = 0;
  EXPECT_FALSE(ReadRadioPacket(damaged)) << "a wrong check byte";
  EXPECT_FALSE(ReadRadioPacket(packet.chopped(1))) << "a length that does not fit";
}

/// The instrument at the far end of the radio: once the module is back in data mode it reports the carrier, and it
/// answers the link commands that come in radio packets with packets of its own, which it wants acknowledged.
class RadioFarEnd : private IRadioPacketConsumer {
 public:
  RadioFarEnd() { m_frames.SetConsumer(this); }

  QByteArray Respond(QByteArray& input) {
    // A bridge takes the link's keep-alive packets for itself.
    if (!m_dataMode) input.replace("\xff\xc0", "");
    while (input.startsWith("\xff\xc0")) input.remove(0, 2);
    if (!m_dataMode) {
      const qsizetype end = input.indexOf('\r');
      if (end < 0) return {};
      const QByteArray line = input.left(end + 1);
      input.remove(0, end + 1);
      if (input.startsWith('\n')) input.remove(0, 1);
      if (line.startsWith("ww")) m_configured = true;
      if (!line.contains("Disable")) return "> ";
      if (!m_configured) return {};
      // Back in data mode: the module has found its partner, unless the partner is out of reach for now.
      m_dataMode = true;
      return partnerInReach ? Bytes({0xE9, 0x80, 0x11, 0, 0, 0, 1}) : QByteArray();
    }
    m_replies.clear();
    m_frames.Receive(input);
    input.clear();
    return m_replies;
  }

  [[nodiscard]] bool InDataMode() const { return m_dataMode; }

  std::atomic<bool> partnerInReach = true;
  /// Whether the instrument answers the link commands.
  std::atomic<bool> answersTheLink = true;
  /// How the instrument answers a registration: 1 it registers the driver now, 2 it had it registered already.
  std::atomic<int> registration = 1;
  std::atomic<int> acknowledgements = 0;
  std::atomic<int> driverMessages = 0;

 private:
  void OnRadioPacket(QByteArrayView packet) override {
    const std::optional<RadioPacketContents> contents = ReadRadioPacket(packet);
    if (!contents) return;
    if (contents->m_type == 2) {
      ++acknowledgements;
      return;
    }
    SNPMsg request;
    if (!request.ReadMessage(contents->m_payload) || request.GetDataLength() == 0) return;
    if (!request.IsLinkInternal()) {
      ++driverMessages;
      return;
    }
    if (!answersTheLink) return;
    for (const QByteArray& data : LinkReplies(request.GetData(), registration, 5, {Bytes({6, 2, 1})})) {
      for (const QByteArray& frame :
           RadioDataFrames(RadioPacket(1, m_nextId++, Message(0x0B, data).Write()), m_sequence)) {
        m_replies += frame;
      }
    }
  }
  void OnRadioCarrierChange(bool) override {}
  void OnRadioCtsChange(bool) override {}
  void OnConnectPacket(QByteArrayView) override {}
  void OnDisconnectPacket(QByteArrayView) override {}

  RadioFrameReceiver m_frames;
  QByteArray m_replies;
  std::uint16_t m_sequence = 0;
  std::uint8_t m_nextId = 1;
  std::atomic<bool> m_dataMode = false;
  bool m_configured = false;
};

/// The radio module on COM1.
class RadioInstrument : public test::FakeDevice, public RadioFarEnd {
 public:
  RadioInstrument() {
    SetResponder([this](QByteArray& input) { return Respond(input); });
  }
  // The device's thread answers until the device goes, after the far end: it must let go of the far end first.
  ~RadioInstrument() override { SetResponder({}); }
};

/// The radio bridge in Bluetooth range, paired with its PIN.
class RadioBridge : public RadioFarEnd {
 public:
  static constexpr platform::BluetoothAddress kAddress = 0x00BB00CC00DD;
  static constexpr char kPin[] = "0412";

  RadioBridge() {
    m_bluetooth.SetResponder([this](QByteArray& input) { return Respond(input); });
  }
  [[nodiscard]] QStringList PinsOffered() const { return m_bluetooth.PinsOffered(); }
  void HangUp() { m_bluetooth.HangUp(); }

 private:
  test::ScriptedBluetooth m_bluetooth{kAddress, kPin};
};

/// The settings of a radio module that the link configures as a bridge's.
RadioLinkConfig BridgedRadio() {
  RadioLinkConfig config;
  config.UseMorwickBridge = true;
  return config;
}

TEST(SNPRadioLink, ConnectsWhenTheCarrierComesAndAcknowledgesWhatItIsSent) {
  const test::InstrumentLibrary library;
  RadioInstrument instrument;
  SNPRadio link;
  link.setRadioConfig(BridgedRadio());
  ManualEvent cancelA;
  ManualEvent cancelB;
  ASSERT_TRUE(link.Connect(&cancelA, &cancelB));
  EXPECT_TRUE(test::Eventually([&] { return instrument.acknowledgements == 4; })) << "each of the instrument's replies";
  link.ResetActiveConnection();
}

/// Keeps what the link announces while it connects.
struct ConnectingNotices : ConnectMessageConsumer {
  void ShowConnectingMessage(const QString& text) override {
    const std::scoped_lock lock(m_lock);
    m_shown.append(text);
  }
  void HideConnectingMessage() override {}
  void ShowConnectionError(const QString& /*text*/) override {}
  [[nodiscard]] QStringList Shown() {
    const std::scoped_lock lock(m_lock);
    return m_shown;
  }

 private:
  std::mutex m_lock;
  QStringList m_shown;
};

TEST(SNPRadioLink, TheConnectionManagerSendsTheDriversMessagesOverTheRadio) {
  const test::InstrumentLibrary library;
  RadioInstrument instrument;
  SNPComm manager;
  ConnectingNotices notices;
  manager.SetConsumers(iGetInstrument(iGetDefaultInstrumentName()), nullptr, &notices, nullptr);
  ManualEvent cancel;
  RadioConnectRequest request;
  request.m_radioPort = 0;
  request.m_useBridge = true;
  request.m_cancelA = &cancel;
  ASSERT_TRUE(manager.Connect(request));
  EXPECT_EQ(notices.Shown(), QStringList{"Connecting to the instrument by radio..."});
  ASSERT_TRUE(manager.SendData(3, 1, 2, "FI"));
  EXPECT_TRUE(test::Eventually([&] { return instrument.driverMessages == 1; }));

  RadioConnectRequest none;
  none.m_linkType = LinkType::SNP_NONE;
  EXPECT_FALSE(manager.Connect(none));
  EXPECT_FALSE(manager.SendData(3, 1, 2, "FI")) << "link type 3 has no transport";
}

TEST(SNPRadioLink, TheRadioBridgeIsReachedOverBluetooth) {
  const test::InstrumentLibrary library;
  RadioBridge bridge;
  SNPComm manager;
  ConnectingNotices notices;
  manager.SetConsumers(iGetInstrument(iGetDefaultInstrumentName()), nullptr, &notices, nullptr);
  ManualEvent cancel;
  RadioConnectRequest request;
  request.m_linkType = LinkType::SNP_RADIO_BT_SOCKET;
  request.m_useBridge = true;
  request.m_bridgeAddress = RadioBridge::kAddress;
  request.m_cancelA = &cancel;
  EXPECT_FALSE(manager.Connect(request)) << "a bridge needs its name";

  request.m_bridgeName = "Bridge";
  request.m_bridgePin = RadioBridge::kPin;
  SetTrafficLogging(true);
  const bool connected = manager.Connect(request);
  SetTrafficLogging(false);
  ASSERT_TRUE(connected);
  const QString log = QString::fromLatin1(test::ReadFile("Logs/CVTraffic.log"));
  for (const char* line : {"SNPRadio_BtSocket::Connect() [SNPRadio_BtSocket]", "SNPRadio_BtSocket - CD inactive",
                           "SNPRadio_BtSocket::Connect SUCCESS"}) {
    EXPECT_TRUE(log.contains(line)) << line;
  }
  EXPECT_EQ(notices.Shown(), QStringList{"Connecting to the instrument by radio through the bridge..."});
  EXPECT_EQ(bridge.PinsOffered(), QStringList{RadioBridge::kPin});
  ASSERT_TRUE(manager.SendData(3, 1, 2, "FI"));
  EXPECT_TRUE(test::Eventually([&] { return bridge.driverMessages == 1; }));
}

// The connection waits for the carrier in twelve passes of 2 s; a carrier that comes in the last one is used.
TEST(SNPRadioLink, TheCarrierIsAwaitedForTwentyFourSecondsToTheLastPass) {
  using namespace std::chrono_literals;
  const test::InstrumentLibrary library;
  constexpr double kSpeed = 10;
  struct Case {
    std::optional<platform::Clock::duration> carrierAfter;
    bool connects;
  };
  for (const Case& test : {Case{std::nullopt, false}, Case{23s, true}}) {
    SCOPED_TRACE(test.carrierAfter.value_or(0ms).count());
    RadioInstrument instrument;
    instrument.partnerInReach = false;
    // The module's carrier-detect line shows the partner out of reach.
    instrument.SetModemLines({.carrierDetect = false, .clearToSend = true});
    SNPRadio link;
    link.setRadioConfig(BridgedRadio());
    ManualEvent cancelA;
    ManualEvent cancelB;

    platform::Clock::SetSpeed(kSpeed);
    std::optional<platform::Stopwatch> waiting;
    // Beside it the time the process ran, which a loaded machine's stall, counted ten times over on the program's
    // clock, leaves out.
    std::optional<test::ProcessStopwatch> running;
    std::jthread partner([&](const std::stop_token& stop) {
      // The passes begin once the module is back in data mode.
      while (!instrument.InDataMode()) {
        if (stop.stop_requested()) return;
        platform::Clock::Sleep(1ms);
      }
      waiting.emplace();
      running.emplace();
      if (!test.carrierAfter) return;
      while (waiting->Elapsed() < *test.carrierAfter && !stop.stop_requested()) platform::Clock::Sleep(1ms);
      instrument.SetModemLines({.carrierDetect = true, .clearToSend = true});
    });
    const bool connected = link.Connect(&cancelA, &cancelB);
    partner.request_stop();
    partner.join();
    platform::Clock::SetSpeed(1);

    ASSERT_TRUE(waiting) << "the module was started";
    EXPECT_EQ(connected, test.connects);
    if (!test.connects) {
      EXPECT_GE(waiting->Elapsed(), 24s) << "twelve passes of 2 s";
      // The passes wait on the program's clock, which the test speeds up.
      EXPECT_LT(running->Elapsed(), std::chrono::duration_cast<std::chrono::milliseconds>(36s / kSpeed))
          << "twelve passes of 2 s";
    }
    if (connected) link.ResetActiveConnection();
  }
}

/// The Marlin driver as it runs, watching for its instrument on the link type it is set to once it is initialised.
class RadioMarlin : public CCvMarlin {
 public:
  using CCvMarlin::CCvMarlin;
  ~RadioMarlin() override { (void)SafeShutdown(); }
  bool ApplyConnectionSettings() override { return true; }
};

/// A Marlin's radio type, and the serial port on which its controller's radio is then looked for.
struct RadioPortCase {
  int radioType;
  int usedPort;
  int unusedPort;

  friend void PrintTo(const RadioPortCase& test, std::ostream* out) { *out << "radio type " << test.radioType; }
};

class MarlinOverRadio : public testing::TestWithParam<RadioPortCase> {};

// The radio type says whether the controller's radio is on the port that the settings name: without it the radio is
// looked for on the second serial port.
TEST_P(MarlinOverRadio, TheRadioIsOnItsStoredPortOnlyWithTheRadioTypeThatUsesIt) {
  constexpr int kStoredPort = 4;  // COM5
  const RadioPortCase& test = GetParam();
  const test::FastClock clock(10);
  const test::InstrumentLibrary library;
  const test::TestDriver driver(brand::kMarlin, MakeDriver<RadioMarlin>);
  test::FakeDevice used(test.usedPort);
  test::FakeDevice unused(test.unusedPort);
  const test::WiredInstrument wire(
      brand::kMarlin, aspect::kMarlinModel,
      {"LinkType=1", Format("RadioType=%d", test.radioType), Format("RadioPortNumber=%d", kStoredPort)});
  auto& marlin = dynamic_cast<CCvMarlin&>(*iGetInstrument(test::WiredInstrument::kName));
  (void)marlin.Initialize();
  // The controller's radio is switched to its configuration mode by the data-terminal-ready line.
  EXPECT_TRUE(test::Eventually([&] { return !used.DataTerminalReadySettings().empty(); }));
  EXPECT_TRUE(unused.DataTerminalReadySettings().empty());
  (void)marlin.SafeShutdown();
}

INSTANTIATE_TEST_SUITE_P(RadioTypes, MarlinOverRadio, testing::Values(RadioPortCase{0, 2, 5}, RadioPortCase{1, 5, 2}));

struct LinkNews : SNPHousekeepingEventConsumer {
  void OnLyraDisconnected() override { ++disconnected; }
  void OnLyraTempDisconnected() override { ++temporarilyDisconnected; }
  void OnLyraReconnected(int code) override { reconnected = code; }
  std::atomic<int> disconnected = 0;
  std::atomic<int> reconnected = 0;
  std::atomic<int> temporarilyDisconnected = 0;
};

// A start-up that fails makes the next one of the same transport try the slow rate too. The radio bridge and the
// serial radio are different modules: two failed start-ups of the bridge leave the serial radio's first failure to
// turn that search on, so that a serial module left at 9,600 baud is found on the next attempt.
TEST(SNPRadioLink, EachTransportSearchesTheRatesOfItsOwnModule) {
  const test::InstrumentLibrary library;
  const test::FastClock clock(20);
  ManualEvent cancel;
  cancel.set();  // what follows a start-up is not wanted here

  SNPRadio_BtSocket bridgeLink;
  bridgeLink.setRadioConfig(BridgedRadio());
  EXPECT_FALSE(bridgeLink.Connect(&cancel, nullptr)) << "no bridge in reach";
  EXPECT_FALSE(bridgeLink.Connect(&cancel, nullptr));

  SlowRadioModule module;
  SNPRadio serialLink;
  RadioLinkConfig config = BridgedRadio();
  config.RadioChannel = 12;
  config.LockoutKey = 200;
  serialLink.setRadioConfig(config);
  EXPECT_FALSE(serialLink.Connect(&cancel, nullptr));
  EXPECT_TRUE(module.Commands().isEmpty()) << "a first start-up tries the fast rate only";
  EXPECT_FALSE(serialLink.Connect(&cancel, nullptr)) << "cancelled once the module is started";
  EXPECT_TRUE(module.Commands().contains("sd01\r")) << "the slow rate was tried, and the module set to the fast one";
}

/// A radio link whose module reports the carrier on its carrier-detect line, and what the link tells its driver.
struct RadioOnItsLines {
  RadioOnItsLines() {
    instrument.SetModemLines({.carrierDetect = true, .clearToSend = true});
    link.SetHousekeepingConsumer(&news);
    link.setRadioConfig(BridgedRadio());
  }
  [[nodiscard]] bool Connect() { return link.Connect(&cancelA, &cancelB); }

  const test::InstrumentLibrary library;
  RadioInstrument instrument;
  LinkNews news;
  SNPRadio link;
  ManualEvent cancelA;
  ManualEvent cancelB;
};

TEST(SNPRadioLink, ALostCarrierIsATemporaryLossAndAClearToSendLineThatStaysLowEndsTheLink) {
  RadioOnItsLines radio;
  RadioInstrument& instrument = radio.instrument;
  const LinkNews& news = radio.news;
  ASSERT_TRUE(radio.Connect());

  instrument.SetModemLines({.carrierDetect = false, .clearToSend = true});
  EXPECT_TRUE(test::Eventually([&] { return news.temporarilyDisconnected == 1; }));
  EXPECT_EQ(news.disconnected, 0) << "the carrier may come back";

  instrument.SetModemLines({.carrierDetect = false, .clearToSend = false});
  EXPECT_TRUE(test::Eventually([&] { return news.disconnected == 1; }));
}

// A robotic on the radio, through the connection manager as a driver connects it.
struct RadioThroughTheManager {
  RadioThroughTheManager() {
    instrument.SetModemLines({.carrierDetect = true, .clearToSend = true});
    manager.SetConsumers(iGetInstrument(iGetDefaultInstrumentName()), nullptr, nullptr, &news);
    request.m_radioPort = 0;
    request.m_useBridge = true;
    request.m_cancelA = &cancel;
  }
  [[nodiscard]] bool Connect() { return manager.Connect(request); }
  /// The link's loss is told once: nothing more comes after the first report.
  [[nodiscard]] bool ToldOnce() const {
    if (!test::Eventually([&] { return news.disconnected >= 1; })) return false;
    std::this_thread::sleep_for(kAfterTheReport);
    return news.disconnected == 1;
  }

  static constexpr auto kAfterTheReport = std::chrono::milliseconds(300);
  const test::InstrumentLibrary library;
  RadioInstrument instrument;
  LinkNews news;
  SNPComm manager;
  ManualEvent cancel;
  RadioConnectRequest request;
};

// The radio module's cable pulled, or its adapter taken out, while the link runs, and the bridge gone out of reach: the
// module can no longer tell of its carrier, and the link is reported lost at once, and once.
TEST(SNPRadioLink, AModuleWhoseStreamGoesEndsTheLink) {
  {
    SCOPED_TRACE("radio on a serial port");
    RadioThroughTheManager radio;
    ASSERT_TRUE(radio.Connect());
    radio.instrument.Unplug();
    EXPECT_TRUE(radio.ToldOnce()) << radio.news.disconnected;
    EXPECT_EQ(radio.news.temporarilyDisconnected, 0);
  }
  {
    SCOPED_TRACE("while the carrier is awaited");
    RadioThroughTheManager radio;
    radio.instrument.partnerInReach = false;
    radio.instrument.SetModemLines({.carrierDetect = false, .clearToSend = true});
    std::atomic<bool> done = false;
    std::thread connecting([&] {
      EXPECT_FALSE(radio.Connect());
      done = true;
    });
    ASSERT_TRUE(test::Eventually([&] { return radio.instrument.InDataMode(); }));
    const test::ProcessStopwatch pulled;
    radio.instrument.Unplug();
    EXPECT_TRUE(test::Eventually([&] { return done.load(); }));
    // A pass of the wait for the carrier takes 2 s: the wait ends in the pass, not after all twelve.
    EXPECT_LT(pulled.Elapsed(), std::chrono::milliseconds(1500));
    connecting.join();
  }
  {
    SCOPED_TRACE("while the module is configured");
    RadioThroughTheManager radio;
    radio.instrument.UnplugAfter("wb00\r");
    const test::ProcessStopwatch started;
    EXPECT_FALSE(radio.Connect());
    // Each command of the configuration waits 2 s for its prompt.
    EXPECT_LT(started.Elapsed(), std::chrono::milliseconds(1500));
  }
  {
    SCOPED_TRACE("radio bridge");
    const test::InstrumentLibrary library;
    RadioBridge bridge;
    LinkNews news;
    SNPComm manager;
    manager.SetConsumers(iGetInstrument(iGetDefaultInstrumentName()), nullptr, nullptr, &news);
    ManualEvent cancel;
    RadioConnectRequest request;
    request.m_linkType = LinkType::SNP_RADIO_BT_SOCKET;
    request.m_useBridge = true;
    request.m_bridgeName = "Bridge";
    request.m_bridgeAddress = RadioBridge::kAddress;
    request.m_bridgePin = RadioBridge::kPin;
    request.m_cancelA = &cancel;
    ASSERT_TRUE(manager.Connect(request));
    bridge.HangUp();
    EXPECT_TRUE(test::Eventually([&] { return news.disconnected >= 1; }));
    std::this_thread::sleep_for(RadioThroughTheManager::kAfterTheReport);
    EXPECT_EQ(news.disconnected, 1) << "told once";
  }
}

// Shutting the links down is no lost link, though the module, turned off, drops its carrier and clear-to-send lines.
TEST(SNPRadioLink, AShutdownOfAConnectedRadioIsNotALostLink) {
  using namespace std::chrono_literals;
  for (const bool linesFall : {false, true}) {
    SCOPED_TRACE(linesFall ? "the module's lines fall as it is turned off" : "the lines stay");
    RadioThroughTheManager radio;
    ASSERT_TRUE(radio.Connect());
    std::thread shutdown([&] { radio.manager.DeleteAll(); });
    if (linesFall) {
      // The module is held off for a second.
      std::this_thread::sleep_for(200ms);
      radio.instrument.SetModemLines({.carrierDetect = false, .clearToSend = false});
    }
    shutdown.join();
    std::this_thread::sleep_for(RadioThroughTheManager::kAfterTheReport);
    EXPECT_EQ(radio.news.disconnected, 0);
    EXPECT_EQ(radio.news.temporarilyDisconnected, 0);
  }
}

// The carrier comes back and the driver registers again: an instrument that still knew it goes on with the link,
// one that had forgotten it ends the link, which has to start again.
TEST(SNPRadioLink, ACarrierThatComesBackRegistersTheDriverAgain) {
  for (const int registration : {2, 1}) {
    SCOPED_TRACE(registration);
    RadioOnItsLines radio;
    RadioInstrument& instrument = radio.instrument;
    const LinkNews& news = radio.news;
    ASSERT_TRUE(radio.Connect());

    instrument.registration = registration;
    instrument.SetModemLines({.carrierDetect = false, .clearToSend = true});
    ASSERT_TRUE(test::Eventually([&] { return news.temporarilyDisconnected == 1; }));
    instrument.SetModemLines({.carrierDetect = true, .clearToSend = true});
    if (registration == 2) {
      EXPECT_TRUE(test::Eventually([&] { return news.reconnected == 8; }));
      EXPECT_EQ(news.disconnected, 0);
    } else {
      EXPECT_TRUE(test::Eventually([&] { return news.disconnected == 1; }));
      EXPECT_EQ(news.reconnected, 0);
    }
    radio.link.ResetActiveConnection();
  }
}

// The carrier comes back and the driver registers again, three times 4 s at most; the module's cable pulled meanwhile
// ends the registration, and the link, at once.
TEST(SNPRadioLink, ARegistrationAfterTheCarrierCameBackEndsWhenTheModulesCableIsPulled) {
  using namespace std::chrono_literals;
  RadioOnItsLines radio;
  RadioInstrument& instrument = radio.instrument;
  const LinkNews& news = radio.news;
  ASSERT_TRUE(radio.Connect());
  instrument.answersTheLink = false;
  instrument.SetModemLines({.carrierDetect = false, .clearToSend = true});
  ASSERT_TRUE(test::Eventually([&] { return news.temporarilyDisconnected == 1; }));
  instrument.SetModemLines({.carrierDetect = true, .clearToSend = true});
  std::this_thread::sleep_for(300ms);

  const test::ProcessStopwatch pulled;
  instrument.Unplug();
  ASSERT_TRUE(test::Eventually([&] { return news.disconnected >= 1; }));
  EXPECT_LT(pulled.Elapsed(), 1s);
  std::this_thread::sleep_for(RadioThroughTheManager::kAfterTheReport);
  EXPECT_EQ(news.disconnected, 1) << "told once";
}

}  // namespace
}  // namespace instruments
