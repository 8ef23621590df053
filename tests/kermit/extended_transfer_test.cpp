// Two ends of the extended variant over a cable that loses, repeats and damages packets.
#include <atomic>

#include <QDir>
#include <QRandomGenerator>

#include "framework/comm/serial_port.h"
#include "kermit/extended_kermit.h"
#include "kermit/extended_packet.h"
#include "kermit/serial_input.h"
#include "kermit/standard_packet.h"
#include "platform/system/clock.h"
#include "support/kermit_end.h"
#include "support/linked_ports.h"
#include "support/test_kit.h"

namespace kermit {
namespace {

constexpr int kSenderPort = 5;
constexpr int kReceiverPort = 6;

class ExtendedTransferTest : public testing::Test {
 protected:
  void SetUp() override {
    const QDir home(qEnvironmentVariable("CORVANE_HOME"));
    m_sent = home.absoluteFilePath("sent");
    m_received = home.absoluteFilePath("received");
    ASSERT_TRUE(QDir().mkpath(m_sent));
    ASSERT_TRUE(QDir().mkpath(m_received));
  }

  /// Sends the file from one thread and receives it on another; the two results.
  std::pair<TransferCode, TransferCode> Exchange(const QString& path, const QString& remoteName) {
    End sender(kSenderPort, m_sent);
    End receiver(kReceiverPort, m_received);
    TransferCode received = TransferCode::Failed;
    std::thread receiving([&] { received = ExtendedKermit(receiver.run).ReceiveFile({}); });
    const TransferCode sent = ExtendedKermit(sender.run).SendFile(path, remoteName);
    receiving.join();
    return {sent, received};
  }

  QString m_sent;
  QString m_received;
};

TEST_F(ExtendedTransferTest, ALargeBinaryFileArrivesIdenticalOverAnUnreliableCable) {
  // Slow enough that a busy machine keeps within the time-outs.
  const test::FastClock clock(4.0);
  const QByteArray contents = RandomBytes(1 << 20);
  const QString path = test::WriteFile("sent/survey.bin", contents);
  std::atomic<int> dataPackets = 0;
  // Only data packets are tampered with: a lost acknowledgement of the last packet is a failure that only the sender
  // sees, which this test is not about.
  test::LinkedPorts cable(kSenderPort, kReceiverPort, [&](const QByteArray& burst, int direction) {
    if (direction != 0 || burst.size() < 5 || burst[0] != '\x01' || burst[4] != 'D') return burst;
    const int packet = ++dataPackets;
    if (packet % 97 == 0) return QByteArray();   // lost
    if (packet % 89 == 0) return burst + burst;  // repeated
    if (packet % 83 == 0) {                      // damaged
      QByteArray damaged = burst;
      damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x01);
      return damaged;
    }
    return burst;
  });

  const auto [sent, received] = Exchange(path, {});
  EXPECT_GT(dataPackets, 2048);
  if (sent == TransferCode::Success) {
    EXPECT_EQ(received, TransferCode::Success);
    EXPECT_EQ(test::ReadFile(m_received + "/SURVEY.BIN"), contents);
  } else {
    // The only other honest outcome: the sender knows, and no partial file is left.
    EXPECT_FALSE(QFile::exists(m_received + "/SURVEY.BIN"));
  }
  EXPECT_EQ(sent, TransferCode::Success) << "the cable's faults are few enough to be retried";
}

TEST_F(ExtendedTransferTest, APeersPathIsCutToAFileNameInTheTransferFolder) {
  const test::FastClock clock(10.0);
  const QString path = test::WriteFile("sent/x", "points\r\n\x01\x1A");
  test::LinkedPorts cable(kSenderPort, kReceiverPort);

  const auto [sent, received] = Exchange(path, "..\\..\\X");
  EXPECT_EQ(sent, TransferCode::Success);
  EXPECT_EQ(received, TransferCode::Success);
  EXPECT_EQ(test::ReadFile(m_received + "/X"), "points\r\n\x01\x1A");
  EXPECT_EQ(QDir(qEnvironmentVariable("CORVANE_HOME")).entryList({"X"}), QStringList());
}

// The sender sends the packet again when its acknowledgement is lost on the way, and waits for the acknowledgement
// as before: a receiver that refused it then as out of turn held both ends until their retries ran out. The first
// announcement of a sender that began before the receiver listened is lost this way as well. A receiver of an earlier
// version of the program answers the repeat by asking for the packet after it, which acknowledges the one sent.
TEST_F(ExtendedTransferTest, APacketSentAgainAfterItsAcknowledgementWasLostIsAcknowledgedAgain) {
  const test::FastClock clock(10.0);
  const QByteArray contents = RandomBytes(1500);
  const QString path = test::WriteFile("sent/ROAD.XML", contents);
  struct Lost {
    const char* what;
    int seq;  // of the packet whose acknowledgement is lost
    bool earlierReceiver;
  };
  const Lost cases[] = {{"the announcement", 0, false},
                        {"the header", 1, false},
                        {"the first data", 2, false},
                        {"the announcement, to an earlier receiver", 0, true},
                        {"the header, to an earlier receiver", 1, true}};
  for (const Lost& lost : cases) {
    SCOPED_TRACE(lost.what);
    std::atomic<bool> dropped = false;
    test::LinkedPorts cable(kSenderPort, kReceiverPort, [&](const QByteArray& burst, int direction) {
      const bool acknowledgement = direction == 1 && burst.size() >= 6 && burst[0] == kSoh && burst[4] == 'Y';
      if (!acknowledgement || UnChar(burst[3]) != lost.seq) return burst;
      if (!dropped.exchange(true)) return QByteArray();
      return lost.earlierReceiver ? BuildExtendedPacket('N', (lost.seq + 1) % 64, {}) : burst;
    });
    const auto [sent, received] = Exchange(path, {});
    EXPECT_TRUE(dropped);
    EXPECT_EQ(sent, TransferCode::Success);
    EXPECT_EQ(received, TransferCode::Success);
    EXPECT_EQ(test::ReadFile(m_received + "/ROAD.XML"), contents);
    EXPECT_TRUE(QFile::remove(m_received + "/ROAD.XML"));
  }
}

// The name is asked once the file has come: a sender waits for an answer to each packet only so long, and the
// surveyor may take longer to type a name, or choose one in another folder.
TEST_F(ExtendedTransferTest, AReceivedFileWhoseNameIsTakenGoesWhereTheSurveyorSaysHoweverLongTheyTake) {
  const test::FastClock clock(10.0);
  const QByteArray contents = RandomBytes(3000);
  const QString path = test::WriteFile("sent/ROAD.XML", contents);
  test::WriteFile("received/ROAD.XML", "the old road");
  const QString card = m_received + "/card";
  ASSERT_TRUE(QDir().mkpath(card));
  test::LinkedPorts cable(kSenderPort, kReceiverPort);
  End sender(kSenderPort, m_sent);
  End receiver(kReceiverPort, m_received);
  QString proposed;
  receiver.run.askNewName = [&](const QString& name) -> std::optional<QString> {
    proposed = name;
    platform::Clock::Sleep(std::chrono::seconds(30));
    return card + "/ROAD2.XML";
  };
  TransferCode received = TransferCode::Failed;
  std::thread receiving([&] { received = ExtendedKermit(receiver.run).ReceiveFile({}); });
  EXPECT_EQ(ExtendedKermit(sender.run).SendFile(path, {}), TransferCode::Success);
  receiving.join();

  EXPECT_EQ(received, TransferCode::Success);
  EXPECT_EQ(proposed, m_received + "/ROAD.XML");
  EXPECT_EQ(test::ReadFile(card + "/ROAD2.XML"), contents);
  EXPECT_EQ(test::ReadFile(m_received + "/ROAD.XML"), "the old road");
  EXPECT_EQ(QDir(m_received).entryList(QDir::Files | QDir::Hidden), QStringList{"ROAD.XML"});
  EXPECT_EQ(QDir(card).entryList(QDir::Files | QDir::Hidden), QStringList{"ROAD2.XML"});
}

// The peer sends the name in capitals: "TOPO.KDL" was stored beside the folder's "topo.kdl" without a question, and the
// job went on with the library it had.
TEST_F(ExtendedTransferTest, AFileOfTheNameInOtherCapitalsIsTheOneTheSurveyorIsAskedAbout) {
  const test::FastClock clock(10.0);
  const QString path = test::WriteFile("sent/topo.kdl", "the new library");
  test::WriteFile("received/topo.kdl", "the old library");
  test::LinkedPorts cable(kSenderPort, kReceiverPort);
  End sender(kSenderPort, m_sent);
  End receiver(kReceiverPort, m_received);
  QString proposed;
  receiver.run.askNewName = [&](const QString& name) -> std::optional<QString> {
    proposed = name;
    return name;  // replaced, as the file dialog does once the surveyor agrees
  };
  TransferCode received = TransferCode::Failed;
  std::thread receiving([&] { received = ExtendedKermit(receiver.run).ReceiveFile({}); });
  EXPECT_EQ(ExtendedKermit(sender.run).SendFile(path, {}), TransferCode::Success);
  receiving.join();

  EXPECT_EQ(received, TransferCode::Success);
  EXPECT_EQ(proposed, m_received + "/topo.kdl");
  EXPECT_EQ(QDir(m_received).entryList(QDir::Files | QDir::Hidden), QStringList{"topo.kdl"});
  EXPECT_EQ(test::ReadFile(m_received + "/topo.kdl"), "the new library");
}

TEST_F(ExtendedTransferTest, AFileThatCannotBeOpenedFailsBothEnds) {
  const test::FastClock clock(10.0);
  test::LinkedPorts cable(kSenderPort, kReceiverPort);
  const auto [sent, received] = Exchange(m_sent + "/missing.bin", {});
  EXPECT_EQ(sent, TransferCode::CannotOpenToSend);
  EXPECT_EQ(received, TransferCode::Failed);
}

TEST_F(ExtendedTransferTest, NoiseAndOversizedLengthsWriteNothing) {
  const test::FastClock clock(10.0);
  test::LinkedPorts cable(kSenderPort, kReceiverPort);
  End receiver(kReceiverPort, m_received);
  End noise(kSenderPort, m_sent);
  TransferCode received = TransferCode::Success;
  std::thread receiving([&] { received = ExtendedKermit(receiver.run).ReceiveFile({}); });
  QByteArray oversized = BuildExtendedPacket('S', 0, {});
  oversized[1] = '(';  // 8 × 64 + 1 = 513, one beyond the most
  oversized[2] = '!';
  for (int i = 0; i < 3; ++i) {
    std::ignore = noise.input.Write("garbage\x01\xFF\xFF" + oversized);
    platform::Clock::Sleep(std::chrono::milliseconds(500));
  }
  receiving.join();
  EXPECT_EQ(received, TransferCode::Protocol);
  EXPECT_TRUE(QDir(m_received).isEmpty());
}

}  // namespace
}  // namespace kermit
