#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include <QTest>

#include "framework/comm/com_provider.h"
#include "framework/comm/device_text.h"
#include "framework/comm/polling_thread.h"
#include "framework/comm/serial_port.h"
#include "platform/ports/bluetooth.h"
#include "support/fake_device.h"
#include "support/test_kit.h"

namespace framework {
namespace {

using namespace std::chrono_literals;
using enum ComResult;

/// For reads that are meant to succeed, however busy the machine is.
constexpr auto kPatient = 5000ms;
constexpr auto kBrief = 50ms;
constexpr char kDeviceText[] = "GPS (0012A1B2C3D4):1";

class Provider : public testing::Test {
 protected:
  void SetUp() override {
    port.ConfigureSerial(3, 14400, Parity::Even);
    ASSERT_EQ(port.Open(), Ok);
    port.SetTimeout(kPatient);
  }

  void Arrive(const QByteArray& bytes) {
    // Counts on top of what is already waiting and returns only when all has come in, so later
    // reads do not depend on timing. No other thread may read meanwhile, or the sum is never
    // reached.
    const qsizetype expected = port.GetBytesAvailable() + bytes.size();
    device.Send(bytes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.GetBytesAvailable() == expected; }));
  }

  // The device stands before the port so that it exists when the port opens and outlives it.
  test::FakeDevice device{3};
  CComProvider port;
  QString text;
};

TEST_F(Provider, EveryByteValuePassesUnchanged) {
  QByteArray all(256, '\0');
  std::iota(all.begin(), all.end(), '\0');
  device.On(all, all);
  ASSERT_EQ(port.Write(all), Ok);

  QByteArray echo(256, '\0');
  qsizetype got = 0;
  EXPECT_EQ(port.Read(echo, got), Ok);
  EXPECT_EQ(echo, all);
  EXPECT_EQ(device.BaudRate(), 14400);
  port.SetBaudRate(115200);
  EXPECT_EQ(device.BaudRate(), 115200);
}

TEST_F(Provider, AnotherThreadMayWriteWhileASplitReplyIsAwaited) {
  device.On("more", "ply\r\nnext");
  Arrive("re");
  auto reading = std::async(std::launch::async, [&] { return port.ReadToAnyTerminator(text, {"\x03", "\r\n"}); });
  // An empty input shows that the reader has taken "re" and is waiting, so the write really falls
  // into a read in progress. The answer completes the line, and "next" stays out of the text.
  ASSERT_TRUE(QTest::qWaitFor([&] { return port.GetBytesAvailable() == 0; }));
  EXPECT_EQ(port.WriteText("more"), Ok);
  EXPECT_EQ(reading.get(), Ok);
  EXPECT_EQ(text, "reply\r\n");
}

/// Puts the port under the DSR/DTR handshake, which takes effect when it is opened again.
void UseDsrDtrHandshake(CComProvider& port) {
  port.SetFlowControl({.dsrDtr = true});
  ASSERT_EQ(port.Reopen(), Ok);
}

TEST_F(Provider, UnderTheDsrDtrHandshakeOutputWaitsForDataSetReady) {
  UseDsrDtrHandshake(port);
  EXPECT_EQ(device.DataTerminalReadySettings().back(), true);
  // A pseudo-terminal's lines cannot be read, and the handshake lets the bytes go.
  ASSERT_EQ(port.WriteText("free"), Ok);
  EXPECT_TRUE(device.WaitFor("free"));

  device.SetModemLines({.dataSetReady = false});
  const int readsBefore = device.ModemLineReads();
  auto writing = std::async(std::launch::async, [&] { return port.WriteText("held"); });
  EXPECT_EQ(writing.wait_for(200ms), std::future_status::timeout);
  EXPECT_EQ(device.Received(), "free");
  // The held write sleeps until the line changes; it does not keep looking at it.
  EXPECT_LE(device.ModemLineReads() - readsBefore, 2);
  device.SetModemLines({.dataSetReady = true});
  EXPECT_EQ(writing.get(), Ok);
  EXPECT_TRUE(device.WaitFor("freeheld"));
}

TEST_F(Provider, UnderTheDsrDtrHandshakeANearlyFullInputQueueStopsTheDeviceUntilRead) {
  constexpr qsizetype kNearlyFull = platform::SerialDevice::kInputQueueSize - platform::SerialDevice::kStopInputRoom;
  UseDsrDtrHandshake(port);
  Arrive(QByteArray(kNearlyFull, 'x'));
  const std::size_t settingsBefore = device.DataTerminalReadySettings().size();

  QByteArray bytes(1, '\0');
  qsizetype got = 0;
  // Taking one byte of a nearly full queue makes the port switch the line off; emptying the queue
  // switches it on again.
  ASSERT_EQ(port.Read(bytes, got), Ok);
  EXPECT_EQ(device.DataTerminalReadySettings().size(), settingsBefore + 1);
  EXPECT_EQ(device.DataTerminalReadySettings().back(), false);

  bytes.resize(kNearlyFull - 1);
  ASSERT_EQ(port.Read(bytes, got), Ok);
  EXPECT_EQ(got, kNearlyFull - 1);
  EXPECT_EQ(device.DataTerminalReadySettings().back(), true);
}

TEST_F(Provider, WithoutTheHandshakeDataTerminalReadyStaysOnWhateverComes) {
  Arrive(QByteArray(platform::SerialDevice::kInputQueueSize - 1, 'x'));
  QByteArray bytes(platform::SerialDevice::kInputQueueSize - 1, '\0');
  qsizetype got = 0;
  ASSERT_EQ(port.Read(bytes, got), Ok);
  EXPECT_EQ(device.DataTerminalReadySettings(), std::vector<bool>{true});
}

TEST_F(Provider, ReleasingTheMethodEndsAWaitingRead) {
  // With an hour to wait, only ReleaseMethod can end the read in time.
  port.SetTimeout(1h);
  Arrive("x");
  auto reading = std::async(std::launch::async, [&] { return port.ReadToTerminator(text, "\r"); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return port.GetBytesAvailable() == 0; }));
  port.ReleaseMethod();
  EXPECT_NE(reading.get(), Ok);
}

TEST_F(Provider, SilenceLastsTheTimeoutAndLeavesWhatCame) {
  port.SetTimeout(kBrief);
  Arrive("par");
  const Stopwatch watch;
  // What came is kept in the text even though the terminator never did. NoData is the answer here,
  // while ReadText on an empty input gives Timeout.
  EXPECT_EQ(port.ReadToTerminator(text, "\r"), NoData);
  EXPECT_EQ(text, "par");
  EXPECT_GE(watch.Elapsed(), kBrief);
  EXPECT_EQ(port.ReadText(text), Timeout);

  port.SetTimeout(3ms);
  EXPECT_EQ(port.GetTimeout(), 10ms);
}

TEST_F(Provider, AnEndlessStreamDoesNotHangTheCaller) {
  device.Stream(QByteArray(500, 'x'));
  EXPECT_EQ(port.ReadToTerminator(text, "\r"), Timeout);
  // A read without its terminator stops at 64 KiB, so a device that never falls silent cannot hold
  // the caller.
  EXPECT_EQ(text.size(), 64 * 1024);
  EXPECT_EQ(port.ReadUntil('\r', kBrief), Timeout);

  QByteArray few(8, '\0');
  ASSERT_TRUE(QTest::qWaitFor([&] { return port.GetBytesAvailable() > 8; }));
  EXPECT_EQ(port.ReadAvailable(few), Ok);
  EXPECT_EQ(few, "xxxxxxxx");
}

TEST_F(Provider, AMarkedReplyEndsAtATerminatorAfterItsMarker) {
  port.SetTimeout(kBrief);
  Arrive("echo\rERROR 5\rxxOK");
  // The return after "echo" does not count, since no marker came before it. The one after ERROR 5
  // ends the reply and leaves "xxOK" for the next read.
  EXPECT_EQ(port.ReadResponse(text, "\r\n", "OK", "ERROR"), Ok);
  EXPECT_EQ(text, "echo\rERROR 5\r");

  const Stopwatch watch;
  EXPECT_EQ(port.ReadResponse(text, "\r", "OK"), Ok);
  // OK has come but no terminator follows: the read waits out its timeout and at least 500 ms
  // more, then still succeeds.
  EXPECT_GE(watch.Elapsed(), kBrief + 500ms);

  Arrive("ERR");
  EXPECT_EQ(port.ReadResponse(text, "\r", "OK"), Timeout);
  EXPECT_EQ(text, "ERR");
}

TEST_F(Provider, GetBytesAnswersTheFirstAndConsumesUpToTheStop) {
  Arrive("\x95\x06z");
  // The first byte, 0x95, is returned as a positive number, and everything through 0x06 is
  // dropped, which leaves only z. Further down, zero means that nothing came.
  EXPECT_EQ(port.GetBytes('\x06', kPatient), 0x95);
  EXPECT_EQ(port.GetBytesAvailable(), 1);
  EXPECT_EQ(port.Purge(), Ok);
  EXPECT_EQ(port.GetBytes('\x06', kBrief), 0);
}

TEST_F(Provider, AVanishedDeviceFailsAfterTheRetries) {
  device.Unplug();
  const test::FastClock fast;
  const Stopwatch watch;
  EXPECT_EQ(port.WriteByte(1), CannotOpen);
  EXPECT_GE(watch.Elapsed(), 4 * 400ms);
  EXPECT_FALSE(port.IsPortOpen());
}

// Whoever waits on the port for a reply learns at once that the instrument has gone, where the port stayed open and a
// driver that waited on it went on reading until its own time ran out.
TEST_F(Provider, AReadThatFindsTheLineHungUpClosesThePort) {
  device.Unplug();
  EXPECT_EQ(port.ReadToTerminator(text, "\r"), NotOpen);
  EXPECT_FALSE(port.IsPortOpen());
  EXPECT_EQ(port.ReadToTerminator(text, "\r"), NotOpen) << "it stays closed until it is opened again";

  // A reader that only asks what has come, and reads when something has, learns it too.
  test::FakeDevice again{3};
  ASSERT_EQ(port.Open(), Ok) << "the port opens again once the device is back";
  again.Unplug();
  EXPECT_EQ(port.GetBytesAvailable(), 0);
  EXPECT_FALSE(port.IsPortOpen());
}

// The waits that drop bytes until one comes end as the line hangs up, where they ran out their own time.
TEST_F(Provider, TheWaitsForAByteEndWhenTheLineHangsUp) {
  const auto hangUpAfterAByte = [this](test::FakeDevice& line) {
    // The byte goes out first and the unplugging waits for the "?", so that something has come
    // before the line is lost.
    line.Send("x");
    line.UnplugAfter("?");
    ASSERT_EQ(port.WriteText("?"), Ok);
  };
  hangUpAfterAByte(device);
  Stopwatch watch;
  // The result is Timeout although the time has not run out; the closed port tells the caller the
  // difference.
  EXPECT_EQ(port.ReadUntil('\r', 3000ms), Timeout);
  EXPECT_LT(watch.Elapsed(), 1000ms) << "ReadUntil";
  EXPECT_FALSE(port.IsPortOpen());

  test::FakeDevice again{3};
  ASSERT_EQ(port.Open(), Ok);
  hangUpAfterAByte(again);
  watch = Stopwatch();
  EXPECT_EQ(port.GetBytes('\r', 3000ms), 'x') << "what came before the hang-up is kept";
  EXPECT_LT(watch.Elapsed(), 1000ms) << "GetBytes";
  EXPECT_FALSE(port.IsPortOpen());
}

TEST_F(Provider, APortHasOneOwnerAndOpensOnDemandOnlyWhenAsked) {
  CComProvider other;
  EXPECT_EQ(other.Open(), NoMethod);
  EXPECT_EQ(other.ReadUntil('x', kBrief), NoData);
  other.ConfigureSerial(3, 9600, Parity::None);
  EXPECT_EQ(other.Open(), CannotOpen);

  // New settings for the same port leave it open, whereas the change to a Bluetooth socket closes
  // the port but leaves the provider open.
  port.ConfigureSerial(3, 9600, Parity::None);
  EXPECT_TRUE(port.IsPortOpen());
  port.ConfigureBluetoothSocket(kDeviceText, {});
  EXPECT_TRUE(port.IsOpen() && !port.IsPortOpen());

  EXPECT_EQ(other.WriteText("a"), CannotOpen);
  other.SetAutoOpen(true);
  // The letter goes out as the single byte 0xE9, not as UTF-8.
  EXPECT_EQ(other.WriteText("é"), Ok);
  EXPECT_TRUE(device.WaitFor("\xE9"));
}

/// One device in range, bound to COM7, whose socket refuses the first two connections.
class BluetoothLink : public testing::Test, public BluetoothStack {
 protected:
  BluetoothLink() { ReplaceBluetooth(this); }
  ~BluetoothLink() override { ReplaceBluetooth(nullptr); }

  bool IsRadioAvailable() override { return true; }
  std::optional<int> BoundPort(BluetoothAddress address) override { return address == 0x0012A1B2C3D4 ? 7 : 0; }

  std::optional<int> ConnectSerialService(BluetoothAddress address) override {
    std::array<int, 2> ends{};
    // Attempts are counted only for the known address: the first two fail and the third makes the
    // pair. The count is not set back, so a later opening connects at once.
    if (address != 0x0012A1B2C3D4 || ++attempts < 3 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) != 0)
      return {};
    peer = ends[1];
    return ends[0];
  }

  int attempts = 0;
  int peer = -1;
  CComProvider port;
};

TEST_F(BluetoothLink, ASocketCarriesDataUntilThePeerHangsUp) {
  port.ConfigureBluetoothSocket(kDeviceText, "1234");
  ASSERT_EQ(port.Open(), Ok);
  EXPECT_EQ(port.SetBreak(), NotSupported);

  QByteArray buffer(100, '\0');
  ASSERT_EQ(port.WriteText("ask"), Ok);
  ASSERT_EQ(::read(peer, buffer.data(), buffer.size()), 3);
  ASSERT_EQ(::write(peer, "answer", 6), 6);
  ASSERT_TRUE(QTest::qWaitFor([&] { return port.GetBytesAvailable() == 6; }));
  port.SetTimeout(kBrief);
  qsizetype got = 0;
  // Fewer bytes than asked for end in Timeout, yet the count and the six bytes are delivered.
  EXPECT_EQ(port.Read(buffer, got), Timeout);
  EXPECT_EQ(buffer.left(got), "answer");

  ::close(peer);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !port.IsPortOpen(); }));
  ASSERT_EQ(port.Open(), Ok);
  ASSERT_EQ(::write(peer, "!", 1), 1);
  EXPECT_EQ(port.ReadUntil('!', kPatient), Ok);
  ::close(peer);
}

TEST_F(BluetoothLink, AComPortReconnectsToFinishAWrite) {
  test::FakeDevice lost(7);
  port.ConfigureBluetoothComPort(kDeviceText, {});
  ASSERT_EQ(port.Open(), Ok);
  lost.Unplug();

  // The device is back on port 7 before the write, so the write can find the line lost, open the
  // port again and send the text.
  const test::FakeDevice back(7);
  const test::FastClock fast;
  EXPECT_EQ(port.WriteText("again"), Ok);
  EXPECT_TRUE(back.WaitFor("again"));
  // Asking with true also clears the mark, so the second question gets false.
  EXPECT_TRUE(port.WasReopened(true));
  EXPECT_FALSE(port.WasReopened(true));
}

// A link that drops under a read is left open for the next write to make anew, unless its owner opens the port again
// for each use and wants the wait for a reply to end there.
TEST_F(BluetoothLink, AComPortWhoseLinkDropsUnderAReadClosesOnlyWhenAsked) {
  QString text;
  for (const bool closeOnHangUp : {false, true}) {
    test::FakeDevice lost(7);
    port.ConfigureBluetoothComPort(kDeviceText, {});
    ASSERT_EQ(port.Open(), Ok);
    port.SetCloseOnHangUp(closeOnHangUp);
    port.SetTimeout(kBrief);
    lost.Unplug();
    // With the setting off the read runs out its timeout and the port stays open; with it on, the
    // read ends as NotOpen.
    EXPECT_EQ(port.ReadToTerminator(text, "\r"), closeOnHangUp ? NotOpen : NoData);
    EXPECT_EQ(port.IsPortOpen(), !closeOnHangUp);
    std::ignore = port.Close();
  }
}

TEST(DeviceText, ANameMayHoldBracketsAndColons) {
  const QString text = BuildDeviceText("Rover (B): 2", "00:12:a1:b2:c3:d4", 5);
  // The address is stored without colons, and the name is everything before the last bracket pair,
  // so its own "(B): 2" does not confuse the parsing.
  EXPECT_EQ(text, "Rover (B): 2 (0012a1b2c3d4):5");
  EXPECT_EQ(GetDeviceName(text), "Rover (B): 2");
  EXPECT_EQ(GetDeviceAddress(text, true), "00:12:a1:b2:c3:d4");
  EXPECT_EQ(GetDevicePort(text), 5);
  EXPECT_EQ(ParseBluetoothAddress(text).value().address, 0x0012A1B2C3D4U);
  EXPECT_EQ(ParseBluetoothAddress(text).value().channel, 5);

  EXPECT_EQ(GetDevicePort("GPS"), -1);
  // This address has eleven hex digits, one short of the twelve needed.
  EXPECT_FALSE(ParseBluetoothAddress("GPS (0012A1B2C3D):1"));
}

TEST(PollingThread, EndsWhenItsFunctionSaysSoAndStartsAgain) {
  std::atomic<int> polls = 0;
  // Every third call says stop, so the first run ends at 3 polls and, as the counter goes on, the
  // second at 6.
  CPollingThread thread("test",
                        [&] { return ++polls % 3 == 0 ? CPollingThread::Next::Stop : CPollingThread::Next::GoOn; });
  for (const int expected : {3, 6}) {
    ASSERT_EQ(thread.Start(), Ok);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !thread.IsRunning(); }));
    EXPECT_EQ(polls, expected);
  }
  thread.SetInterval(1h);
  ASSERT_EQ(thread.Start(), Ok);
  // Stop has to cut the hour's wait short, or the test would hang.
  EXPECT_EQ(thread.Stop(), Ok);
}

TEST(SerialPort, ReadsBurstsAndReplies) {
  test::FakeDevice device;
  device.On("burst", "abc");
  device.On("line", "AB\rCD");
  device.On("modem", "AT\rOK\r");
  CSerialPort port;
  EXPECT_FALSE(port.Close());
  port.SetBaudRate(0);
  port.SetTimeout(kPatient);
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(device.BaudRate(), 4800);
  EXPECT_FALSE(port.WriteText(QString(513, u'x')));

  QByteArray bytes;
  EXPECT_TRUE(port.WriteText("burst") && port.ReadArray(bytes));
  EXPECT_EQ(bytes, "abc");
  QString text;
  EXPECT_TRUE(port.WriteText("modem") && port.ReadResponse(text, "\r", "OK", {}));
  EXPECT_EQ(text, "AT\rOK\r");
  EXPECT_TRUE(port.WriteText("line") && port.ReadToAnyChar(text, "\n\r"));
  EXPECT_EQ(text, "AB\r");

  port.SetTimeout(kBrief);
  EXPECT_FALSE(port.ReadToAnyChar(text, "\r"));
  EXPECT_EQ(text, "CD");
  // The text of 513 characters was refused whole, so only the three requests reached the device.
  EXPECT_EQ(device.Received(), "burstmodemline");
}

}  // namespace
}  // namespace framework
