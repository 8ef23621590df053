/*
 * Exercises the link between a receiver driver and its serial or Bluetooth port: opening and
 * closing, parity, automatic detection of the line, exchange of commands, and retries after
 * failure. A WiredReceiver goes through the library's port, with a FakeDevice at the other end
 * giving scripted replies and a Surveyor answering the message boxes expected of it. The last
 * group leaves the library out and drives the port class directly, through FlakyPort where
 * failures are wanted. Expected messages are announced before the call that raises them.
 */
#include "framework/comm/com_provider.h"
#include "platform/ports/port_table.h"
#include "rtk/ports/bluetooth_or_serial_port.h"
#include "support/fake_device.h"
#include "support/rtk/test_receiver.h"
#include "support/rtk/wired_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using testing::ElementsAre;
using testing::Pair;
using Ports = ReceiverLibraryTest;

constexpr int kPort = 3;

std::unique_ptr<WiredReceiver> WiredOn(int port, int baudRate = 9600) {
  auto receiver = std::make_unique<WiredReceiver>("Wired");
  receiver->SetComPort(port);
  receiver->SetBaudRate(baudRate);
  return receiver;
}

TEST_F(Ports, AReceiverOpensTheLibrarysPortAndClosesIt) {
  ::test::FakeDevice device(kPort);
  const auto receiver = WiredOn(kPort, 19200);
  ASSERT_EQ(receiver->OpenPort(true), rtkReceiverError::Ok);
  EXPECT_TRUE(receiver->PortIsOpen());
  EXPECT_EQ(device.BaudRate(), 19200);
  // Open already: nothing more happens.
  EXPECT_EQ(receiver->OpenPort(true), rtkReceiverError::Ok);

  device.On("MODE?\r", "MODE,2\r\n");
  rtkReceiverMode mode = rtkReceiverMode::Unknown;
  // A reply is what came in the half second after the command, in real time as in the field: on a fast clock that is
  // a few milliseconds, less than a loaded machine may take to pass the fake device's reply on.
  EXPECT_EQ(receiver->GetReceiverMode(mode), rtkReceiverError::Ok);
  EXPECT_EQ(mode, rtkReceiverMode::Rover);

  EXPECT_EQ(receiver->CloseCom(), rtkReceiverError::Ok);
  EXPECT_FALSE(receiver->PortIsOpen());
}

TEST_F(Ports, APortThatDoesNotOpenIsReportedUnlessQuiet) {
  // Port 7 is mapped to a path with no device behind it, so it is the opening itself that fails.
  // The flag passed to OpenPort is true for quiet: the first call fails without a message, the
  // second must raise one.
  ASSERT_TRUE(platform::AssignPort(7, "/dev/corvane-no-such-port"));
  const auto receiver = WiredOn(7);
  EXPECT_EQ(receiver->OpenPort(true), rtkReceiverError::PortNotOpened);

  ::test::Surveyor surveyor;
  surveyor.ExpectMessage("Port COM7 could not be opened");
  EXPECT_EQ(receiver->OpenPort(false), rtkReceiverError::PortNotOpened);
  EXPECT_FALSE(receiver->PortIsOpen());
}

TEST_F(Ports, AReceiverNotReachedOverBluetoothAsksWhetherItIsPaired) {
  const auto receiver = WiredOn(kBluetoothPort);
  EXPECT_EQ(receiver->OpenPort(true), rtkReceiverError::PortNotOpened);

  ::test::Surveyor surveyor;
  surveyor.ExpectMessage("could not be reached over Bluetooth", framework::DialogResult::No);
  EXPECT_EQ(receiver->OpenPort(false), rtkReceiverError::PortNotOpened);
  EXPECT_FALSE(receiver->PortIsOpen());
}

TEST_F(Ports, AReceiverThatNeedsNoPortOpensWithoutOne) {
  const auto receiver = WiredOn(7);
  receiver->m_caps[rtkReceiverCaps::NeedsNoPort] = 1;
  EXPECT_EQ(receiver->OpenDataCollectorPort(false), rtkReceiverError::Ok);
  EXPECT_FALSE(ReceiverLibrary().ReceiverPort().IsPortOpen());
}

TEST_F(Ports, ParityTakesEightDataBitsOnlyWhereTheReceiverUsesThem) {
  ::test::FakeDevice device(kPort);
  const auto receiver = WiredOn(kPort);
  receiver->SetParity(Parity::Odd);
  // 0 data bits stands for the default of the line; 8 appears once m_parityDataBits is set and a
  // parity is chosen. Going back to None must return it to 0, or the eight bits would outlive the
  // parity that called for them.
  EXPECT_EQ(ReceiverLibrary().ReceiverPort().GetSettings().dataBits, 0) << "the line's default of seven";
  receiver->m_parityDataBits = true;
  receiver->SetParity(Parity::Even);
  EXPECT_EQ(ReceiverLibrary().ReceiverPort().GetSettings().dataBits, 8);
  receiver->SetParity(Parity::None);
  EXPECT_EQ(ReceiverLibrary().ReceiverPort().GetSettings().dataBits, 0);
  EXPECT_EQ(receiver->GetParity(), Parity::None);

  receiver->SetParity(Parity::Odd);
  ASSERT_EQ(receiver->OpenPort(true), rtkReceiverError::Ok);
  EXPECT_EQ(ReceiverLibrary().ReceiverPort().GetSettings().dataBits, 8) << "opening the port keeps them";
}

TEST_F(Ports, PortNamesStayInsideTheirTables) {
  const WiredReceiver receiver("Wired");
  EXPECT_EQ(receiver.GetReceiverPortName(0), "A");
  EXPECT_EQ(receiver.GetReceiverPortName(5), "F");
  EXPECT_EQ(receiver.GetReceiverPortName(6), "");
  EXPECT_EQ(receiver.GetReceiverPortName(-1), "");
  EXPECT_EQ(CRtkReceiver::DataCollectorPortName(1), "COM1");
  EXPECT_EQ(CRtkReceiver::DataCollectorPortName(3), "");
  EXPECT_EQ(CRtkReceiver::DataCollectorPortName(4), "Bluetooth");
  EXPECT_EQ(CRtkReceiver::DataCollectorPortName(7), "COM7");
  EXPECT_EQ(CRtkReceiver::DataCollectorPortName(99), "COM99");
}

TEST_F(Ports, AutoDetectionGoesDownFromTheHighestRateWithTheParitiesAllowed) {
  ::test::FakeDevice device(kPort);
  ::test::FastClock fast;
  const auto receiver = WiredOn(kPort, 4800);
  receiver->SetParity(Parity::Even);
  // The search starts from this limit, not from the current 4800, and halves the rate down to 300.
  // Without DetectsParity each rate is tried with the receiver's present parity alone, which makes
  // three attempts.
  receiver->m_maxBaudRate = 1200;
  ASSERT_EQ(receiver->OpenPort(true), rtkReceiverError::Ok);

  ::test::Surveyor surveyor;
  surveyor.ExpectMessage("No receiver answered");
  EXPECT_EQ(receiver->AutoDetect(2), rtkReceiverError::NotDetected);
  EXPECT_THAT(receiver->m_tried,
              ElementsAre(Pair(1200, Parity::Even), Pair(600, Parity::Even), Pair(300, Parity::Even)));
  EXPECT_EQ(receiver->GetBaudRate(), 4800) << "the old line comes back";
  EXPECT_EQ(receiver->GetParity(), Parity::Even);
  EXPECT_EQ(device.BaudRate(), 4800);

  // The attempts of the first search are cleared so that the list holds the second alone. A lower
  // limit of 600 drops the 300 step, and DetectsParity tries none, odd and even at each rate: 2 x
  // 3 = 6 attempts.
  receiver->m_tried.clear();
  receiver->m_caps[rtkReceiverCaps::DetectsParity] = 1;
  receiver->m_minBaudRate = 600;
  surveyor.ExpectMessage("No receiver answered");
  EXPECT_EQ(receiver->AutoDetect(2), rtkReceiverError::NotDetected);
  EXPECT_THAT(receiver->m_tried,
              ElementsAre(Pair(1200, Parity::None), Pair(1200, Parity::Odd), Pair(1200, Parity::Even),
                          Pair(600, Parity::None), Pair(600, Parity::Odd), Pair(600, Parity::Even)));
}

TEST_F(Ports, AutoDetectionKeepsTheLineOnWhichTheReceiverAnswers) {
  ::test::FakeDevice device(kPort);
  // The device answers according to the rate its end of the line is set to, so a wrong rate looks
  // like silence. The input is cleared on each call, answered or not, so that a command sent at
  // another rate is not answered later at 9600.
  device.SetResponder([&](QByteArray& input) -> QByteArray {
    const bool asked = input.contains("MODE?\r");
    input.clear();
    return asked && device.BaudRate() == 9600 ? "MODE,1\r\n" : "";
  });
  // In real time, as the reply must come within the pause after each command (see above).
  const auto receiver = WiredOn(kPort, 4800);
  receiver->m_maxBaudRate = 38400;
  receiver->m_reportedPort = 1;
  ASSERT_EQ(receiver->OpenPort(true), rtkReceiverError::Ok);

  ::test::Surveyor surveyor;
  surveyor.ExpectMessage("port B");
  EXPECT_EQ(receiver->AutoDetect(2), rtkReceiverError::Ok);
  EXPECT_EQ(receiver->GetBaudRate(), 9600);
  EXPECT_EQ(receiver->GetDataCollectorPortIndex(), 2);
  EXPECT_EQ(receiver->m_tried.size(), 3U) << "38400, 19200, then 9600";
}

TEST_F(Ports, SendAndReceiveRefusesMissingBuffersAndTakesWhatCame) {
  ::test::FakeDevice device(kPort);
  // In real time, as the reply must come within the pause after each command (see above).
  const auto receiver = WiredOn(kPort);
  ASSERT_EQ(receiver->OpenPort(true), rtkReceiverError::Ok);
  // The size of the array passed in is the room offered for the reply. With no room the call is
  // refused; with eight bytes the long reply is cut to "PONG and". Since the silent exchange
  // leaves the array empty, it must be sized again before the next one.
  QByteArray none;
  EXPECT_EQ(receiver->SendAndReceive("X", none), rtkReceiverError::Failed);
  QByteArray reply(8, '\0');
  EXPECT_EQ(receiver->SendAndReceive("PING\r", reply), rtkReceiverError::Ok);
  EXPECT_TRUE(reply.isEmpty()) << "a receiver that says nothing gives an empty reply";
  device.On("PING\r", "PONG and more than eight\r\n");
  reply = QByteArray(8, '\0');
  EXPECT_EQ(receiver->SendAndReceive("PING\r", reply), rtkReceiverError::Ok);
  EXPECT_EQ(reply, "PONG and");
}

TEST_F(Ports, OpeningTheReceiverWritesWhenItWasLastUsed) {
  ::test::FakeDevice device(kPort);
  // The brand joins before the restart, so that the library starts with its driver at hand. At the
  // end the receiver is deleted before the brand leaves, so it does not stay registered without a
  // driver.
  JoinReceiverBrand(WiredReceiver::kBrand,
                    [](int /*model*/, const QString& name) { return std::make_unique<WiredReceiver>(name); });
  Restart();
  ASSERT_TRUE(Add("On three", WiredReceiver::kBrand, 1, kPort));
  const ReceiverHandle handle = rtkGetInstrument("On three");
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(rtkOpenCom(handle), rtkReceiverError::Ok);
  rtkSaveInstrumentSettingsToIniFile();
  EXPECT_TRUE(QDateTime::fromString(Stored("On three", "LastUsedTime"), "yyyy-MM-dd,HH:mm:ss").isValid());
  rtkCloseCom(handle);
  std::ignore = rtkDeleteRegisteredInstrument("On three");
  LeaveReceiverBrand(WiredReceiver::kBrand);
}

/// A port whose device refuses a number of opens and writes.
class FlakyPort : public CBluetoothOrSerialPort {
 public:
  int m_refusedOpens = 0;
  int m_refusedWrites = 0;
  int m_opens = 0;
  int m_writes = 0;

 protected:
  bool OpenOnce() override {
    ++m_opens;
    // The counter is lowered after the comparison, so a count of 2 gives refused, refused, opened:
    // three calls. A refusal short-circuits and does not reach the real port, but m_opens has
    // counted it.
    return m_refusedOpens-- <= 0 && CBluetoothOrSerialPort::OpenOnce();
  }
  bool WriteOnce(QByteArrayView bytes) override {
    ++m_writes;
    return m_refusedWrites-- <= 0 && CBluetoothOrSerialPort::WriteOnce(bytes);
  }
};

TEST(BluetoothOrSerialPort, OpensTheNumberedPortWithSeveralAttempts) {
  ::test::FakeDevice device(7);
  FlakyPort port;
  port.SetPortNumber(7);
  port.m_refusedOpens = 2;
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(port.m_opens, 3);
  EXPECT_EQ(port.GetDeviceName(), "COM7:");
  EXPECT_TRUE(port.Close());

  FlakyPort never;
  never.SetPortNumber(7);
  never.m_refusedOpens = 99;
  EXPECT_FALSE(never.Open());
  EXPECT_EQ(never.m_opens, 5);
}

TEST(BluetoothOrSerialPort, AWriteThatKeepsFailingReconnectsOnce) {
  ::test::FakeDevice device(7);
  ::test::FastClock fast;
  FlakyPort port;
  port.SetPortNumber(7);
  ASSERT_TRUE(port.Open());
  // Four refusals use up the attempts on the first connection; the port then reopens and the fifth
  // write succeeds. That makes m_opens 2, one for Open and one for the reconnection.
  port.m_refusedWrites = 4;
  EXPECT_TRUE(port.Write("hello"));
  EXPECT_EQ(port.m_writes, 5);
  EXPECT_EQ(port.m_opens, 2) << "one reconnection";
  // Passing true clears the mark once it is read, so the next query is false.
  EXPECT_TRUE(port.WasReopened(true));
  EXPECT_FALSE(port.WasReopened(false));
  EXPECT_TRUE(device.WaitFor("hello"));

  port.m_refusedWrites = 99;
  port.SetReconnectAllowed(false);
  EXPECT_FALSE(port.Write("lost"));
  EXPECT_EQ(port.m_writes, 9) << "no reconnection allowed ends the write after the fourth attempt";

  port.Close();
  EXPECT_FALSE(port.Write("closed"));
}

TEST(BluetoothOrSerialPort, HidesWaitingBytesWhileReadingIsSuspended) {
  ::test::FakeDevice device(7);
  CBluetoothOrSerialPort port;
  port.SetPortNumber(7);
  ASSERT_TRUE(port.Open());
  device.Send("waiting");
  // The bytes arrive asynchronously, so the count is awaited. Suspension hides it without
  // discarding anything: the same seven are there afterwards.
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return port.GetBytesAvailable() == 7; }));
  port.SuspendReadCount(true);
  EXPECT_EQ(port.GetBytesAvailable(), 0);
  port.SuspendReadCount(false);
  EXPECT_EQ(port.GetBytesAvailable(), 7);
}

}  // namespace
}  // namespace rtk::test
