// The library as the program uses it, through its interface and in our own variant, against a server of our kind on
// the other end of a cable.
#include <atomic>
#include <thread>

#include <QDir>
#include <QTimer>

#include "kermit/extended_kermit.h"
#include "kermit/transfer.h"
#include "support/kermit_end.h"
#include "support/linked_ports.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace kermit {
namespace {

constexpr int kClientPort = 9;
constexpr int kServerPort = 10;
constexpr int kOurVariant = 2;
constexpr qsizetype kJobSize = 300 * 1024;
constexpr int kTooManyRetries = -7;

/// A cable that can be pulled out and put back.
class Cable {
 public:
  Cable()
      : m_ports(kClientPort, kServerPort, [this](const QByteArray& burst, int /*direction*/) {
          if (burst.size() > 4 && burst[4] == 'D' && ++m_dataPackets == m_pullAfter) m_isIn = false;
          return m_isIn ? burst : QByteArray();
        }) {}

  /// After that many more data packets, either way, nothing more gets through.
  void PullAfter(int dataPackets) { m_pullAfter = m_dataPackets + dataPackets; }
  void PutBack() {
    m_pullAfter = -1;
    m_isIn = true;
  }

 private:
  std::atomic<bool> m_isIn = true;
  std::atomic<int> m_dataPackets = 0;
  std::atomic<int> m_pullAfter = -1;
  test::LinkedPorts m_ports;
};

class TransferWalk : public testing::Test {
 protected:
  void SetUp() override {
    const QDir home(qEnvironmentVariable("CORVANE_HOME"));
    m_ours = home.absoluteFilePath("ours");
    m_served = home.absoluteFilePath("served");
    ASSERT_TRUE(QDir().mkpath(m_ours));
    ASSERT_TRUE(QDir().mkpath(m_served + "/ARCHIVE"));
    m_serving = std::thread([this] { ExtendedKermit(m_server.run).Serve(); });
    ASSERT_TRUE(TransferSetOtherPlatform(kOurVariant));
    TransferSetInitialFolder(m_ours);
    ASSERT_TRUE(TransferOpenCom(kClientPort, 115200, 0, nullptr));
  }

  void TearDown() override {
    TransferCloseCom();
    m_server.cancel = true;
    m_serving.join();
  }

  /// The server's reply to a folder command, which the client keeps in a file of its own.
  static QByteArray ListServedFolder() {
    if (!TransferDirectory({})) return {};
    QString reply;
    if (!TransferGetOutputFilename(reply)) return {};
    const QByteArray listing = test::ReadFile(reply);
    QFile::remove(reply);
    return listing;
  }

  test::FastClock m_clock{10.0};
  Cable m_cable;
  QString m_ours;
  QString m_served;
  End m_server{kServerPort, QDir(qEnvironmentVariable("CORVANE_HOME")).absoluteFilePath("served")};
  std::thread m_serving;
};

TEST_F(TransferWalk, ADaysJobGoesToTheServerAndComesBackWhole) {
  const QByteArray job = RandomBytes(kJobSize);
  const QString path = test::WriteFile("ours/day 1 survey.job", job);

  ASSERT_TRUE(TransferSend(path, {})) << TransferGetLastError();
  // The name keeps its blanks and travels in capitals.
  EXPECT_EQ(test::ReadFile(m_served + "/DAY 1 SURVEY.JOB"), job);
  EXPECT_TRUE(ListServedFolder().contains("DAY 1 SURVEY.JOB"));

  ASSERT_TRUE(TransferGet("DAY 1 SURVEY.JOB", "back again.job")) << TransferGetLastError();
  EXPECT_EQ(test::ReadFile(m_ours + "/back again.job"), job);

  ASSERT_TRUE(TransferDelete("DAY 1 SURVEY.JOB"));
  EXPECT_FALSE(QFile::exists(m_served + "/DAY 1 SURVEY.JOB"));
  ASSERT_TRUE(TransferChangeDirectory("ARCHIVE"));
  ASSERT_TRUE(TransferSend(path, "filed.job"));
  EXPECT_EQ(test::ReadFile(m_served + "/ARCHIVE/FILED.JOB"), job);
  // Neither command leaves its reply behind.
  EXPECT_EQ(QDir().entryList({"$KT*"}, QDir::Files), QStringList());
}

TEST_F(TransferWalk, ATransferCutOffHalfWayLeavesNoPartOfTheFileOnceThePeerGoesOn) {
  const QByteArray job = RandomBytes(kJobSize);
  const QString path = test::WriteFile("ours/DAY2.JOB", job);
  const QString notes = test::WriteFile("ours/NOTES.TXT", "rain at noon");

  m_cable.PullAfter(200);
  EXPECT_FALSE(TransferSend(path, {}));
  EXPECT_EQ(TransferGetLastError(), kTooManyRetries);
  m_cable.PutBack();

  // The next exchange, whatever it is, ends the one given up: nothing of the half-sent job stays under its name.
  ASSERT_TRUE(TransferSend(notes, {})) << TransferGetLastError();
  EXPECT_EQ(test::ReadFile(m_served + "/NOTES.TXT"), "rain at noon");
  EXPECT_FALSE(QFile::exists(m_served + "/DAY2.JOB"));

  m_cable.PullAfter(100);
  EXPECT_FALSE(TransferSend(path, {}));
  m_cable.PutBack();
  ASSERT_TRUE(TransferSend(path, {})) << TransferGetLastError();
  EXPECT_EQ(test::ReadFile(m_served + "/DAY2.JOB"), job);

  // The same for a file fetched from the server.
  m_cable.PullAfter(100);
  EXPECT_FALSE(TransferGet("DAY2.JOB", "fetched.job"));
  m_cable.PutBack();
  EXPECT_FALSE(QFile::exists(m_ours + "/fetched.job"));
  ASSERT_TRUE(TransferGet("DAY2.JOB", "fetched.job")) << TransferGetLastError();
  EXPECT_EQ(test::ReadFile(m_ours + "/fetched.job"), job);
}

// The other way round: the library serves, through its interface, a client of our kind until the surveyor stops it.
TEST(TransferServing, ServesAClientUntilTheSurveyorStopsIt) {
  const test::FastClock clock(10.0);
  test::LinkedPorts cable(kClientPort, kServerPort);
  const QDir home(qEnvironmentVariable("CORVANE_HOME"));
  ASSERT_TRUE(QDir().mkpath(home.absoluteFilePath("client")));
  const QByteArray job = RandomBytes(20 * 1024);
  const QString path = test::WriteFile("client/day 3.job", job);
  ASSERT_TRUE(TransferSetOtherPlatform(kOurVariant));
  ASSERT_TRUE(TransferOpenCom(kServerPort, 115200, 0, nullptr));
  TransferSetInitialFolder(home.absolutePath());

  End client(kClientPort, home.absoluteFilePath("client"));
  TransferCode sent = TransferCode::Failed;
  TransferCode fetched = TransferCode::Failed;
  test::Surveyor surveyor;
  std::thread clientThread([&] {
    sent = ExtendedKermit(client.run).SendFile(path, {});
    fetched = ExtendedKermit(client.run).GetFile("DAY 3.JOB", "again.job");
    // Stopped from the progress box, once the client is done.
    QTimer::singleShot(0, qApp, [&] { surveyor.Cancel(); });
  });
  EXPECT_FALSE(TransferServer());
  clientThread.join();
  EXPECT_EQ(TransferGetLastError(), -3);
  TransferCloseCom();
  EXPECT_EQ(sent, TransferCode::Success);
  EXPECT_EQ(fetched, TransferCode::Success);
  EXPECT_EQ(test::ReadFile(home.absoluteFilePath("DAY 3.JOB")), job);
  EXPECT_EQ(test::ReadFile(home.absoluteFilePath("client/again.job")), job);
}

}  // namespace
}  // namespace kermit
