// A client and a server of the extended variant, each on its own port and thread.
#include <thread>

#include <QDir>

#include "kermit/extended_kermit.h"
#include "kermit/remote_folder.h"
#include "platform/files/file.h"
#include "support/kermit_end.h"
#include "support/linked_ports.h"
#include "support/test_kit.h"

namespace kermit {
namespace {

constexpr int kClientPort = 7;
constexpr int kServerPort = 8;

class ExtendedServerTest : public testing::Test {
 protected:
  void SetUp() override {
    const QDir home(qEnvironmentVariable("CORVANE_HOME"));
    m_client = home.absoluteFilePath("client");
    m_served = home.absoluteFilePath("served");
    ASSERT_TRUE(QDir().mkpath(m_client));
    ASSERT_TRUE(QDir().mkpath(m_served + "/JOBS"));
    test::WriteFile("served/JOBS/DAY1.JOB", "day one");
    test::WriteFile("served/.hidden", "not listed");
    test::WriteFile("secret", "outside the served folder");
    m_serving = std::thread([this] { ExtendedKermit(m_server.run).Serve(); });
  }

  void TearDown() override {
    m_server.cancel = true;
    m_serving.join();
  }

  /// The reply to a folder command, or nothing when it failed.
  std::optional<QByteArray> Command(char letter, const QString& argument) {
    ExtendedKermit client(m_clientEnd.run);
    const QString reply = m_client + "/$KTREPLY";
    test::WriteFile("client/$KTREPLY", {});
    m_clientEnd.run.quietOverwrite = true;
    if (client.Probe() < 0) return std::nullopt;
    if (client.RemoteCommand(*BuildRemoteCommand(letter, argument), reply) != TransferCode::Success)
      return std::nullopt;
    return test::ReadFile(reply);
  }

  test::FastClock m_clock{10.0};
  test::LinkedPorts m_cable{kClientPort, kServerPort};
  QString m_client;
  QString m_served;
  End m_server{kServerPort, QDir(qEnvironmentVariable("CORVANE_HOME")).absoluteFilePath("served")};
  End m_clientEnd{kClientPort, QDir(qEnvironmentVariable("CORVANE_HOME")).absoluteFilePath("client")};
  std::thread m_serving;
};

TEST_F(ExtendedServerTest, GetsAFileAndGoesOnServingAfterAMissingOne) {
  EXPECT_EQ(ExtendedKermit(m_clientEnd.run).GetFile("NOTHERE.JOB", {}), TransferCode::Failed);
  EXPECT_EQ(ExtendedKermit(m_clientEnd.run).GetFile("..\\secret", {}), TransferCode::Failed);
  EXPECT_EQ(ExtendedKermit(m_clientEnd.run).GetFile("JOBS/DAY1.JOB", "copy.job"), TransferCode::Failed)
      << "a request names a file of the current folder";

  ASSERT_TRUE(Command('C', "JOBS"));
  EXPECT_EQ(ExtendedKermit(m_clientEnd.run).GetFile("C:\\DATA\\DAY1.JOB", "copy.job"), TransferCode::Success);
  EXPECT_EQ(test::ReadFile(m_client + "/copy.job"), "day one");
  EXPECT_FALSE(QFile::exists(m_client + "/secret"));
}

TEST_F(ExtendedServerTest, ListsChangesAndDeletesOnlyInsideTheServedFolder) {
  const auto listing = Command('D', "*.JOB");
  ASSERT_TRUE(listing);
  const QList<QByteArray> lines = listing->split('\n');
  EXPECT_EQ(lines.front(), QDir::cleanPath(m_served).toLatin1() + '\r');
  EXPECT_TRUE(std::ranges::any_of(lines, [](const QByteArray& line) { return line.startsWith("JOBS  <DIR>    "); }));
  EXPECT_TRUE(std::ranges::any_of(lines, [](const QByteArray& line) { return line.startsWith(".. "); }));
  EXPECT_FALSE(listing->contains(".hidden"));

  EXPECT_FALSE(Command('C', "..")) << "the served folder's parent";
  EXPECT_FALSE(Command('E', "../secret"));
  EXPECT_TRUE(QFile::exists(QDir(qEnvironmentVariable("CORVANE_HOME")).absoluteFilePath("secret")));

  const auto changed = Command('C', "JOBS   ");
  ASSERT_TRUE(changed);
  EXPECT_EQ(*changed, QDir::cleanPath(m_served + "/JOBS").toLatin1() + "\r\n");
  const auto deleted = Command('E', "DAY1.JOB");
  ASSERT_TRUE(deleted);
  EXPECT_EQ(*deleted, "DAY1.JOB was deleted.");
  EXPECT_FALSE(QFile::exists(m_served + "/JOBS/DAY1.JOB"));
  EXPECT_FALSE(Command('E', "DAY1.JOB")) << "nothing left to delete";
}

// A peer's erase of a file that the program holds for writing, as it holds the open job, is refused, where the file
// was deleted under the program.
TEST_F(ExtendedServerTest, DeletesNoFileThatTheProgramHoldsForWriting) {
  platform::File job;
  ASSERT_TRUE(job.Open(m_served + "/JOBS/DAY1.JOB", platform::OpenMode::ReadWrite) && job.TryLock());
  ASSERT_TRUE(Command('C', "JOBS"));
  EXPECT_FALSE(Command('E', "DAY1.JOB"));
  EXPECT_EQ(test::ReadFile(m_served + "/JOBS/DAY1.JOB"), "day one");
  ASSERT_TRUE(job.Close());
  EXPECT_TRUE(Command('E', "DAY1.JOB")) << "once the program lets it go";
}

TEST_F(ExtendedServerTest, RefusesAFileThatItAlreadyHas) {
  const QString path = test::WriteFile("client/JOBS", "a file named like the folder");
  EXPECT_EQ(ExtendedKermit(m_clientEnd.run).SendFile(path, {}), TransferCode::FileExists);
  const QString fresh = test::WriteFile("client/NEW.TXT", "new");
  EXPECT_EQ(ExtendedKermit(m_clientEnd.run).SendFile(fresh, {}), TransferCode::Success);
  EXPECT_EQ(test::ReadFile(m_served + "/NEW.TXT"), "new");
}

TEST(RemoteCommandTest, DoublesTheLengthCharacterOfAThreeCharacterArgument) {
  EXPECT_EQ(BuildRemoteCommand('C', "ABC"), QByteArray("C##ABC", 7));
  EXPECT_EQ(BuildRemoteCommand('D', ""), QByteArray("D ", 3));
  EXPECT_FALSE(BuildRemoteCommand('C', QString(93, u'A')));
}

}  // namespace
}  // namespace kermit
