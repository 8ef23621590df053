#include <cmath>
#include <numbers>
#include <optional>

#include "instruments/drivers/robotic/packet_link_server.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/instruments.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/qseries_instrument.h"
#include "support/instruments/scripted_bluetooth.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using State = QSeriesConnectionState;

/// A Q-Series on the first serial port, reached through the program's own packet-link server.
class QSeriesCableTest : public testing::Test {
 protected:
  QSeriesCableTest() {
    // A cable that carries the instrument's carrier-detect line.
    m_wire.SetModemLines({.carrierDetect = true, .clearToSend = true});
  }
  ~QSeriesCableTest() override { (void)Driver().SafeShutdown(); }

  CMorwickQx& Driver() const { return dynamic_cast<CMorwickQx&>(*iGetInstrument(test::WiredInstrument::kName)); }
  [[nodiscard]] bool BecomesConnected() const {
    return test::Eventually([this] { return Driver().IsConnected(); });
  }
  /// How long, on the program's clock, until the instrument reports its connection lost, leaving out any time that the
  /// process stood still, which only makes a silence run out sooner.
  [[nodiscard]] std::optional<Clock::duration> TimeUntilLost() const {
    const test::ProgramStopwatch watching;
    const auto lost = [this] { return !Driver().IsConnected() && iGetLastError(m_wire) == InstError::PortNotOpen; };
    if (!test::Eventually(lost)) return {};
    return watching.ElapsedRunning();
  }

  /// Connecting and falling silent take seconds on the program's clock, so it runs fast.
  std::optional<test::FastClock> m_clock{std::in_place, 20};
  test::WiredInstrument m_wire{brand::kMorwickQx};
  test::qseries::QSeriesInstrument m_instrument{m_wire};
};

TEST_F(QSeriesCableTest, TheInstrumentIsFoundOnTheCableRegisteredAndMeasures) {
  ASSERT_TRUE(BecomesConnected());
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_SERIAL_CONNECTED);
  EXPECT_EQ(iGetLastError(m_wire), InstError::None);
  const std::vector<std::uint16_t> requests = m_instrument.Requests();
  ASSERT_GE(requests.size(), 4u);
  EXPECT_EQ(std::vector(requests.begin(), requests.begin() + 4),
            (std::vector<std::uint16_t>{F_STOP, F_GET_CAPABILITIES, F_GET_CONFIGURATION, F_SET_DATA_EVENT_RATE}));

  m_instrument.horizontal = 1'500'000;  // 135 degrees
  m_instrument.slope = 12'345'678;
  // A shot waits a second for each data record, which comes every 20 ms; on the fast clock that second is 50 ms, less
  // than a loaded machine may hold a record back, so the shot is taken in real time as in the field.
  m_clock.reset();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(m_wire, shot));
  EXPECT_EQ(m_instrument.CountOf(F_START_MEASURE), 1);
  EXPECT_NEAR(shot.m_horizontalAngle, 0.75 * std::numbers::pi, 1e-9);
  EXPECT_NEAR(shot.m_zenithAngle, std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(shot.m_slopeDistance, 123.45678, 1e-9);
}

TEST_F(QSeriesCableTest, WhatTheLinkCarriesForAnotherDriverIsLeftAlone) {
  ASSERT_TRUE(BecomesConnected());
  const auto heldHorizontal = [this] { return Driver().GetLatestDataRecord().m_horizontalAngle; };
  ASSERT_TRUE(test::Eventually([&] { return std::abs(heldHorizontal() - std::numbers::pi / 4) < 1e-9; }));

  // Turned while what it says is for another driver on the link.
  m_instrument.dataAddressee = 3;
  m_instrument.horizontal = 1'500'000;  // 135 degrees
  const int sent = m_instrument.dataEventsSent;
  ASSERT_TRUE(test::Eventually([&] { return m_instrument.dataEventsSent >= sent + 10; }));
  EXPECT_NEAR(heldHorizontal(), std::numbers::pi / 4, 1e-9) << "a record for another driver was taken";
  EXPECT_TRUE(Driver().IsConnected());

  m_instrument.dataAddressee = test::qseries::kDriverFI;
  EXPECT_TRUE(test::Eventually([&] { return std::abs(heldHorizontal() - 0.75 * std::numbers::pi) < 1e-9; }));
}

TEST_F(QSeriesCableTest, ACarrierThatDropsIsALostLinkAtOnce) {
  ASSERT_TRUE(BecomesConnected());
  m_wire.SetModemLines({.carrierDetect = false, .clearToSend = true});
  const std::optional<Clock::duration> lost = TimeUntilLost();
  ASSERT_TRUE(lost) << "still connected";
  EXPECT_LT(*lost, 1s) << "seen from the line, long before the instrument's silence would tell";
}

TEST_F(QSeriesCableTest, AnInstrumentThatFallsSilentIsALostLinkOnceItHasSaidNothingForTenSeconds) {
  ASSERT_TRUE(BecomesConnected());
  m_instrument.FallSilent();
  const std::optional<Clock::duration> lost = TimeUntilLost();
  ASSERT_TRUE(lost) << "still connected";
  EXPECT_LE(*lost, PacketLinkServer::kSilenceLimit + 1s);
}

/// A Q-Series on its USB cable, found on the bus by the program's own packet-link server. The first serial port is the
/// wired instrument's, with nothing answering on it.
class QSeriesUsbTest : public testing::Test {
 protected:
  static constexpr char kCable[] = "/dev/bus/usb/002/007";

  ~QSeriesUsbTest() override { (void)Driver().SafeShutdown(); }

  CMorwickQx& Driver() const { return dynamic_cast<CMorwickQx&>(*iGetInstrument(test::WiredInstrument::kName)); }

  std::optional<test::FastClock> m_clock{std::in_place, 20};
  test::ScriptedUsbHost m_bus;
  test::WiredInstrument m_wire{brand::kMorwickQx};
  std::optional<test::qseries::QSeriesInstrument> m_instrument{std::in_place, m_bus, kCable};
};

TEST_F(QSeriesUsbTest, TheInstrumentOnItsUsbCableIsFoundMeasuresAndIsLostWhenTheCableIsPulled) {
  ASSERT_TRUE(test::Eventually([this] { return Driver().IsConnected(); }));
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_USB_CONNECTED);
  EXPECT_EQ(Driver().ActiveNode(), (NodeDescriptor{kCable, LL_USB}));
  EXPECT_EQ(Driver().GetConnectionStatus(), "Connected to Site 7 by cable");
  EXPECT_EQ(iGetLastError(m_wire), InstError::None);
  EXPECT_TRUE(m_wire.Received().isEmpty()) << "nothing was sent down the serial port";

  m_instrument->horizontal = 3'000'000;  // 270 degrees
  m_instrument->slope = 4'321'000;
  // In real time, as the cable test's shot.
  m_clock.reset();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(m_wire, shot));
  m_clock.emplace(20);
  EXPECT_NEAR(shot.m_horizontalAngle, 1.5 * std::numbers::pi, 1e-9);
  EXPECT_NEAR(shot.m_slopeDistance, 43.21, 1e-9);

  m_instrument.reset();
  EXPECT_TRUE(
      test::Eventually([this] { return !Driver().IsConnected() && iGetLastError(m_wire) == InstError::PortNotOpen; }));
  EXPECT_TRUE(test::Eventually([this] { return Driver().GetConnectionState() == State::MQX_CON_WAITING; }))
      << "watching the cable again";
}

/// A Q-Series reached by Bluetooth, which takes a connection only once paired with its PIN. The program's server finds
/// it as the robotic instrument that the surveyor chose, with the PIN given with it. The traffic log is on.
class QSeriesBluetoothTest : public testing::Test {
 protected:
  static constexpr platform::BluetoothAddress kAddress = 0x00A1B2C3D4E5;
  static constexpr char kPin[] = "Quartz#8642";

  QSeriesBluetoothTest() { SetTrafficLogging(true); }
  ~QSeriesBluetoothTest() override {
    (void)Driver().SafeShutdown();
    iSetMarlinBluetoothAddress({}, {});
    SetTrafficLogging(false);
  }

  CMorwickQx& Driver() const { return dynamic_cast<CMorwickQx&>(*iGetInstrument(test::WiredInstrument::kName)); }

  std::optional<test::FastClock> m_clock{std::in_place, 20};
  test::ScriptedBluetooth m_radio{kAddress, kPin};
  test::WiredInstrument m_wire{brand::kMorwickQx, 0, {"LinkType=2"}};
  test::qseries::QSeriesInstrument m_instrument{m_radio};
};

TEST_F(QSeriesBluetoothTest, TheInstrumentIsPairedWithThePinGivenWithItAndMeasures) {
  iSetMarlinBluetoothAddress("Rover (00A1B2C3D4E5)", kPin);
  ASSERT_TRUE(test::Eventually([this] { return Driver().IsConnected(); }));
  EXPECT_EQ(Driver().GetConnectionState(), State::MQX_CON_BLUETOOTH_CONNECTED);
  EXPECT_EQ(m_radio.PinsOffered().value(0), kPin);

  m_instrument.horizontal = 2'000'000;  // 180 degrees
  m_clock.reset();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(m_wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, std::numbers::pi, 1e-9);
  EXPECT_NEAR(shot.m_slopeDistance, 50, 1e-9);

  // The PIN is a secret: no trace holds it.
  SetTrafficLogging(false);
  const QByteArray log = test::ReadFile("Logs/CVTraffic.log");
  EXPECT_TRUE(log.contains("00A1B2C3D4E5")) << "the traces were written";
  EXPECT_FALSE(log.contains(kPin));
}

TEST_F(QSeriesBluetoothTest, AWrongPinConnectsNothingAndIsNeverWritten) {
  constexpr char kWrongPin[] = "Quartz#1357";
  iSetMarlinBluetoothAddress("Rover (00A1B2C3D4E5)", kWrongPin);
  ASSERT_TRUE(test::Eventually([this] { return m_radio.PinsOffered().size() >= 2; })) << "tried again";
  EXPECT_FALSE(Driver().IsConnected());
  EXPECT_EQ(iGetLastError(m_wire), InstError::PortNotOpen);
  SetTrafficLogging(false);
  const QByteArray log = test::ReadFile("Logs/CVTraffic.log");
  EXPECT_TRUE(log.contains("refused the pairing"));
  EXPECT_FALSE(log.contains(kWrongPin));
}

}  // namespace
}  // namespace instruments
