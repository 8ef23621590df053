#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "instruments/drivers/packetlink/serial_stream.h"
#include "instruments/drivers/packetlink/slip.h"
#include "instruments/drivers/packetlink/snp.h"
#include "instruments/drivers/packetlink/snp_comm.h"
#include "instruments/drivers/packetlink/snp_serial.h"
#include "instruments/drivers/packetlink_fakes.h"
#include "instruments/logs.h"
#include "platform/files/bytes.h"
#include "platform/ports/bluetooth.h"
#include "support/fake_device.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_bluetooth.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using namespace packetlink_fakes;

TEST(SNPMessage, TheHeaderCarriesTheWholeLength) {
  const SNPMsg message = Message(0x03, "abc");
  EXPECT_EQ(message.Write(), Bytes({0x03, 8, 0, 2, 1, 'a', 'b', 'c'}));

  SNPMsg read;
  ASSERT_TRUE(read.ReadMessage(Bytes({0x01, 5, 0, 2, 1})));
  EXPECT_EQ(read.GetDataLength(), 0) << "a header alone";
  EXPECT_FALSE(read.ReadMessage(Bytes({0x01, 6, 0, 2, 1}))) << "a length that differs from the packet";
  EXPECT_FALSE(read.ReadMessage(Bytes({0x01, 4, 0, 2}))) << "shorter than a header";
}

TEST(SNPMessage, ARouteIsSkipped) {
  QByteArray routed = Bytes({0x04, 0, 0, 2, 1});
  routed += QByteArray(20, '\x01');
  routed += "data";
  routed[1] = static_cast<char>(routed.size());
  SNPMsg message;
  ASSERT_TRUE(message.ReadMessage(routed));
  EXPECT_EQ(message.GetRouteLength(), 20);
  EXPECT_EQ(message.GetData(), "data");

  const QByteArray runsPast = Bytes({0x04, 7, 0, 2, 1, 0x03, 0x03});
  EXPECT_FALSE(message.ReadMessage(runsPast)) << "a route that runs past the message";
}

/// An instrument's link layer at the end of a stream: it answers the link commands as it is set up to, a little
/// later, as a device does.
class InstrumentLink : public SimpleStream, private PacketConsumer {
 public:
  InstrumentLink() { m_decoder.SetConsumer(this); }
  ~InstrumentLink() override { FinishReplying(); }

  /// Returns once the replies to the last request have been delivered. Replies may still come after the link has
  /// what it waited for, and the link must outlive them.
  void FinishReplying() {
    if (m_replier.joinable()) m_replier.join();
  }

  int registration = 1;
  int linkState = 5;
  /// Replies while the request is still being written, as a fast instrument does to a sender that is held up.
  bool answersAtOnce = false;
  QList<QByteArray> eventsForEnumeration{Bytes({6, 2, 1})};
  QList<QByteArray> requests;

  void Deliver(const QByteArray& bytes) {
    {
      const std::scoped_lock lock(m_mutex);
      m_input += bytes;
    }
    if (m_sink) m_sink->onData(*this);
  }

  std::optional<QByteArray> read(std::uint32_t n) override {
    const std::scoped_lock lock(m_mutex);
    QByteArray taken = m_input.left(n);
    m_input.remove(0, n);
    return taken;
  }
  std::uint32_t GetLengthInReadBuffer() const override {
    const std::scoped_lock lock(m_mutex);
    return static_cast<std::uint32_t>(m_input.size());
  }
  bool writeBlock(QByteArrayView bytes) override {
    m_decoder.Decode(bytes);
    return true;
  }
  void Close() override {}
  void setEventSink(StreamEventSink* sink) override { m_sink = sink; }

 private:
  void OnPacketData(QByteArrayView packet) override {
    SNPMsg request;
    if (!request.ReadMessage(packet) || request.GetDataLength() == 0) return;
    requests << request.GetData();
    const QList<QByteArray> replies = LinkReplies(request.GetData(), registration, linkState, eventsForEnumeration);
    if (answersAtOnce) {
      Reply(replies);
      return;
    }
    FinishReplying();
    m_replier = std::thread([this, replies] {
      std::this_thread::sleep_for(10ms);
      Reply(replies);
    });
  }
  void Reply(const QList<QByteArray>& replies) {
    for (const QByteArray& data : replies) Deliver(SlipEncoder().Encode(Message(0x0B, data).Write()));
  }
  void OnPacketError(QByteArrayView) override {}

  mutable std::mutex m_mutex;
  QByteArray m_input;
  StreamEventSink* m_sink = nullptr;
  SlipDecoder m_decoder;
  std::thread m_replier;
};

/// A SLIP link with nothing of a transport.
class TestLink : public SNPSlip {
 public:
  using SNPSlip::SNPSlip;
  void ResetActiveConnection() override {}
};

struct Screen : ConnectMessageConsumer, SNPMessageConsumer {
  void ShowConnectingMessage(const QString& text) override { shown << "connecting " + text; }
  void HideConnectingMessage() override { shown << "hidden"; }
  void ShowConnectionError(const QString& text) override { shown << text; }
  // A serial link hands its messages over on its own thread.
  void OnSNPMessage(const SNPMsg& message) override {
    const std::scoped_lock lock(m_lock);
    m_messages << message.GetData();
  }
  QList<QByteArray> Messages() {
    const std::scoped_lock lock(m_lock);
    return m_messages;
  }
  QStringList shown;

 private:
  std::mutex m_lock;
  QList<QByteArray> m_messages;
};

QList<int> Commands(const QList<QByteArray>& requests) {
  QList<int> commands;
  for (const QByteArray& request : requests) commands << static_cast<std::uint8_t>(request[0]);
  return commands;
}

class SNPTest : public testing::Test {
 protected:
  const test::InstrumentLibrary library;
  InstrumentLink instrument;
  Screen screen;
  TestLink link;

  void SetUp() override {
    instrument.setEventSink(&link);
    link.SetConnectMessageConsumer(&screen);
    link.SetMessageConsumer(&screen);
  }
  void TearDown() override { instrument.FinishReplying(); }
};

TEST_F(SNPTest, ConnectingRegistersInitialisesAndWaitsForTheFunctionInterface) {
  ASSERT_TRUE(link.Connect(0, instrument));
  EXPECT_EQ(Commands(instrument.requests), (QList<int>{1, 11, 7, 9}));
  EXPECT_EQ(instrument.requests[0].size(), 6) << "the command, the driver and the registration";
  EXPECT_EQ(instrument.requests[0][1], 2);
  EXPECT_EQ(screen.shown.size(), 2);
  EXPECT_TRUE(screen.shown.front().startsWith("connecting "));
  EXPECT_EQ(screen.shown.back(), "hidden");
}

TEST_F(SNPTest, AReplyThatComesBeforeTheRequestIsAllSentIsKept) {
  instrument.answersAtOnce = true;
  ASSERT_TRUE(link.Connect(0, instrument));
  EXPECT_EQ(Commands(instrument.requests), (QList<int>{1, 11, 7, 9}));
}

TEST_F(SNPTest, AnInstrumentInUseRefusesTheConnection) {
  instrument.registration = 3;
  EXPECT_FALSE(link.Connect(0, instrument));
  EXPECT_EQ(Commands(instrument.requests), (QList<int>{1}));
  EXPECT_EQ(screen.shown, QStringList{"Connection failed - Instrument in use"});
}

TEST_F(SNPTest, ALinkThatIsNotUpIsDeregisteredAgain) {
  instrument.linkState = 4;
  EXPECT_FALSE(link.Connect(0, instrument));
  EXPECT_EQ(Commands(instrument.requests), (QList<int>{1, 11, 7, 9, 3}));
  EXPECT_EQ(screen.shown.back(), "hidden");
}

TEST_F(SNPTest, AnEventForAnotherInterfaceIsAMismatch) {
  instrument.eventsForEnumeration = {Bytes({6, 3, 1}), Bytes({6, 2, 1})};
  ASSERT_TRUE(link.Connect(0, instrument));
  EXPECT_EQ(link.GetMismatchCount(), 1);
}

TEST_F(SNPTest, OtherMessagesGoToTheDriver) {
  link.Connect(0, instrument);
  instrument.Deliver(SlipEncoder().Encode(Message(0x03, "FI").Write()));
  instrument.Deliver(SlipEncoder().Encode(Bytes({0xFE})));
  ASSERT_EQ(screen.Messages().size(), 1);
  EXPECT_EQ(screen.Messages()[0], "FI");
}

/// How a frame on the wire is damaged between the instrument and the link.
enum class FrameDamage { None, Cut, BadEscape, LengthLies, JunkBefore, EndBefore };

/// The frame of `message` with `damage` done to it, with `random` choosing where and how.
QByteArray DamagedFrame(const SNPMsg& message, FrameDamage damage, std::mt19937& random) {
  QByteArray packet = message.Write();
  const auto pick = [&random](qsizetype below) {
    return std::uniform_int_distribution<qsizetype>(0, below - 1)(random);
  };
  if (damage == FrameDamage::LengthLies) {
    const auto told = static_cast<std::uint16_t>(packet.size() + (pick(2) ? 1 : -1) * (1 + pick(100)));
    packet[1] = static_cast<char>(told & 0xFF);
    packet[2] = static_cast<char>(told >> 8);
  }
  QByteArray frame = SlipEncoder().Encode(packet);
  switch (damage) {
    case FrameDamage::Cut: {
      // Before its last byte and END, and not just after an escape, which would take the next frame's first byte with
      // it.
      qsizetype length = 1 + pick(frame.size() - 2);
      if (frame[length - 1] == '\xDB') --length;
      return frame.first(length);
    }
    case FrameDamage::BadEscape: {
      // Two bytes turned into an escape and a byte that no escape takes.
      const qsizetype at = pick(frame.size() - 2);
      frame[at] = '\xDB';
      frame[at + 1] = 'A';
      return frame;
    }
    case FrameDamage::JunkBefore: {
      // Line noise, high bytes that are neither an end nor an escape, so that no length they give fits.
      QByteArray junk;
      for (qsizetype count = 1 + pick(6); count-- > 0;) junk += static_cast<char>(0xE0 + pick(0x20));
      return junk + frame;
    }
    case FrameDamage::EndBefore:
      return QByteArray(1 + pick(2), '\xC0') + frame;
    default:
      return frame;
  }
}

// Frames damaged on the wire as a radio or a loose cable damages them (cut, an escape that means nothing, a length
// that lies, noise between frames), and whole frames beside them, in chunks of every size: exactly the whole frames
// whose bytes since the last end are all their own reach the driver, each once and in order; nothing of a damaged one
// does, nor of a whole one that noise or a cut frame ran into.
TEST_F(SNPTest, OnlyWholeFramesReachTheDriverWhateverTheWireDoesToTheOthers) {
  ASSERT_TRUE(link.Connect(0, instrument));
  instrument.FinishReplying();
  std::mt19937 random(20270103);
  constexpr int kFrames = 4000;
  QByteArray wire;
  QList<QByteArray> expected;
  bool boundaryClean = true;  // the bytes since the last end belong to no packet
  // The framing has no check value: a cut frame whose rest and the next frame make the length it gives is taken as
  // one packet, which nothing on the wire tells from a whole one. A frame after a cut one is longer than any that is
  // cut, so that the two never make such a length.
  qsizetype cutLength = 0;
  constexpr qsizetype kSpliceMargin = 8;  // beyond what a damaged escape takes off the next frame
  for (int frame = 0; frame < kFrames; ++frame) {
    QByteArray data;
    // Bytes of every value, ends and escapes among them.
    const qsizetype length =
        1 + static_cast<qsizetype>(random() % 40) + (boundaryClean ? 0 : cutLength + kSpliceMargin);
    for (qsizetype count = length; count-- > 0;) data += static_cast<char>(random() % 256);
    auto damage = static_cast<FrameDamage>(random() % 6);
    if (!boundaryClean && damage == FrameDamage::Cut) damage = FrameDamage::None;  // two cuts could make any length
    wire += DamagedFrame(Message(0x03, data), damage, random);

    const bool whole = damage == FrameDamage::None || damage == FrameDamage::EndBefore;
    if (whole && (boundaryClean || damage == FrameDamage::EndBefore)) expected << data;
    // A cut frame runs into the next; every other frame, damaged or not, ends with its END.
    boundaryClean = damage != FrameDamage::Cut;
    cutLength = boundaryClean ? 0 : data.size();
  }
  for (qsizetype at = 0; at < wire.size();) {
    const qsizetype chunk = std::min<qsizetype>(1 + static_cast<qsizetype>(random() % 64), wire.size() - at);
    instrument.Deliver(wire.mid(at, chunk));
    at += chunk;
  }
  const QList<QByteArray> delivered = screen.Messages();
  EXPECT_GT(expected.size(), kFrames / 4);
  ASSERT_EQ(delivered.size(), expected.size());
  for (qsizetype index = 0; index < expected.size(); ++index) ASSERT_EQ(delivered[index], expected[index]) << index;
}

// A link message of the link's own with no data says nothing: it is passed over without a word in the traffic log, and
// the reply awaited still ends the wait.
TEST_F(SNPTest, AnInternalMessageWithoutDataIsPassedOver) {
  ASSERT_TRUE(link.Connect(0, instrument));
  instrument.FinishReplying();
  SNPMsg awaited;
  awaited.SetData(Bytes({10}));
  SetTrafficLogging(true);
  WriteTrafficLog("Before the messages\n");
  std::thread instrumentSide([this] {
    std::this_thread::sleep_for(50ms);
    instrument.Deliver(SlipEncoder().Encode(Message(0x0B, {}).Write()));
    instrument.Deliver(SlipEncoder().Encode(Message(0x0B, Bytes({10, 5})).Write()));
  });
  const bool answered = link.WaitForResponse(awaited, 3000ms);
  instrumentSide.join();
  SetTrafficLogging(false);
  ASSERT_TRUE(answered);
  EXPECT_EQ(awaited.GetData(), Bytes({10, 5}));
  const QString log = QString::fromLatin1(test::ReadFile("Logs/CVTraffic.log"));
  EXPECT_FALSE(log.contains("Unexpected msg")) << log.toStdString();
  EXPECT_FALSE(log.contains("UNEXPECTED")) << log.toStdString();
}

TEST_F(SNPTest, AnAbortEndsEveryWaitAtOnce) {
  SNPMsg awaited;
  awaited.SetData(Bytes({10}));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(link.WaitForResponse(awaited, 500ms));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 500ms) << "two waits of 250 ms";

  link.AbortConnection();
  const test::ProcessStopwatch aborted;
  EXPECT_FALSE(link.WaitForResponse(awaited, 3000ms));
  EXPECT_LT(aborted.Elapsed(), 500ms);
}

struct Housekeeping : SNPHousekeepingEventConsumer {
  void OnLyraDisconnected() override {
    ++disconnected;
    if (whenLost) whenLost();
  }
  void OnLyraTempDisconnected() override {}
  void OnLyraReconnected(int) override {}
  std::atomic<int> disconnected = 0;
  /// Run on the thread that tells the loss, before it goes on.
  std::function<void()> whenLost;
};

/// Answers the link commands that come over a port, as an instrument does, but for the one command given.
QByteArray AnswerLinkCommandsBut(QByteArray& input, std::optional<char> unanswered) {
  const qsizetype end = input.indexOf('\xc0');
  if (end < 0) return {};
  QByteArray frame = input.left(end);
  input.remove(0, end + 1);
  frame.replace("\xdb\xdc", "\xc0").replace("\xdb\xdd", "\xdb");
  SNPMsg request;
  if (!request.ReadMessage(frame) || request.GetDataLength() == 0) return {};
  if (request.GetData()[0] == unanswered) return {};
  QByteArray replies;
  for (const QByteArray& data : LinkReplies(request.GetData(), 1, 5, {Bytes({6, 2, 1})})) {
    replies += SlipEncoder().Encode(Message(0x0B, data).Write());
  }
  return replies;
}

QByteArray AnswerLinkCommands(QByteArray& input) {
  return AnswerLinkCommandsBut(input, std::nullopt);
}

TEST(SNPSerialLink, ConnectsOverACablePortAndHearsItGo) {
  const test::InstrumentLibrary library;
  test::FakeDevice device(1);
  device.SetResponder(AnswerLinkCommands);

  SNPSerial link;
  Screen screen;
  Housekeeping housekeeping;
  link.SetMessageConsumer(&screen);
  link.SetHousekeepingConsumer(&housekeeping);
  EXPECT_FALSE(link.Connect("COM7")) << "no such port";
  ASSERT_TRUE(link.Connect("COM1"));
  EXPECT_EQ(device.BaudRate(), 115'200);

  device.Send(SlipEncoder().Encode(Message(0x03, "FI").Write()));
  ASSERT_TRUE(test::Eventually([&] { return screen.Messages().size() == 1; }));
  EXPECT_EQ(screen.Messages()[0], "FI");

  device.Unplug();
  EXPECT_TRUE(test::Eventually([&] { return housekeeping.disconnected == 1; }));
  SNPMsg awaited;
  awaited.SetData(Bytes({10}));
  EXPECT_FALSE(link.WaitForResponse(awaited, 3000ms)) << "every wait of a dropped link fails";
}

TEST(SNPSerialLink, ACarrierThatDropsIsALostConnectionAtOnce) {
  const test::InstrumentLibrary library;
  test::FakeDevice device(1);
  device.SetResponder(AnswerLinkCommands);
  device.SetModemLines({.carrierDetect = false});
  SNPSerial link;
  Housekeeping housekeeping;
  link.SetHousekeepingConsumer(&housekeeping);
  ASSERT_TRUE(link.Connect("COM1"));

  device.SetModemLines({.carrierDetect = true, .dataSetReady = true});
  device.SetModemLines({.carrierDetect = true});
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(housekeeping.disconnected, 0) << "a carrier that comes, and lines other than the carrier";

  const test::ProcessStopwatch dropped;
  device.SetModemLines({.carrierDetect = false});
  ASSERT_TRUE(test::Eventually([&] { return housekeeping.disconnected == 1; }));
  EXPECT_LT(dropped.Elapsed(), 1s) << "seen from the line, not from a time-out";
  SNPMsg awaited;
  awaited.SetData(Bytes({10}));
  EXPECT_FALSE(link.WaitForResponse(awaited, 3000ms)) << "every wait of a dropped link fails";
}

TEST(SNPSerialLink, FlushingACablePortRaisesDataTerminalReadyAndSendsAnEnd) {
  test::FakeDevice device(1);
  OverlappedComStream stream;
  ASSERT_TRUE(stream.Open("COM1"));
  const std::size_t settingsAtOpen = device.DataTerminalReadySettings().size();
  stream.Flush();
  EXPECT_TRUE(device.WaitFor(Bytes({0xC0})));
  EXPECT_EQ(device.DataTerminalReadySettings().size(), settingsAtOpen + 1);
  EXPECT_EQ(device.DataTerminalReadySettings().back(), true);
  stream.Close();
}

TEST(SNPConnectionManager, SendsOnTheLinkItConnected) {
  const test::InstrumentLibrary library;
  test::FakeDevice device(1);
  device.SetResponder(AnswerLinkCommands);
  SNPComm manager;
  EXPECT_FALSE(manager.Connect(LinkType::SNP_SERIAL, {}, {}));
  EXPECT_FALSE(manager.Connect(LinkType::SNP_BT, "BT1", {})) << "a Bluetooth serial port is a COM port";
  EXPECT_FALSE(manager.SendData(3, 1, 2, "FI"));

  ASSERT_TRUE(manager.Connect(LinkType::SNP_SERIAL, "COM1", {}));
  device.ClearReceived();
  ASSERT_TRUE(manager.SendData(3, 1, 2, "FI"));
  EXPECT_TRUE(device.WaitFor(Bytes({0x03, 7, 0, 1, 2, 'F', 'I', 0xC0})));

  manager.ResetActiveConnection();
  EXPECT_FALSE(manager.IsConnected());
  EXPECT_FALSE(manager.SendData(3, 1, 2, "FI")) << "not until the next connect";
}

// The cable pulled as the link is being closed, before the instrument answered the deregistration: the stream's
// thread, telling of the drop, must keep neither the deregistration nor the close waiting. A reset tells the driver of
// the link it ended, once; deleting the links tells nothing.
TEST(SNPConnectionManager, ACableLinkClosedAsTheCableIsPulledClosesAtOnce) {
  const test::InstrumentLibrary library;
  constexpr char kDeregistration = 3;
  for (const bool reset : {true, false}) {
    SCOPED_TRACE(reset ? "reset" : "deleted");
    test::FakeDevice device(1);
    device.SetResponder([&](QByteArray& input) { return AnswerLinkCommandsBut(input, kDeregistration); });
    Housekeeping housekeeping;
    SNPComm manager;
    manager.SetConsumers(nullptr, nullptr, nullptr, &housekeeping);
    ASSERT_TRUE(manager.Connect(LinkType::SNP_SERIAL, "COM1", {}));

    device.ClearReceived();
    std::atomic<bool> closed = false;
    std::thread closing([&] {
      if (reset) {
        manager.ResetActiveConnection();
      } else {
        manager.DeleteAll();
      }
      closed = true;
    });
    EXPECT_TRUE(device.WaitFor(Bytes({0x0B, 11, 0, 0, 2, kDeregistration, 2})));
    device.Unplug();
    const test::ProcessStopwatch pulled;
    EXPECT_TRUE(test::Eventually([&] { return closed.load(); }));
    EXPECT_LT(pulled.Elapsed(), 300ms) << "the deregistration waits 500 ms for its answer";
    closing.join();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(housekeeping.disconnected, reset ? 1 : 0);
  }
}

TEST(SNPConnectionManager, ConnectsOverABluetoothSerialPortAndWakesItsFarEndTwice) {
  const test::InstrumentLibrary library;
  const test::FastClock clock{20};
  test::FakeDevice device(1);
  device.SetResponder(AnswerLinkCommands);
  SNPComm manager;
  Housekeeping housekeeping;
  EXPECT_FALSE(manager.Connect(LinkType::SNP_BT, "COM1", {})) << "no owning driver";

  manager.SetConsumers(iGetInstrument(iGetDefaultInstrumentName()), nullptr, nullptr, &housekeeping);
  device.ClearReceived();
  ASSERT_TRUE(manager.Connect(LinkType::SNP_BT, "COM1", {}));
  EXPECT_EQ(device.Received().count(Bytes({0xDB, 0xDC, 0xC0})), 2)
      << "before the driver's initialisation and before the function interfaces are enumerated";
  EXPECT_TRUE(manager.SendData(3, 1, 2, "FI"));

  device.Unplug();
  EXPECT_TRUE(test::Eventually([&] { return housekeeping.disconnected == 1; }));
}

// The far end is woken with a pause of its own, which is a wait of the link like any other: a port lost during it ends
// the connect at once.
TEST(SNPConnectionManager, ABluetoothSerialPortLostWhileItsFarEndIsWokenEndsTheConnectAtOnce) {
  const test::InstrumentLibrary library;
  test::FakeDevice device(1);
  device.SetResponder(AnswerLinkCommands);
  SNPComm manager;
  Housekeeping housekeeping;
  manager.SetConsumers(iGetInstrument(iGetDefaultInstrumentName()), nullptr, nullptr, &housekeeping);
  std::thread pulling([&] {
    if (device.WaitFor(Bytes({0xDB, 0xDC, 0xC0}))) device.Unplug();
  });
  const test::ProcessStopwatch start;
  EXPECT_FALSE(manager.Connect(LinkType::SNP_BT, "COM1", {}));
  EXPECT_LT(start.Elapsed(), 1500ms) << "the wake-up waits 2.5 s";
  pulling.join();
  EXPECT_EQ(housekeeping.disconnected, 1);
}

// A cable pulled from a cable or Bluetooth serial port is told by the port's own thread. The driver resets the link at
// once, from a thread of its own, while that thread is still ending: the loss is told once.
TEST(SNPConnectionManager, APortThatGoesIsALostLinkToldOnceThoughTheDriverResetsTheLinkAtOnce) {
  const test::InstrumentLibrary library;
  const test::FastClock clock{20};
  for (const LinkType type : {LinkType::SNP_SERIAL, LinkType::SNP_BT}) {
    SCOPED_TRACE(static_cast<int>(type));
    test::FakeDevice device(1);
    device.SetResponder(AnswerLinkCommands);
    // Before the manager, so that it outlives the link's threads, which tell it of the loss.
    Housekeeping housekeeping;
    // Set before the link's threads start, which read it when they tell the loss.
    housekeeping.whenLost = [] { std::this_thread::sleep_for(200ms); };
    SNPComm manager;
    manager.SetConsumers(iGetInstrument(iGetDefaultInstrumentName()), nullptr, nullptr, &housekeeping);
    ASSERT_TRUE(manager.Connect(type, "COM1", {}));

    device.Unplug();
    ASSERT_TRUE(test::Eventually([&] { return housekeeping.disconnected == 1; }));
    manager.ResetActiveConnection();
    EXPECT_EQ(housekeeping.disconnected, 1);
  }
}

// The cable pulled while a request is on its way: the driver tears the link down from its connection thread as the
// request is being sent. The link is deleted only once the send has let it go. The request is a long one, so that it
// is still being built as the link goes, as a sending thread held back by the system would be.
TEST(SNPConnectionManager, ALinkTornDownWhileARequestIsSentIsDeletedOnlyOnceTheSendIsDone) {
  const test::InstrumentLibrary library;
  constexpr qsizetype kLongRequest = qsizetype{1} << 26;
  test::FakeDevice device(1);
  device.SetResponder(AnswerLinkCommands);
  SNPComm manager;
  Housekeeping housekeeping;
  manager.SetConsumers(nullptr, nullptr, nullptr, &housekeeping);
  ASSERT_TRUE(manager.Connect(LinkType::SNP_SERIAL, "COM1", {}));
  device.Unplug();
  ASSERT_TRUE(test::Eventually([&] { return housekeeping.disconnected == 1; }));

  const QByteArray request(kLongRequest, 'F');
  std::atomic<bool> sending = false;
  std::thread sender([&] {
    sending = true;
    std::ignore = manager.SendData(3, 1, 2, request);
  });
  ASSERT_TRUE(test::Eventually([&] { return sending.load(); }));
  std::this_thread::sleep_for(2ms);
  manager.ResetActiveConnection();
  manager.DeleteAll();
  sender.join();
  EXPECT_FALSE(manager.SendData(3, 1, 2, "FI")) << "no link until the next connect";
}

/// One instrument in Bluetooth range, paired with the PIN 1234, that answers the link's commands and counts the
/// link's keep-alives.
class BluetoothInstrument {
 public:
  static constexpr platform::BluetoothAddress kAddress = 0x00A1B2C3D4E5;

  BluetoothInstrument() {
    m_radio.SetResponder([this](QByteArray& input) {
      while (input.startsWith("\xff\xc0")) {
        input.remove(0, 2);
        ++keepAlives;
      }
      return AnswerLinkCommands(input);
    });
  }

  /// The instrument goes out of range.
  void HangUp() { m_radio.HangUp(); }
  void StopTakingInput() { m_radio.StopTakingInput(); }
  [[nodiscard]] QStringList PinsOffered() const { return m_radio.PinsOffered(); }

  std::atomic<int> keepAlives = 0;

 private:
  test::ScriptedBluetooth m_radio{kAddress, "1234"};
};

TEST(SNPConnectionManager, ConnectsOverABluetoothSocket) {
  const test::InstrumentLibrary library;
  BluetoothInstrument instrument;
  SNPComm manager;
  Screen screen;
  Housekeeping housekeeping;
  EXPECT_FALSE(manager.Connect(LinkType::SNP_BT_SOCKET, "Marlin (00A1B2C3D4E5)", "1234")) << "no owning driver";

  manager.SetConsumers(iGetInstrument(iGetDefaultInstrumentName()), &screen, nullptr, &housekeeping);
  ASSERT_TRUE(manager.Connect(LinkType::SNP_BT_SOCKET, "Marlin (00A1B2C3D4E5)", "1234"));
  EXPECT_EQ(instrument.PinsOffered(), QStringList{"1234"}) << "paired first";
  EXPECT_EQ(instrument.keepAlives, 1) << "the first packet wakes the link";
  EXPECT_TRUE(manager.SendData(3, 1, 2, "FI"));
  {
    // A link left silent for five seconds is kept alive with a packet of its own.
    const test::FastClock faster{20};
    EXPECT_TRUE(test::Eventually([&] { return instrument.keepAlives >= 2; }));
  }

  instrument.HangUp();
  EXPECT_TRUE(test::Eventually([&] { return housekeeping.disconnected == 1; }));
}

// What the link sends no longer goes: the connection has gone, though nothing has come to say so.
TEST(SNPConnectionManager, ABluetoothSocketThatTakesNothingMoreIsALostLink) {
  const test::InstrumentLibrary library;
  BluetoothInstrument instrument;
  SNPComm manager;
  Housekeeping housekeeping;
  manager.SetConsumers(iGetInstrument(iGetDefaultInstrumentName()), nullptr, nullptr, &housekeeping);
  ASSERT_TRUE(manager.Connect(LinkType::SNP_BT_SOCKET, "Marlin (00A1B2C3D4E5)", "1234"));

  instrument.StopTakingInput();
  EXPECT_TRUE(manager.SendData(3, 1, 2, "FI")) << "taken by the stream";
  EXPECT_TRUE(test::Eventually([&] { return housekeeping.disconnected == 1; }));
}

// The instrument goes out of range while the link waits for its function interface, 20 s at most: the connect gives
// up at once.
TEST(SNPConnectionManager, ABluetoothSocketLostWhileTheLinkIsMadeEndsTheConnectAtOnce) {
  const test::InstrumentLibrary library;
  constexpr char kInterfaceSearch = 7;
  test::ScriptedBluetooth radio{BluetoothInstrument::kAddress, "1234"};
  std::atomic<bool> searched = false;
  radio.SetResponder([&](QByteArray& input) {
    while (input.startsWith("\xff\xc0")) input.remove(0, 2);
    if (input.contains(Bytes({0x0B, 7, 0, 0, 2, kInterfaceSearch, 1}))) searched = true;
    return AnswerLinkCommandsBut(input, kInterfaceSearch);
  });
  SNPComm manager;
  Housekeeping housekeeping;
  manager.SetConsumers(iGetInstrument(iGetDefaultInstrumentName()), nullptr, nullptr, &housekeeping);
  std::atomic<bool> connected = true;
  std::atomic<bool> done = false;
  std::thread connecting([&] {
    connected = manager.Connect(LinkType::SNP_BT_SOCKET, "Marlin (00A1B2C3D4E5)", "1234");
    done = true;
  });
  ASSERT_TRUE(test::Eventually([&] { return searched.load(); }));
  const test::ProcessStopwatch lost;
  radio.HangUp();
  EXPECT_TRUE(test::Eventually([&] { return done.load(); }));
  EXPECT_LT(lost.Elapsed(), 1s);
  connecting.join();
  EXPECT_FALSE(connected);
}

TEST(SNPConnectionManager, TheAddressOfABluetoothDevice) {
  EXPECT_EQ(BluetoothAddressOfText("(00A1B2C3D4E5):1"), 0x00A1B2C3D4E5u);
  EXPECT_EQ(BluetoothAddressOfText("Marlin (00a1b2c3d4e5)"), 0x00A1B2C3D4E5u);
  EXPECT_EQ(BluetoothAddressOfText("(00A1 B2C3D4E5)"), std::nullopt);
  EXPECT_EQ(BluetoothAddressOfText("00A1B2C3D4E5"), std::nullopt);
}

/// A stream that delivers whole packets.
class PacketStream : public InstrumentLink {};

class NonSlipLink : public SNPNonSlip {
 public:
  void ResetActiveConnection() override {}
  using SNP::AttachStream;
};

TEST(SNPNonSlipLink, EachChunkIsOnePacket) {
  const test::InstrumentLibrary library;
  PacketStream stream;
  NonSlipLink link;
  Screen screen;
  link.SetMessageConsumer(&screen);
  stream.setEventSink(&link);
  link.AttachStream(stream);
  stream.Deliver(Message(0x03, Bytes({0xC0, 0xDB})).Write());
  ASSERT_EQ(screen.Messages().size(), 1);
  EXPECT_EQ(screen.Messages()[0], Bytes({0xC0, 0xDB})) << "no SLIP on such a stream";
  ASSERT_TRUE(link.SendMessage(Message(0x03, "x")));
}

}  // namespace
}  // namespace instruments
