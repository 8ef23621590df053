// The standard variant against an independent Kermit program over a pseudo-terminal.
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "kermit/line_conversion.h"
#include "kermit/transfer.h"
#include "kermit/transfer_run.h"
#include "support/gkermit_peer.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace kermit {
namespace {

// The peer's end and TransferOpenCom both use this number; if they differed, the two programs
// would not share a line.
constexpr int kPort = 3;
// TransferReceive blocks its caller, so a second thread starts the sending peer after this pause,
// giving the receive time to begin listening.
constexpr auto kPeerDelay = std::chrono::milliseconds(400);
// The peer moves text only (-T), keeps names as they come (-P) and runs quietly (-q).
const QStringList kPeerOptions{"-q", "-T", "-P"};

// Gathers what a text transfer can get wrong: the prefix characters # and ~ as plain data, a
// control character, bytes with the high bit set and a long line. Each line ends in a bare \n, so
// the stored copy can be compared byte for byte.
QByteArray AwkwardText() {
  QByteArray text = "# hash ~ tilde\tand a tab\n";
  text += "accents \xE9\xFC\xF1 and bytes \xA0\xFF\n";
  // Longer than the 94 that a standard packet's one-character length can express, so without
  // repeat prefixes this line has to cross packets.
  text += QByteArray(300, 'x') + '\n';
  text += "##~~#~\n";
  for (int line = 0; line < 40; ++line) text += "Line " + QByteArray::number(line) + ",12.5,0.001\n";
  return text;
}

// Runs the library's transfer calls in this process against a peer in a folder of its own. The
// library keeps the port, the peer kind and the last error between calls, so SetUp sets them again
// for each test.
class GkermitTransferTest : public testing::Test {
 protected:
  void SetUp() override {
    const QDir home(qEnvironmentVariable("CORVANE_HOME"));
    m_ours = home.absoluteFilePath("ours");
    m_theirs = home.absoluteFilePath("theirs");
    ASSERT_TRUE(QDir().mkpath(m_ours));
    ASSERT_TRUE(QDir().mkpath(m_theirs));
    // Kind 0 goes straight to the standard variant; the handshake test replaces it with 1 before
    // it sends.
    ASSERT_TRUE(TransferSetOtherPlatform(0));
    TransferSetInitialFolder(m_ours);
    ASSERT_TRUE(TransferOpenCom(kPort, 9600, 0, nullptr));
  }
  // The framework calls this even when an assertion in SetUp failed, so it can run without the
  // port having been opened.
  void TearDown() override { TransferCloseCom(); }

  // A failed assertion returns from this helper only, and the test goes on. The QFile closes as it
  // goes out of scope, so the bytes are in the file before the peer is started. An existing file
  // is truncated.
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  test::GkermitPeer m_peer{kPort};
  QString m_ours;
  QString m_theirs;
};

TEST_F(GkermitTransferTest, SendsTextThatThePeerStoresWithItsOwnLineEnds) {
  Write(m_ours + "/survey notes.txt", AwkwardText());
  // A receiving peer can start on this thread, ahead of TransferSend, as it only waits for the
  // first packet.
  m_peer.Start(m_theirs, kPeerOptions + QStringList{"-r"});

  EXPECT_TRUE(TransferSend(m_ours + "/survey notes.txt", "notes.txt"));
  EXPECT_EQ(TransferGetLastError(), 0);
  EXPECT_EQ(m_peer.Wait(), 0);
  // The name travels in upper case.
  EXPECT_EQ(test::ReadFile(m_theirs + "/NOTES.TXT"), AwkwardText());
}

// The empty second argument lets the name on the wire come from the path, where the test before
// gives one. Blanks must survive in the header in both directions, and on the peer's command line.
TEST_F(GkermitTransferTest, AFileWithBlanksInItsNameTravelsBothWays) {
  QByteArray text;
  for (int line = 0; text.size() < 16 * 1024; ++line) text += "SS" + QByteArray::number(line) + ",5000.125,2000.5,~#\n";
  Write(m_ours + "/day 1 notes.txt", text);
  m_peer.Start(m_theirs, kPeerOptions + QStringList{"-r"});
  EXPECT_TRUE(TransferSend(m_ours + "/day 1 notes.txt", {})) << TransferGetLastError();
  EXPECT_EQ(m_peer.Wait(), 0);
  EXPECT_EQ(test::ReadFile(m_theirs + "/DAY 1 NOTES.TXT"), text);

  // A new name for the way back makes the result a file that was not in our folder, so the first
  // copy cannot be mistaken for it.
  QFile::rename(m_theirs + "/DAY 1 NOTES.TXT", m_theirs + "/site 2 notes.txt");
  std::thread starter([this] {
    std::this_thread::sleep_for(kPeerDelay);
    m_peer.Start(m_theirs, kPeerOptions + QStringList{"-s", "site 2 notes.txt"});
  });
  EXPECT_TRUE(TransferReceive({})) << TransferGetLastError();
  // Joined before Wait, because the peer exists only once the thread has called Start.
  starter.join();
  EXPECT_EQ(m_peer.Wait(), 0);
  EXPECT_EQ(test::ReadFile(m_ours + "/SITE 2 NOTES.TXT"), text);
}

TEST_F(GkermitTransferTest, AReceiveCutOffHalfWayLeavesNoPartOfTheFileAndATryAgainGetsItAll) {
  QByteArray text;
  for (int line = 0; text.size() < 16 * 1024; ++line) text += "SS" + QByteArray::number(line) + ",5000.125,2000.5\n";
  Write(m_theirs + "/site.txt", text);
  const QString stored = m_ours + "/SITE.TXT";
  // With `cut`, the peer is stopped once a part of the file has come.
  const auto receiveFromPeer = [&](bool cut) {
    std::thread peer([&] {
      std::this_thread::sleep_for(kPeerDelay);
      m_peer.Start(m_theirs, kPeerOptions + QStringList{"-s", "site.txt"});
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      long done = 0;
      long total = 0;
      // Waits for at least 2048 bytes out of the 16 KB or more, so the stop falls well inside the
      // file. TransferGetStatus is false until a transfer reports progress, and the 30 second
      // limit keeps a receive that never gets going from hanging the test.
      while (cut && (!TransferGetStatus(done, total) || done < 2048) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::ignore = m_peer.Wait(cut ? 0 : 60);
    });
    const bool received = TransferReceive({});
    peer.join();
    return received;
  };

  {
    // The faster clock covers only the receive that is cut off, which has to sit out its
    // time-outs; the second attempt runs after it is gone.
    const test::FastClock clock(4.0);
    EXPECT_FALSE(receiveFromPeer(true));
  }
  // Checked before the second attempt, which stores a file of this very name.
  EXPECT_FALSE(QFile::exists(stored));
  EXPECT_TRUE(receiveFromPeer(false)) << TransferGetLastError();
  EXPECT_EQ(test::ReadFile(stored), text);
}

TEST_F(GkermitTransferTest, AHandshakeFindsThatThePeerSpeaksStandardKermit) {
  // Overrides the 0 of SetUp while the port is already open, so the kind is settled by the send
  // and not by opening the port.
  ASSERT_TRUE(TransferSetOtherPlatform(1));
  Write(m_ours + "/A.TXT", "one line\n");
  m_peer.Start(m_theirs, kPeerOptions + QStringList{"-r"});

  EXPECT_TRUE(TransferSend(m_ours + "/A.TXT", {}));
  EXPECT_EQ(m_peer.Wait(), 0);
  EXPECT_EQ(test::ReadFile(m_theirs + "/A.TXT"), "one line\n");
}

TEST_F(GkermitTransferTest, ACancelledRunReportsItWasCancelled) {
  test::Surveyor surveyor;
  // From the caller, and from the progress box.
  const std::function<void()> cancels[] = {[] { TransferCancel(); }, [&] { surveyor.Cancel(); }};
  for (const auto& cancel : cancels) {
    // No peer is started, so the receive has nothing to end it but the cancel. The timer fires
    // only while this thread handles events, so the test also depends on TransferReceive doing so
    // as it waits.
    QTimer::singleShot(std::chrono::milliseconds(600), cancel);
    EXPECT_FALSE(TransferReceive({}));
    EXPECT_EQ(TransferGetLastError(), -3);
    long done = 0;
    long total = 0;
    // Once the run is over there is no progress to ask for, and the call says so by returning
    // false.
    EXPECT_FALSE(TransferGetStatus(done, total));
  }
}

TEST_F(GkermitTransferTest, ReceivesEachFileOfABatchUnderTheNameInItsHeader) {
  Write(m_theirs + "/site.txt", AwkwardText());
  Write(m_theirs + "/stakes.txt", "second file\n");
  std::thread starter([this] {
    std::this_thread::sleep_for(kPeerDelay);
    m_peer.Start(m_theirs, kPeerOptions + QStringList{"-s", "site.txt", "stakes.txt"});
  });

  EXPECT_TRUE(TransferReceive({}));
  starter.join();
  EXPECT_EQ(m_peer.Wait(), 0);
  EXPECT_EQ(test::ReadFile(m_ours + "/SITE.TXT"), AwkwardText());
  // Each file of a batch keeps its own name.
  EXPECT_EQ(test::ReadFile(m_ours + "/STAKES.TXT"), "second file\n");
  QString output;
  EXPECT_TRUE(TransferGetOutputFilename(output));
  // After a batch the output name is that of the last file stored, here the second of two.
  EXPECT_EQ(output, m_ours + "/STAKES.TXT");
}

TEST_F(GkermitTransferTest, SendsCoordinateFileAsCommaSeparatedLines) {
  QByteArray file = CoordinateHeader("JOB.CR5", 2);
  file += CoordinateRecordBytes(
      {.number = 1, .northing = 5000.25, .easting = 1000.5, .elevation = 12.125, .description = "PEG"});
  // Number 0 marks a deleted point, so three records give two lines. An elevation of -9.99e27
  // means none and travels as -99999.9999, and an empty description still leaves its comma.
  file += CoordinateRecordBytes({.number = 0, .northing = 1, .easting = 1, .elevation = 1, .description = "GONE"});
  file +=
      CoordinateRecordBytes({.number = 2, .northing = -3.5, .easting = 7, .elevation = -9.99e27, .description = ""});
  Write(m_ours + "/JOB.CR5", file);
  m_peer.Start(m_theirs, kPeerOptions + QStringList{"-r"});

  EXPECT_TRUE(TransferSend(m_ours + "/JOB.CR5", {}));
  EXPECT_EQ(m_peer.Wait(), 0);
  EXPECT_EQ(test::ReadFile(m_theirs + "/JOB.CR5"),
            "1,5000.2500000000,1000.5000000000,12.1250000000,PEG\n"
            "2,-3.5000000000,7.0000000000,-99999.9999000000,\n");
}

// The name comes in capitals: a file of the folder whose name has other capitals is the one that exists, where the
// file was stored beside it without a question.
TEST_F(GkermitTransferTest, AReceivedFileThatExistsIsStoredUnderTheNameTheSurveyorChooses) {
  for (const QString existing : {"SITE.TXT", "site.txt"}) {
    SCOPED_TRACE(existing.toStdString());
    Write(m_ours + '/' + existing, "kept");
    Write(m_theirs + "/site.txt", "arrived\n");
    test::Surveyor surveyor;
    // The answer has to be set up before TransferReceive, which does not return until the dialog
    // is dealt with. The name proposed is the one in the folder, so for "site.txt" the field shows
    // small letters although the header says SITE.TXT.
    surveyor.Expect(platform::DialogId{15000}, [&] {
      EXPECT_EQ(surveyor.Text(platform::ControlId{15003}), existing);
      surveyor.Type(platform::ControlId{15003}, "SITE2.TXT");
      surveyor.Ok();
    });
    std::thread starter([this] {
      std::this_thread::sleep_for(kPeerDelay);
      m_peer.Start(m_theirs, kPeerOptions + QStringList{"-s", "site.txt"});
    });

    EXPECT_TRUE(TransferReceive({}));
    starter.join();
    EXPECT_EQ(m_peer.Wait(), 0);
    EXPECT_EQ(test::ReadFile(m_ours + '/' + existing), "kept");
    EXPECT_EQ(test::ReadFile(m_ours + "/SITE2.TXT"), "arrived\n");
    EXPECT_EQ(QDir(m_ours).entryList(QDir::Files), (QStringList{existing, "SITE2.TXT"}));
    // Empties the folder for the next spelling: a SITE2.TXT left over would be in the way of the
    // name typed, and SITE.TXT would stand beside site.txt.
    QDir(m_ours).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(m_ours));
  }
}

TEST_F(GkermitTransferTest, ReceivedCoordinateLinesBecomeRecordsWithTheLargestNumberInTheHeader) {
  Write(m_theirs + "/pts.cr5", "7,100.5,200.25,-99999.99,CONTROL, EAST\n3,1,2,3\n12,4,5,6,X");
  std::thread starter([this] {
    std::this_thread::sleep_for(kPeerDelay);
    m_peer.Start(m_theirs, kPeerOptions + QStringList{"-s", "pts.cr5"});
  });

  EXPECT_TRUE(TransferReceive({}));
  starter.join();
  const QByteArray stored = test::ReadFile(m_ours + "/PTS.CR5");
  ASSERT_EQ(stored.size(), kCoordinateHeaderSize + 3 * kCoordinateRecordSize);
  // The header carries the largest point number, 12, and not the count of records, 3; the points
  // come in the order 7, 3, 12, so neither the first nor the count would do.
  EXPECT_EQ(stored.first(kCoordinateHeaderSize), CoordinateHeader("PTS.CR5", 12));
  const auto first = ReadCoordinateRecord(stored.sliced(kCoordinateHeaderSize));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->number, 7);
  EXPECT_DOUBLE_EQ(first->easting, 200.25);
  EXPECT_DOUBLE_EQ(first->elevation, -9.99e27);
  // Only the first four commas separate fields; a later one belongs to the description.
  EXPECT_EQ(first->description, "CONTROL, EAST");
  // The last line had no line end, and is stored all the same.
  const auto last = ReadCoordinateRecord(stored.sliced(kCoordinateHeaderSize + 2 * kCoordinateRecordSize));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->number, 12);
  EXPECT_EQ(last->description, "X");
}

// A point numbered 0 or below would be stored as a deleted one and lost: the line is damaged, and so is the file.
TEST_F(GkermitTransferTest, AReceivedCoordinateLineNumberedAsADeletedPointRefusesTheFile) {
  for (const QByteArray line : {"0,4,5,6,X", "-12,4,5,6,X"}) {
    SCOPED_TRACE(line.toStdString());
    // The refused line stands between two good ones, so a point has already been accepted when the
    // refusal comes, and the file must go all the same.
    Write(m_theirs + "/pts.cr5", "7,100.5,200.25,3,CONTROL\n" + line + "\n3,1,2,3\n");
    std::thread starter([this] {
      std::this_thread::sleep_for(kPeerDelay);
      m_peer.Start(m_theirs, kPeerOptions + QStringList{"-s", "pts.cr5"});
    });
    EXPECT_FALSE(TransferReceive({}));
    const int error = TransferGetLastError();
    starter.join();
    // The peer's exit code is ignored, since our side broke off the transfer and only our error
    // matters here.
    std::ignore = m_peer.Wait(0);
    EXPECT_EQ(error, static_cast<int>(TransferCode::BadCoordinateLine));
    EXPECT_FALSE(QFileInfo::exists(m_ours + "/PTS.CR5"));
  }
}

TEST_F(GkermitTransferTest, SendingAFileThatDoesNotExistFails) {
  m_peer.Start(m_theirs, kPeerOptions + QStringList{"-r"});

  EXPECT_FALSE(TransferSend(m_ours + "/missing.txt", {}));
  EXPECT_EQ(TransferGetLastError(), -21);
  // The peer was ready to receive, so an empty folder shows that no file, not even an empty one,
  // was announced and begun.
  EXPECT_TRUE(QDir(m_theirs).isEmpty());
}

}  // namespace
}  // namespace kermit
