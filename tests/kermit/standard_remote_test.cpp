// Folder commands to a standard Kermit server, played by a device that answers the client's packets.
#include <QDir>

#include "kermit/standard_packet.h"
#include "kermit/transfer.h"
#include "support/fake_device.h"
#include "support/test_kit.h"

namespace kermit {
namespace {

constexpr int kPort = 9;
const QByteArray kServerParams = "~* @-#";

TEST(StandardRemoteTest, AListingThatComesInTheAcknowledgementIsStoredAsTheReply) {
  test::FakeDevice server(kPort);
  // The probe's check is wrong on purpose; a server refuses it, and so shows that it is there.
  server.Once(BuildPacket('S', 0, OwnParams(), '\r', 1), BuildPacket('N', 0, {}, '\r'));
  server.Once(BuildPacket('I', 0, OwnParams(), '\r'), BuildPacket('Y', 0, kServerParams, '\r'));
  // A three-character pattern: its length character '#' is quoted by the packet, and not doubled besides.
  server.Once(BuildPacket('G', 0, "D##ABC", '\r'), BuildPacket('Y', 0, "ABC.JOB 1200#M#J", '\r'));

  ASSERT_TRUE(TransferSetOtherPlatform(1));
  TransferSetInitialFolder(qEnvironmentVariable("CORVANE_HOME"));
  ASSERT_TRUE(TransferOpenCom(kPort, 9600, 0, nullptr));
  EXPECT_TRUE(TransferDirectory("ABC"));
  QString reply;
  ASSERT_TRUE(TransferGetOutputFilename(reply));
  EXPECT_EQ(QFileInfo(reply).absolutePath(), QDir(qEnvironmentVariable("CORVANE_HOME")).absolutePath());
  EXPECT_EQ(test::ReadFile(reply), "ABC.JOB 1200\n");
  TransferCloseCom();
}

TEST(StandardRemoteTest, ACommandThatNoServerAnswersFails) {
  test::FakeDevice silence(kPort);
  ASSERT_TRUE(TransferSetOtherPlatform(1));
  TransferSetInitialFolder(qEnvironmentVariable("CORVANE_HOME"));
  ASSERT_TRUE(TransferOpenCom(kPort, 9600, 0, nullptr));
  EXPECT_FALSE(TransferDelete("OLD.JOB"));
  EXPECT_EQ(TransferGetLastError(), -21);
  QString reply;
  EXPECT_FALSE(TransferGetOutputFilename(reply));
  TransferCloseCom();
}

}  // namespace
}  // namespace kermit
