#pragma once

#include <functional>
#include <optional>

#include <QCoreApplication>

#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/messages.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"
#include "support/instruments/instrument_kit.h"
#include "support/test_kit.h"

// The Marlin driver with the packet link replaced by the test, and the instrument that it speaks to.
namespace instruments::marlin_fakes {

using namespace std::chrono_literals;
using State = MarlinConnectionState;

constexpr std::uint16_t kResponseKind = 2 << 14;
constexpr std::uint16_t kEventKind = 3 << 14;

/// An FI message as the instrument sends it: the header, then the payload.
inline FIMessage Incoming(std::uint16_t header, const QByteArray& payload) {
  FIMessage message;
  ByteWriter bytes;
  bytes.Write<std::uint16_t>(header);
  bytes.WriteBytes(payload);
  message.SetBytes(bytes.Bytes());
  return message;
}

inline FIMessage Response(std::uint16_t function, std::uint8_t status) {
  return Incoming(function | kResponseKind, QByteArray(1, static_cast<char>(status)));
}

/// A Marlin whose requests go to the test instead of the packet link.
class FakeMarlin : public CCvMarlin {
 public:
  using CCvMarlin::CCvMarlin;
  using CCvMarlin::SetCapabilities;
  using CCvMarlin::SetConnectionState;
  using CCvMarlin::StartWaitingForConnection;
  // The display thread must not reach this object's requests once its members are gone.
  ~FakeMarlin() override { (void)SafeShutdown(); }
  // Most tests set the connection state by hand, which the watching for the instrument would change: it starts only
  // with Initialize.
  bool ApplyConnectionSettings() override { return true; }

  [[nodiscard]] std::optional<RoboticDataRecord> WaitForNewData(
      std::optional<std::chrono::milliseconds> timeout) override {
    ++m_dataWaits;
    return CCvMarlin::WaitForNewData(timeout);
  }
  /// How many waits for a new data record have begun.
  std::atomic<int> m_dataWaits = 0;
  /// How long a shot waits for each data record, where the test sets it; else as long as the driver waits.
  std::optional<std::chrono::milliseconds> m_shotDataTimeout;

  /// Given each request as it is written; it may answer at once with OnFIResponse.
  std::function<void(FakeMarlin&, const FIMessage&)> m_instrument;
  std::vector<std::uint16_t> m_sent;
  std::vector<QByteArray> m_payloads;

  void ClearSent() {
    const std::scoped_lock lock(m_mutex);
    m_sent.clear();
    m_payloads.clear();
  }

  /// What went out, for the tests in which the display thread sends too.
  std::vector<std::pair<std::uint16_t, QByteArray>> Sent() {
    const std::scoped_lock lock(m_mutex);
    std::vector<std::pair<std::uint16_t, QByteArray>> sent;
    for (std::size_t i = 0; i < m_sent.size(); ++i) sent.emplace_back(m_sent[i], m_payloads[i]);
    return sent;
  }

 protected:
  bool SendDataEx(std::uint8_t /*destination*/, std::uint8_t /*source*/, FIMessage& message, bool /*replyExpected*/,
                  int /*priority*/) override {
    const std::scoped_lock lock(m_mutex);
    m_sent.push_back(message.GetIdentifier());
    m_payloads.push_back(message.GetPayload().toByteArray());
    if (m_instrument) m_instrument(*this, message);
    return true;
  }
  [[nodiscard]] std::chrono::milliseconds DataTimeout() const override {
    return m_shotDataTimeout.value_or(CCvMarlin::DataTimeout());
  }
  void HoldLostSoundFor(std::chrono::milliseconds time) override {
    CCvMarlin::HoldLostSoundFor(time);
    ++m_lostSoundHolds;
  }
  /// No port is opened: a layer starts when the test says so.
  bool ConnectLinkLayer(LinkLayer layer) override {
    const std::scoped_lock lock(m_mutex);
    m_layers.push_back(layer);
    return layer == m_startingLayer;
  }

 public:
  std::atomic<LinkLayer> m_startingLayer = static_cast<LinkLayer>(0);
  /// Whether a running measurement has taken the distance against which it checks that the target stands still.
  [[nodiscard]] bool HasReferenceDistance() const { return IsSet(m_referenceDistance.load()); }
  /// How often a shot has held the lost-prism sound back while the instrument locks on.
  std::atomic<int> m_lostSoundHolds = 0;
  /// The layers whose transport the driver started, in order.
  std::vector<LinkLayer> Layers() {
    const std::scoped_lock lock(m_mutex);
    return m_layers;
  }

 private:
  std::vector<LinkLayer> m_layers;

 public:
 private:
  std::mutex m_mutex;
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

/// The compact data event with the given state bytes; angles, tilts and distances as given.
struct CompactEvent {
  std::uint8_t m_packed = 0;
  std::uint8_t m_state = IMSTATE_IDLE;
  std::uint8_t m_requestStatus = TS_OK;
  std::uint8_t m_measurementMode = MM_SINGLE;
  std::uint8_t m_workingMode = 2;
  std::uint8_t m_targetMode = 2;
  std::uint8_t m_externalPower = 0;
  std::uint8_t m_battery = 80;
  std::uint8_t m_flags = 0;
  std::array<std::uint32_t, 4> m_angles{};
  /// In centesimal seconds.
  std::array<std::int16_t, 4> m_tilts{0, -1, -2, -3};
  std::uint32_t m_slope = 0;

  [[nodiscard]] FIMessage Message() const {
    ByteWriter out;
    for (const std::uint8_t byte : {m_packed, m_state, m_requestStatus, m_measurementMode, m_workingMode, m_targetMode,
                                    std::uint8_t{0}, m_externalPower, m_battery, m_flags}) {
      out.Write<std::uint8_t>(byte);
    }
    for (const std::uint32_t angle : m_angles) out.Write<std::uint32_t>(angle);
    for (const std::int16_t tilt : m_tilts) out.Write<std::int16_t>(tilt);
    out.Write<std::uint32_t>(m_slope);
    out.Write<std::uint16_t>(0);
    out.Write<std::int16_t>(-55);
    return Incoming(EV_SECOND_DATA | kEventKind, out.Bytes());
  }
};

class MarlinLinkTest : public testing::Test {
 protected:
  MarlinLinkTest() : m_wire(brand::kMarlin, aspect::kMarlinModel) {}

  FakeMarlin& Driver() const { return dynamic_cast<FakeMarlin&>(*iGetInstrument(test::WiredInstrument::kName)); }

  std::vector<int> Messages() {
    QCoreApplication::processEvents();
    return std::exchange(m_listener.codes, {});
  }

  /// Answers every request with the given status.
  void AnswerWith(std::uint8_t status) const {
    Driver().m_instrument = [status](FakeMarlin& driver, const FIMessage& request) {
      driver.OnFIResponse(Response(request.GetIdentifier(), status));
    };
  }

  const test::FastClock m_clock{50};

 private:
  test::InstrumentLibrary m_library;
  test::TestDriver m_driver{brand::kMarlin, MakeDriver<FakeMarlin>};
  Listener m_listener;
  InstrumentEventClaim m_claim{m_listener.GetHandle()};
  test::WiredInstrument m_wire;
};

/// What the instrument says of itself when the driver connects.
struct InstrumentRecords {
  int m_interfaceVersion = 1;
  int m_minorVersion = 0;
  std::uint32_t m_capabilityFlags = 0x4 | 0x8;
  std::uint32_t m_wordA = 0x1;
  std::uint32_t m_wordB = 0;
  /// The word after the interface version that names the instrument's family.
  std::uint32_t m_familyWord = 0x1;
  QByteArray m_maker = "Marlin";
  /// A request that the instrument refuses, as one busy with itself does.
  std::uint16_t m_refused = 0;
  /// The service-time reply: status, year, month, day and the hours left; the next service on 30 June 2027.
  QByteArray m_serviceTime{"\x00\xEB\x07\x06\x1E\x10\x00\x00\x00", 9};
};

inline QByteArray CapabilityReply(const InstrumentRecords& records) {
  ByteWriter out;
  out.Write<std::uint8_t>(TS_OK);
  for (int flag = 0; flag < 11; ++flag) out.Write<std::uint8_t>(1);
  out.Write<std::uint16_t>(0);
  out.Write<std::uint32_t>(27960);
  for (int byte = 0; byte < 24; ++byte) out.Write<std::uint8_t>(0);
  out.Write<std::uint32_t>(0);
  out.Write<std::uint16_t>(0);
  out.Write<std::uint32_t>(records.m_wordA);
  out.Write<std::uint32_t>(records.m_wordB);
  for (const std::uint8_t byte : {0, 0, 0x2}) out.Write<std::uint8_t>(byte);
  out.Write<std::uint32_t>(records.m_capabilityFlags);
  for (int word = 0; word < 3; ++word) out.Write<std::uint32_t>(0);
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(records.m_interfaceVersion));
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(records.m_minorVersion));
  out.Write<std::uint32_t>(records.m_familyWord);
  out.Write<std::uint8_t>(0);
  out.Write<std::uint32_t>(0);
  out.Write<std::uint32_t>(0);
  return out.Bytes();
}

inline QByteArray ConfigurationReply(const InstrumentRecords& records) {
  ByteWriter out;
  out.Write<std::uint8_t>(TS_OK);
  out.Write<std::uint16_t>(0);
  out.Write<std::uint32_t>(0);
  out.Write<std::uint32_t>(0);
  for (const QByteArray& text : {records.m_maker, QByteArray("Model"), QByteArray("Rover"), QByteArray()}) {
    out.WriteBytes(text.leftJustified(30, '\0'));
  }
  for (int word = 0; word < 2 + 15 * 2 + 11; ++word) out.Write<std::uint32_t>(0);
  return out.Bytes();
}

/// Answers as an instrument does while the driver connects, and every other request with TS_OK.
inline void AnswerAsInstrument(FakeMarlin& driver, const InstrumentRecords& records = {}) {
  driver.m_instrument = [records](FakeMarlin& marlin, const FIMessage& request) {
    const std::uint16_t function = request.GetIdentifier();
    if (function == F_GET_CAPABILITIES) {
      marlin.OnFIResponse(Incoming(function | kResponseKind, CapabilityReply(records)));
    } else if (function == F_GET_CONFIGURATION) {
      marlin.OnFIResponse(Incoming(function | kResponseKind, ConfigurationReply(records)));
    } else if (function == records.m_refused) {
      marlin.OnFIResponse(Response(function, TS_NOT_ALLOWED));
    } else if (function == F_GET_SERVICE_TIME) {
      marlin.OnFIResponse(Incoming(function | kResponseKind, records.m_serviceTime));
    } else {
      marlin.OnFIResponse(Response(function, TS_OK));
    }
  };
}

/// The instrument's event as the packet link hands it over.
inline SNPMsg LinkMessage(const FIMessage& message, std::uint8_t addressee = FakeMarlin::kDriverAddress) {
  SNPMsg link;
  link.SetAddressee(addressee);
  link.SetData(message.GetData());
  return link;
}

inline const FIMessage kInstrumentReady = Incoming(EV_INSTRUMENT_READY | kEventKind, {});

/// Watches for the instrument until the cable's transport starts, and connects when it speaks.
inline void ConnectByCable(FakeMarlin& driver, const InstrumentRecords& records = {},
                           State connected = State::CVM_CON_SERIAL_CONNECTED) {
  AnswerAsInstrument(driver, records);
  driver.m_startingLayer = FakeMarlin::LinkLayer::Serial;
  (void)driver.Initialize();
  ASSERT_TRUE(test::Eventually([&] { return driver.GetConnectionState() == State::CVM_CON_SERIAL_CONNECTING; }));
  driver.OnSNPMessage(LinkMessage(kInstrumentReady));
  ASSERT_TRUE(test::Eventually([&] { return driver.GetConnectionState() == connected; }));
}

/// Connects over radio, the link type set, and hands the driver the instrument's first record.
inline void ConnectByRadio(FakeMarlin& driver, const InstrumentRecords& records = {}) {
  MarlinSettings settings = driver.Settings();
  settings.m_link.m_iLinkType = static_cast<int>(MarlinLinkType::Radio);
  driver.StoreSettings(settings);
  AnswerAsInstrument(driver, records);
  driver.m_startingLayer = FakeMarlin::LinkLayer::Radio;
  ASSERT_TRUE(driver.Initialize());
  ASSERT_TRUE(test::Eventually([&] { return driver.GetConnectionState() == State::CVM_CON_RADIO_CONNECTING; }));
  driver.OnSNPMessage(LinkMessage(kInstrumentReady));
  ASSERT_TRUE(test::Eventually([&] { return driver.GetConnectionState() == State::CVM_CON_RADIO_CONNECTED; }));
  driver.OnFIEvent(CompactEvent{}.Message());
}

}  // namespace instruments::marlin_fakes
