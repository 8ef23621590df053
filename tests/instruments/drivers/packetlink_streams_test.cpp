#include <chrono>
#include <set>
#include <thread>

#include <QDir>
#include <QFile>

#include "instruments/drivers/packetlink/bt_socket_stream.h"
#include "instruments/drivers/packetlink/serial_stream.h"
#include "instruments/drivers/packetlink/usb_stream.h"
#include "support/fake_device.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_bluetooth.h"
#include "support/instruments/scripted_usb.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

/// The threads of this process, by their ids.
std::set<int> Threads() {
  std::set<int> threads;
  for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    threads.insert(task.toInt());
  }
  return threads;
}

/// How often the thread has gone to sleep of its own accord, as the kernel counts it.
long Sleeps(int thread) {
  QFile status(QStringLiteral("/proc/self/task/%1/status").arg(thread));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(line.indexOf(':') + 1).trimmed().toLong();
  }
  return -1;
}

/// The wakings allowed to a sleeping thread over half a second. A thread that looked every 10 ms would wake fifty
/// times; one that sleeps wakes a time or two, and a few more on a loaded machine or under a sanitizer, whose own
/// locks put a thread to sleep now and then.
constexpr long kMostWakings = 10;

/// The threads that `open` starts, which must then sleep while nothing comes or goes.
template <class Open>
void ExpectTheThreadsItStartsToSleep(Open&& open) {
  const std::set<int> before = Threads();
  ASSERT_TRUE(open());
  std::set<int> started;
  for (const int thread : Threads()) {
    if (!before.contains(thread)) started.insert(thread);
  }
  ASSERT_FALSE(started.empty());
  std::this_thread::sleep_for(50ms);
  std::map<int, long> sleepsBefore;
  for (const int thread : started) sleepsBefore[thread] = Sleeps(thread);
  std::this_thread::sleep_for(500ms);
  for (const int thread : started)
    EXPECT_LE(Sleeps(thread) - sleepsBefore[thread], kMostWakings) << "thread " << thread;
}

TEST(PacketLinkStreams, ASerialStreamSleepsUntilBytesComeOrAreQueued) {
  test::FakeDevice device(1);
  OverlappedComStream stream;
  ExpectTheThreadsItStartsToSleep([&] { return stream.Open("COM1"); });

  device.Send("abc");
  EXPECT_TRUE(test::Eventually([&] { return stream.GetLengthInReadBuffer() == 3; }));
  ASSERT_TRUE(stream.writeBlock("xyz"));
  EXPECT_TRUE(device.WaitFor("xyz"));
  stream.Close();
}

TEST(PacketLinkStreams, ABluetoothSocketStreamSleepsUntilBytesComeOrAreQueued) {
  constexpr platform::BluetoothAddress kAddress = 0x00A1B2C3D4E5;
  test::ScriptedBluetooth device(kAddress, "1234");
  QByteArray received;
  std::mutex receivedLock;
  device.SetResponder([&](QByteArray& input) {
    const std::scoped_lock lock(receivedLock);
    received += std::exchange(input, {});
    return QByteArray();
  });
  BTSocketStream stream;
  ExpectTheThreadsItStartsToSleep([&] { return stream.Open(kAddress, "1234"); });

  device.Send("abc");
  EXPECT_TRUE(test::Eventually([&] { return stream.GetLengthInReadBuffer() == 3; }));
  ASSERT_TRUE(stream.writeBlock("xyz"));
  EXPECT_TRUE(test::Eventually([&] {
    const std::scoped_lock lock(receivedLock);
    return received == "xyz";
  }));
  stream.Close();
}

TEST(PacketLinkStreams, AUsbStreamSleepsUntilATransferComesOrIsQueued) {
  const QString kCable = "/dev/bus/usb/001/007";
  test::ScriptedUsbHost bus;
  bus.Plug(kCable, {});
  USBStream stream;
  ExpectTheThreadsItStartsToSleep([&] { return stream.Open(kCable); });

  bus.Send(kCable, "abc");
  EXPECT_TRUE(test::Eventually([&] { return stream.GetLengthInReadBuffer() == 3; }));
  EXPECT_EQ(stream.read(3), "abc");
  ASSERT_TRUE(stream.writeBlock("xyz"));
  EXPECT_TRUE(test::Eventually([&] { return bus.Received(kCable) == QList<QByteArray>{"xyz"}; }));
  // The reader's wait has no time limit; closing ends it.
  stream.Close();
  EXPECT_FALSE(stream.IsOpen());
}

}  // namespace
}  // namespace instruments
