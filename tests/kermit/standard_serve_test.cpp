// A standard sender whose peer, instead of taking the file, asks it to carry out a folder command.
#include <QDir>

#include "kermit/remote_folder.h"
#include "kermit/standard_kermit.h"
#include "kermit/standard_packet.h"
#include "support/fake_device.h"
#include "support/kermit_end.h"
#include "support/test_kit.h"

namespace kermit {
namespace {

constexpr int kPort = 10;
const QByteArray kPeerParams = "~* @-#";

QByteArray Packet(char type, int seq, QByteArrayView data = {}) {
  return BuildPacket(type, seq, data, '\r');
}

class StandardServeTest : public testing::Test {
 protected:
  void SetUp() override {
    m_folder = QDir(qEnvironmentVariable("CORVANE_HOME")).absolutePath();
    m_toSend = test::WriteFile("SITE.TXT", "the file that was to go\n");
    test::WriteFile("OLD.TXT", "to be deleted");
  }

  /// The peer answers our Send-Init with a command to delete a file; the rest of the exchange is the reply's.
  void PlayPeer(test::FakeDevice& peer, QByteArrayView command) {
    peer.Once(Packet('S', 0, OwnParams()), Packet('G', 0, command));
    peer.Once(Packet('S', 0, OwnParams()), Packet('Y', 0, kPeerParams));
  }

  QString m_folder;
  QString m_toSend;
};

TEST_F(StandardServeTest, AnswersAFolderCommandWithItsReplyInPlaceOfTheFile) {
  test::FakeDevice peer(kPort);
  PlayPeer(peer, "E'OLD.TXT");
  peer.Once(Packet('X', 1, "ERASE"), Packet('Y', 1));
  peer.Once(Packet('D', 2, "OLD.TXT was deleted."), Packet('Y', 2));
  peer.Once(Packet('Z', 3), Packet('Y', 3));
  peer.Once(Packet('B', 4), Packet('Y', 4));

  End end(kPort, m_folder);
  EXPECT_EQ(StandardKermit(end.run).SendFile(m_toSend, {}), TransferCode::Success);
  EXPECT_FALSE(QFile::exists(m_folder + "/OLD.TXT"));
  EXPECT_TRUE(peer.WaitFor(Packet('B', 4)));
  EXPECT_FALSE(peer.Received().contains("SITE.TXT")) << "the reply takes the place of the file";
}

TEST_F(StandardServeTest, RefusesACommandThatFailsWithAnErrorPacket) {
  test::FakeDevice peer(kPort);
  PlayPeer(peer, "E'NONE.TXT");

  End end(kPort, m_folder);
  EXPECT_EQ(StandardKermit(end.run).SendFile(m_toSend, {}), TransferCode::RemoteCommandFailed);
  EXPECT_TRUE(peer.WaitFor(Packet('E', 1, ErrorPacketText(TransferCode::RemoteCommandFailed))));
  EXPECT_TRUE(QFile::exists(m_folder + "/OLD.TXT"));
}

// A data packet whose last byte is a lone prefix was damaged on the way, though its check holds: it is refused and
// sent again, not stored with the prefix as data. A packet behind a stray start of header is the packet.
TEST_F(StandardServeTest, ADamagedQuotingIsSentAgainAndAStrayStartOfHeaderIsPassedOver) {
  test::FakeDevice peer(kPort);
  peer.Once(Packet('Y', 0, OwnParams()), Packet('F', 1, "SITE.NEW"));
  peer.Once(Packet('Y', 1), Packet('D', 2, "ab#"));
  peer.Once(Packet('N', 2), "\x01" + Packet('D', 2, "ab#M#J"));
  peer.Once(Packet('Y', 2), Packet('Z', 3));
  peer.Once(Packet('Y', 3), Packet('B', 4));

  End end(kPort, m_folder);
  peer.Send(Packet('S', 0, kPeerParams));
  EXPECT_EQ(StandardKermit(end.run).ReceiveFiles({}), TransferCode::Success);
  EXPECT_EQ(test::ReadFile(m_folder + "/SITE.NEW"), "ab\n") << "a text file, stored with the line ends of this system";
}

TEST(ServerReply, TwoServersAtOnceEachSendTheirOwnAndALaterReplyReplacesTheEarlierWhole) {
  const QString folder = qEnvironmentVariable("CORVANE_HOME");
  RemoteFolder first(folder);
  RemoteFolder second(folder);
  const auto firstPath = first.WriteReply("the first server's reply\r\n");
  const auto secondPath = second.WriteReply("the second's\r\n");
  ASSERT_TRUE(firstPath && secondPath);
  EXPECT_EQ(test::ReadFile(*firstPath), "the first server's reply\r\n");
  EXPECT_EQ(test::ReadFile(*secondPath), "the second's\r\n");

  EXPECT_EQ(first.WriteReply("short"), firstPath);
  EXPECT_EQ(test::ReadFile(*firstPath), "short");
}

}  // namespace
}  // namespace kermit
