#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "instruments/drivers/packetlink/keep_alive_monitor.h"
#include "instruments/drivers/packetlink/link_thread.h"
#include "instruments/drivers/packetlink/slip.h"
#include "instruments/drivers/packetlink/stream_buffers.h"
#include "support/instruments/instrument_kit.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

/// A thread that waits as it is told, and keeps what its wait gave.
class Waiter : public Thread {
 public:
  // Stopping has to happen here and not in the base destructor: by then the two events, which the
  // running thread may still be waiting on, would already be destroyed.
  ~Waiter() override { stopAndWait(); }

  ManualEvent first;
  ManualEvent second;
  std::atomic<int> outcome = -1;
  // A plain double is enough because tests change it only before startThisThread; the running
  // thread just reads it.
  double seconds = kNoLimit;

  // Makes the same wait on the caller's thread, so a test can see what doWait answers once the
  // object is closing.
  int WaitHere() { return doWait(seconds, &first, &second); }

 protected:
  void threadMain() override { outcome = doWait(seconds, &first, &second); }
};

TEST(PacketLinkThread, AThreadThatNeverStartedIsDead) {
  const Waiter waiter;
  EXPECT_TRUE(waiter.isDead());
}

TEST(PacketLinkThread, AWaitEndsAtTheFirstEventOrTheStop) {
  Waiter waiter;
  ASSERT_TRUE(waiter.startThisThread());
  // It does not matter whether the thread is already waiting: the event stays set until it is
  // reset. The result is an index counted from kFirstEvent in argument order, so `second` gives
  // kFirstEvent + 1.
  waiter.second.set();
  ASSERT_TRUE(waiter.waitUntilThreadIsDead());
  EXPECT_EQ(waiter.outcome, Thread::kFirstEvent + 1);

  // Without this reset the second run could end at the event again, and the stop would not be what
  // ended it.
  waiter.second.reset();
  ASSERT_TRUE(waiter.startThisThread());
  ASSERT_TRUE(waiter.stopAndWait());
  EXPECT_EQ(waiter.outcome, Thread::kStopped);
  EXPECT_TRUE(waiter.isClosing());
  EXPECT_EQ(waiter.WaitHere(), Thread::kStopped) << "a closing thread does not wait";
}

TEST(PacketLinkThread, AWaitWithoutEventsTimesOut) {
  Waiter waiter;
  waiter.seconds = 0.2;
  // Taken before the thread starts, so the measured span includes the whole wait and can only be
  // longer than it.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(waiter.startThisThread());
  ASSERT_TRUE(waiter.waitUntilThreadIsDead());
  EXPECT_EQ(waiter.outcome, Thread::kTimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
}

TEST(PacketLinkThread, AWaitForAnAnnouncementSeesOnesWhoseSignalEndedBeforeItLooked) {
  std::atomic<std::uint64_t> count = 0;
  ManualEvent announced;
  ManualEvent cancel;
  auto waiting = std::async(std::launch::async, [&] { return WaitForAnnouncement(count, cancel, 5s); });
  // Each signal is over at once, so the waiter, woken by the set, finds the event already reset when it looks.
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  while (waiting.wait_for(5ms) != std::future_status::ready && std::chrono::steady_clock::now() < giveUp) {
    // A raise that lands before the waiter has noted its starting count is no news to it, so the
    // loop keeps raising until the future is ready.
    ++count;
    announced.set();
    announced.reset();
  }
  EXPECT_TRUE(waiting.get());

  auto cancelled = std::async(std::launch::async, [&] { return WaitForAnnouncement(count, cancel, 5s); });
  // Gives the waiter time to get into its wait. A late start does no harm either, since the cancel
  // stays set until the result is in.
  std::this_thread::sleep_for(20ms);
  cancel.set();
  EXPECT_FALSE(cancelled.get());
  // With the cancel cleared, the last false can only come from the 20 ms running out.
  cancel.reset();
  EXPECT_FALSE(WaitForAnnouncement(count, cancel, 20ms)) << "nothing came";
}

TEST(PacketLinkThread, AWaitForAnAnnouncementIsNotWokenByTheSignalOfOneThatCameBeforeIt) {
  // The count starts at 1 and never moves: a count above zero is not an announcement, only a
  // change during the wait is.
  std::atomic<std::uint64_t> count = 1;
  ManualEvent announced;
  ManualEvent cancel;
  // The record handed over just before the wait is still being announced; a shot that took it for a new one, or found
  // the signal gone a moment later and took that for a time-out, would end while the instrument still sends data.
  announced.set();
  EXPECT_FALSE(WaitForAnnouncement(count, cancel, 20ms));
}

/// A device that holds the given bytes and takes at most `accepts` bytes a write.
struct Device {
  QByteArray held;
  QByteArray written;
  std::uint32_t accepts = 1'000'000;

  // Hands out the front of `held`, as much as fits, and removes it. With nothing held it returns
  // 0, a successful read of no bytes, and not an empty optional. The callable keeps a pointer to
  // this Device, which must outlive it.
  DeviceRead Reader() {
    return [this](std::span<char> into) -> std::optional<std::uint32_t> {
      const auto count = static_cast<std::uint32_t>(std::min<qsizetype>(held.size(), std::ssize(into)));
      std::copy_n(held.constData(), count, into.data());
      held.remove(0, count);
      return count;
    };
  }
  DeviceWrite Writer() {
    return [this](std::span<const char> bytes) -> std::optional<std::uint32_t> {
      // Taking only a prefix imitates a partly completed write: with `accepts` at 3, "12345"
      // stores "123" and returns 3.
      const auto count = std::min(static_cast<std::uint32_t>(bytes.size()), accepts);
      written.append(bytes.data(), count);
      return count;
    };
  }
};

TEST(StreamBuffers, PoppingTakesFromTheFrontAndKeepsTheRestInOrder) {
  Device device{"abcdef"};
  InBuffer input;
  const std::optional<std::uint32_t> read = input.StartRead(device.Reader());
  ASSERT_EQ(read, 6u);
  input.ReadCompleted(*read);
  char taken[6] = {};
  EXPECT_EQ(input.Pop(taken, 2), 2u);
  EXPECT_EQ(QByteArray(taken, 2), "ab");
  EXPECT_EQ(input.Count(), 4u);
  EXPECT_EQ(input.Pop(taken, 4), 4u);
  EXPECT_EQ(QByteArray(taken, 4), "cdef");
  EXPECT_EQ(input.Count(), 0u);

  // Zero and an empty optional mean different things here: zero bytes waiting is a success that
  // leaves the buffer as it was, while a query that cannot answer makes Receive fail.
  const auto nothingWaits = []() -> std::optional<std::uint32_t> { return 0; };
  EXPECT_TRUE(input.Receive(nothingWaits, device.Reader()));
  EXPECT_EQ(input.Count(), 0u);
  const auto cannotSay = []() -> std::optional<std::uint32_t> { return {}; };
  EXPECT_FALSE(input.Receive(cannotSay, device.Reader()));
}

TEST(StreamBuffers, APartlyCompletedWriteLeavesItsTailInFront) {
  Device device;
  device.accepts = 3;
  OutBuffer output;
  EXPECT_EQ(output.OverlappedWrite(device.Writer()), 0u) << "an empty buffer starts no write";
  EXPECT_FALSE(output.IsWritePending());

  EXPECT_EQ(output.Append("12345"), 5u);
  const std::optional<std::uint32_t> written = output.OverlappedWrite(device.Writer());
  ASSERT_EQ(written, 3u);
  EXPECT_TRUE(output.IsWritePending());
  EXPECT_EQ(output.Append("6"), 1u) << "bytes may be added while a write is finished";
  EXPECT_EQ(output.OverlappedWrite(device.Writer()), 0u) << "no second write over the first";
  // Five bytes queued, one added and three written leave "456", so the result is false: there is
  // more to write. The next write takes those three, and its completion returns true because the
  // buffer is then empty.
  EXPECT_FALSE(output.WriteCompleted(*written));
  EXPECT_EQ(output.Count(), 3u);
  ASSERT_EQ(output.OverlappedWrite(device.Writer()), 3u);
  EXPECT_TRUE(output.WriteCompleted(3));
  EXPECT_EQ(device.written, "123456");
  EXPECT_FALSE(output.IsWritePending());
}

TEST(StreamBuffers, APortThatStallsKeepsNoSenderWaiting) {
  // The stream's thread writes to a port that takes nothing for a while, as a radio holding clear-to-send low does.
  StreamBuffers buffers;
  buffers.Prepare();
  ASSERT_TRUE(buffers.Write("first"));
  // `writing` tells the test that the drain is inside the port, and `release` lets the port go on.
  // Between the two, the port is certain to be stalled.
  std::promise<void> writing;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> stalled = true;
  QByteArray written;
  const DeviceWrite stallingPort = [&](std::span<const char> bytes) -> std::optional<std::uint32_t> {
    // True only on the first call, so later calls do not stall and the promise is not set twice,
    // which would throw.
    if (written.isEmpty()) {
      writing.set_value();
      // The limit keeps a failure from becoming a deadlock: if Write did wait for the port, the
      // port would give up after 2 s and clear `stalled`, and the check after the Write would
      // fail.
      std::ignore = released.wait_for(2s);
      stalled = false;
    }
    written.append(bytes.data(), std::ssize(bytes));
    return static_cast<std::uint32_t>(bytes.size());
  };
  auto draining = std::async(std::launch::async, [&] { return buffers.Drain(stallingPort); });
  writing.get_future().wait();

  EXPECT_TRUE(buffers.Write("second")) << "a sender queues its bytes while the port stalls";
  EXPECT_TRUE(stalled) << "and does not wait for the port";
  release.set_value();
  ASSERT_TRUE(draining.get());
  // Sends whatever the first drain left queued. `written` needs no lock, as the other thread is
  // finished once get() has returned.
  ASSERT_TRUE(buffers.Drain(stallingPort));
  EXPECT_EQ(written, "firstsecond") << "in the order they were queued";
  EXPECT_FALSE(buffers.HasOutput());
}

TEST(StreamBuffers, WhatDoesNotFitIsRefused) {
  OutBuffer output;
  const QByteArray full(kStreamBufferCapacity - 1, 'x');
  EXPECT_EQ(output.Append(full), kStreamBufferCapacity - 1);
  // One place is free, so "y" goes in and "z" is refused. The return value is how a caller learns
  // that only part was taken.
  EXPECT_EQ(output.Append("yz"), 1u);
  EXPECT_EQ(output.Count(), kStreamBufferCapacity);
}

/// Keeps what a decoder delivered, packets and errors in their order.
struct Packets : PacketConsumer {
  // The bytes are copied as hex, so the record does not depend on the view afterwards, and an
  // empty packet still shows up, as "packet ".
  void OnPacketData(QByteArrayView packet) override { events.push_back("packet " + packet.toByteArray().toHex()); }
  void OnPacketError(QByteArrayView bytes) override { events.push_back("error " + bytes.toByteArray().toHex()); }
  std::vector<QByteArray> events;
};

TEST(SlipFraming, PacketsAreEndedAndEscaped) {
  const SlipEncoder encoder;
  EXPECT_EQ(encoder.Encode(QByteArray::fromHex("ff")), QByteArray::fromHex("ffc0"));
  // The byte c0 ends a frame, so inside a packet it travels as db dc; db, which starts an escape,
  // travels as db dd.
  EXPECT_EQ(encoder.Encode(QByteArray::fromHex("c0")), QByteArray::fromHex("dbdcc0"));
  EXPECT_EQ(encoder.Encode(QByteArray::fromHex("01db02")), QByteArray::fromHex("01dbdd02c0"));
  EXPECT_TRUE(encoder.Encode(QByteArray(kSlipBufferSize, '\xc0')).isEmpty()) << "too long for a frame";
}

TEST(SlipFraming, TheDecoderCutsPacketsAcrossChunks) {
  struct Case {
    const char* name;
    std::vector<QByteArray> chunks;
    std::vector<QByteArray> events;
  };
  // In the third case 41 may not follow db. The decoder reports the 01 gathered so far as an
  // error, drops the escape and the 41, but keeps the 01, so the frame still ends as 0102.
  const Case cases[] = {
      {"an empty packet", {"c0"}, {"packet "}},
      {"escaped bytes", {"dbdcc0", "dbddc0"}, {"packet c0", "packet db"}},
      {"a strange byte after the escape", {"01db4102c0"}, {"error 01", "packet 0102"}},
      {"a frame over two reads", {"0102", "03c0"}, {"packet 010203"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Packets packets;
    SlipDecoder decoder;
    decoder.SetConsumer(&packets);
    // One decoder takes all chunks of a case, since an unfinished frame must carry over to the
    // next call; each case gets a new one so that nothing carries over between cases.
    for (const QByteArray& chunk : test.chunks) decoder.Decode(QByteArray::fromHex(chunk));
    EXPECT_EQ(packets.events, test.events);
  }
}

TEST(SlipFraming, AnOverrunIsReportedOnceAndStartsAgain) {
  Packets packets;
  SlipDecoder decoder;
  decoder.SetConsumer(&packets);
  const QByteArray chunk(kSlipBufferSize, 'a');
  decoder.Decode(chunk);
  ASSERT_EQ(packets.events.size(), 1u);
  EXPECT_TRUE(packets.events[0].startsWith("error 6161"));
  // The packet holds just 62, which shows that none of the overrun bytes stayed behind.
  decoder.Decode(QByteArray::fromHex("62c0"));
  EXPECT_EQ(packets.events.back(), "packet 62");
}

/// Counts its calls, and sends when told to; it keeps when each call came and whether it sent.
struct Sender : KeepAliveHandler {
  using Call = std::pair<std::chrono::steady_clock::time_point, bool>;

  void KeepAliveTimeout() override {}
  void SendKeepAlive() override {
    // Taken before the send is noted, so that the next call comes an interval after it at the soonest.
    const auto now = std::chrono::steady_clock::now();
    // Read once, so that the recorded flag agrees with whether noteSent was called even if the
    // test flips `sends` meanwhile.
    const bool sent = sends;
    if (sent) monitor->noteSent();
    const std::lock_guard lock(m_lock);
    m_calls.emplace_back(now, sent);
  }
  [[nodiscard]] std::vector<Call> Calls() const {
    const std::lock_guard lock(m_lock);
    // Returns a copy made under the lock, so callers can search it while further calls are being
    // recorded.
    return m_calls;
  }
  [[nodiscard]] std::size_t Count() const { return Calls().size(); }

  std::atomic<bool> sends = false;
  // Not owned. It must be set before `sends` becomes true, because SendKeepAlive then calls
  // through it.
  KeepAliveMonitor* monitor = nullptr;

 private:
  mutable std::mutex m_lock;
  std::vector<Call> m_calls;
};

TEST(KeepAlive, ASilentLinkIsKeptAliveUntilItSends) {
  constexpr auto kInterval = 200ms;
  // Declared before the monitor and so destroyed after it, since the monitor is given a pointer to
  // it.
  Sender sender;
  KeepAliveMonitor monitor;
  sender.monitor = &monitor;
  monitor.setHandler(&sender);
  monitor.setKeepAliveInterval(kInterval);
  monitor.noteSent();
  ASSERT_TRUE(monitor.startThisThread());
  // More than two intervals, long enough for an enabled monitor to have asked.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(sender.Count(), 0U) << "not enabled";

  monitor.setEnabled(true);
  ASSERT_TRUE(test::Eventually([&] { return sender.Count() >= 3; })) << "asked on every poll while nothing is sent";
  sender.sends = true;
  // A loaded machine may only make the pauses longer: the call after one that sent comes an interval later at the
  // soonest, where calls that send nothing come a poll apart.
  const auto sentAndAskedAgain = [&] {
    const std::vector<Sender::Call> calls = sender.Calls();
    const auto sent = std::ranges::find_if(calls, [](const Sender::Call& call) { return call.second; });
    return sent != calls.end() && sent + 1 != calls.end();
  };
  ASSERT_TRUE(test::Eventually(sentAndAskedAgain)) << "asked again an interval after it sent";
  ASSERT_TRUE(monitor.stopAndWait());
  const std::vector<Sender::Call> calls = sender.Calls();
  const auto sent = std::ranges::find_if(calls, [](const Sender::Call& call) { return call.second; });
  // The call after the sent one exists: the wait above saw it, and calls are only ever added. If
  // the first send was noted at 1000 ms, the next call may not come before 1200 ms.
  EXPECT_GE(std::next(sent)->first - sent->first, kInterval) << "a send quiets it for an interval";
}

}  // namespace
}  // namespace instruments
