// What a receive leaves in the job's folder when the sender stops, gives up or lies about the file, fed through the
// library's interface as the transfer screen calls it.
#include <atomic>

#include <QDir>

#include "kermit/standard_kermit.h"
#include "kermit/transfer.h"
#include "platform/files/file.h"
#include "support/kermit_end.h"
#include "support/kermit_sender.h"
#include "support/test_kit.h"

namespace kermit {
namespace {

using Form = ScriptedSender::Form;

constexpr int kPort = 12;
constexpr int kStandardPeer = 0;
constexpr int kOurKind = 2;
const QByteArray kPeerParams = "~* @-#";
/// A process number that no process has.
constexpr const char* kEndedProcess = "2147483646";

QByteArray Standard(char type, int seq, QByteArrayView data = {}) {
  return BuildPacket(type, seq, data, '\r');
}
QByteArray Extended(char type, int seq, QByteArrayView data = {}) {
  return BuildExtendedPacket(type, seq, data);
}

struct Received {
  bool done = false;
  int code = 0;
  QString stored;
  QByteArray peerHeard;  // the error packet's text
  bool nameSeenEarly = false;
};

class ReceivedFiles : public testing::Test {
 protected:
  void SetUp() override {
    m_folder = QDir(qEnvironmentVariable("CORVANE_HOME")).absoluteFilePath("job");
    ASSERT_TRUE(QDir().mkpath(m_folder));
  }

  /// Receives from a sender that plays the packets; whether the file stood under its name before the packet of the
  /// given index was acknowledged is noted.
  Received Receive(Form form, std::vector<QByteArray> packets, const QString& name, std::size_t lookBefore = 3) {
    test::FakeDevice device(kPort);
    Received received;
    std::atomic<bool> seen = false;
    ScriptedSender sender(device, form, std::move(packets), [&](std::size_t index) {
      if (index == lookBefore && QFile::exists(m_folder + u'/' + name)) seen = true;
    });
    EXPECT_TRUE(TransferSetOtherPlatform(form == Form::Standard ? kStandardPeer : kOurKind));
    TransferSetInitialFolder(m_folder);
    EXPECT_TRUE(TransferOpenCom(kPort, 9600, 0, nullptr));
    received.done = TransferReceive({});
    received.code = TransferGetLastError();
    if (!TransferGetOutputFilename(received.stored)) received.stored.clear();
    TransferCloseCom();
    received.peerHeard = sender.ErrorText();
    received.nameSeenEarly = seen;
    return received;
  }

  QStringList FolderEntries() const { return QDir(m_folder).entryList(QDir::Files | QDir::Hidden); }

  test::FastClock m_clock{10.0};
  QString m_folder;
};

struct GivenUp {
  const char* what;
  Form form;
  std::vector<QByteArray> packets;
  int code;  // 0: the receive ends well, with no file
  QByteArray peerHears;
};

TEST_F(ReceivedFiles, AFileThatDoesNotComeWholeIsNeverLeftUnderItsName) {
  const std::vector<QByteArray> standardStart{Standard('S', 0, kPeerParams), Standard('F', 1, "SITE.TXT"),
                                              Standard('D', 2, "ab#M#J"), Standard('D', 3, "cd#M#J")};
  const std::vector<QByteArray> extendedStart{Extended('S', 0), Extended('F', 1, "SITE.TXT 8"),
                                              Extended('D', 2, "ab\r\n"), Extended('D', 3, "cd\r\n")};
  auto then = [](std::vector<QByteArray> packets, const std::vector<QByteArray>& rest) {
    packets.insert(packets.end(), rest.begin(), rest.end());
    return packets;
  };
  auto standardThen = [&](const std::vector<QByteArray>& rest) { return then(standardStart, rest); };
  auto extendedThen = [&](const std::vector<QByteArray>& rest) { return then(extendedStart, rest); };
  const GivenUp cases[] = {
      {"standard: the sender discards the file at its end",
       Form::Standard,
       standardThen({Standard('Z', 4, "D"), Standard('B', 5)}),
       0,
       {}},
      {"standard: the sender sends an error packet",
       Form::Standard,
       standardThen({Standard('E', 4, "Cancelled")}),
       -21,
       {}},
      {"standard: the sender falls silent", Form::Standard, standardThen({}), -21, {}},
      {"standard: a break in the middle of the file", Form::Standard, standardThen({Standard('B', 4)}), -21, {}},
      {"ours: the sender sends an error packet",
       Form::Extended,
       extendedThen({Extended('E', 4, "Cancelled")}),
       -21,
       {}},
      {"ours: the sender falls silent", Form::Extended, extendedThen({}), -7, "retries"},
      {"ours: fewer bytes than the header announced",
       Form::Extended,
       {Extended('S', 0), Extended('F', 1, "SITE.TXT 400"), Extended('D', 2, "ab\r\n"), Extended('D', 3, "cd\r\n"),
        Extended('Z', 4)},
       266,
       "not the size that its header announced"},
      {"ours: more bytes than the header announced",
       Form::Extended,
       {Extended('S', 0), Extended('F', 1, "SITE.TXT 2"), Extended('D', 2, "ab\r\n"), Extended('D', 3, "cd\r\n"),
        Extended('Z', 4)},
       266,
       "not the size that its header announced"},
  };
  for (const GivenUp& given : cases) {
    SCOPED_TRACE(given.what);
    const Received received = Receive(given.form, given.packets, "SITE.TXT");
    EXPECT_EQ(received.done, given.code == 0);
    EXPECT_EQ(received.code, given.code);
    EXPECT_FALSE(received.nameSeenEarly) << "a kill as the file arrives would leave part of it under its name";
    EXPECT_EQ(received.stored, QString()) << "the screen would say it was received";
    EXPECT_EQ(FolderEntries(), QStringList()) << "nothing of the file stays";
    if (!given.peerHears.isEmpty())
      EXPECT_TRUE(received.peerHeard.contains(given.peerHears)) << received.peerHeard.constData();
  }

  // The same exchanges, whole, store the file.
  const Received standard = Receive(Form::Standard, standardThen({Standard('Z', 4), Standard('B', 5)}), "SITE.TXT");
  EXPECT_TRUE(standard.done) << standard.code;
  EXPECT_FALSE(standard.nameSeenEarly);
  EXPECT_EQ(test::ReadFile(m_folder + "/SITE.TXT"), "ab\ncd\n");
  ASSERT_TRUE(QFile::remove(m_folder + "/SITE.TXT"));
  const Received extended = Receive(Form::Extended, extendedThen({Extended('Z', 4)}), "SITE.TXT");
  EXPECT_TRUE(extended.done) << extended.code;
  EXPECT_EQ(test::ReadFile(m_folder + "/SITE.TXT"), "ab\r\ncd\r\n");
  EXPECT_EQ(FolderEntries(), QStringList{"SITE.TXT"});
}

TEST_F(ReceivedFiles, AHeaderWhoseSizeIsNoNumberOfBytesIsRefused) {
  for (const QByteArray size : {"8x", "-8", "", "1e3", "99999999999999999999999"}) {
    SCOPED_TRACE(size.constData());
    const Received received = Receive(
        Form::Extended,
        {Extended('S', 0), Extended('F', 1, "SITE.TXT " + size), Extended('D', 2, "ab\r\ncd\r\n"), Extended('Z', 3)},
        "SITE.TXT");
    EXPECT_FALSE(received.done);
    EXPECT_EQ(received.code, 255);
    EXPECT_EQ(received.peerHeard, "The incoming file could not be created.");
    EXPECT_EQ(FolderEntries(), QStringList());
  }
}

// A sender that repeats a packet the exchange has no use for at that point, as a second header in the middle of a
// file, is given up after the retries, where the receive waited on it until the surveyor cancelled.
TEST_F(ReceivedFiles, APacketRepeatedOutOfItsPlaceEndsTheReceive) {
  const Received standard = Receive(Form::Standard,
                                    {Standard('S', 0, kPeerParams), Standard('F', 1, "SITE.TXT"),
                                     Standard('D', 2, "ab"), Standard('F', 3, "OTHER.TXT"), Standard('Z', 4)},
                                    "SITE.TXT");
  EXPECT_FALSE(standard.done);
  EXPECT_EQ(standard.code, -21);
  const Received extended =
      Receive(Form::Extended,
              {Extended('S', 0), Extended('F', 1, "SITE.TXT 2"), Extended('S', 2), Extended('D', 2, "ab")}, "SITE.TXT");
  EXPECT_FALSE(extended.done);
  EXPECT_EQ(extended.code, 264);
  EXPECT_EQ(FolderEntries(), QStringList());
}

// Our Send-Init offers none of the protocol's capabilities, so a sender that asks for sliding windows, long packets,
// attributes, a longer check, 8th-bit or repeat prefixes falls back to plain packets, and one that uses them anyway is
// refused and leaves nothing in the folder.
TEST_F(ReceivedFiles, ASenderThatAsksForWindowsLongPacketsOrAttributesSendsPlainOnesOrIsRefused) {
  // MAXL 94, TIME 5, NPAD, PADC, EOL, QCTL, QBIN '&', CHKT 3, REPT '~', CAPAS with long packets, windows and
  // attributes, WINDO 31, MAXLX 9024.
  const QByteArray askingForEverything = "~% @-#&3~.?'%";
  const QByteArray header = Standard('F', 1, "SITE.TXT");
  const QByteArray first = Standard('D', 2, "ab#M#J");
  const QByteArray second = Standard('D', 3, "cd#M#J");
  const QByteArray end = Standard('Z', 4);
  const Received fellBack =
      Receive(Form::Standard, {Standard('S', 0, askingForEverything), header, first, second, end, Standard('B', 5)},
              "SITE.TXT");
  EXPECT_TRUE(fellBack.done) << fellBack.code;
  EXPECT_EQ(test::ReadFile(m_folder + "/SITE.TXT"), "ab\ncd\n");
  ASSERT_TRUE(QFile::remove(m_folder + "/SITE.TXT"));

  // A long packet: a length of 0, then the extended length, its header check and the data with a type-1 check.
  QByteArray longPacket = QByteArray(1, kSoh) + ToChar(0) + ToChar(2) + 'D' + ToChar(0) + ToChar(9);
  longPacket += ToChar(BlockCheck(QByteArrayView(longPacket).sliced(1)));
  longPacket += "cd#M#J";
  longPacket += ToChar(BlockCheck(QByteArrayView(longPacket).sliced(1)));
  longPacket += '\r';
  struct Unasked {
    const char* what;
    std::vector<QByteArray> packets;
  };
  const Unasked unasked[] = {
      {"a long packet", {Standard('S', 0, askingForEverything), header, first, longPacket, end}},
      {"an attribute packet", {Standard('S', 0, askingForEverything), header, Standard('A', 2, "!#100"), first, end}},
      {"a window of packets sent without waiting",
       {Standard('S', 0, askingForEverything), header, first + second, Standard('Z', 4), Standard('B', 5)}},
  };
  for (const Unasked& given : unasked) {
    SCOPED_TRACE(given.what);
    const Received received = Receive(Form::Standard, given.packets, "SITE.TXT");
    EXPECT_FALSE(received.done);
    EXPECT_EQ(received.stored, QString());
    EXPECT_EQ(FolderEntries(), QStringList());
  }
}

// A file that was there before is replaced only by a whole one: a sender that gives up leaves it as it was.
TEST(ReceivedOverAFile, AFileGivenUpLeavesTheOneThatWasThereAndWhatAKillLeftGoes) {
  const test::FastClock clock(10.0);
  const QString folder = QDir(qEnvironmentVariable("CORVANE_HOME")).absolutePath();
  const QString path = test::WriteFile("SITE.TXT", "yesterday's points\n");
  const QString killed = test::WriteFile(QString("SITE.TXT.%1-1.tmp").arg(kEndedProcess), "half a file");
  for (const QByteArray& end : {Standard('E', 3, "Cancelled"), Standard('Z', 3, "D")}) {
    test::FakeDevice device(kPort);
    ScriptedSender sender(device, Form::Standard,
                          {Standard('S', 0, kPeerParams), Standard('F', 1, "SITE.TXT"), Standard('D', 2, "ab#M#J"), end,
                           Standard('B', 4)});
    End receiver(kPort, folder);
    receiver.run.quietOverwrite = true;
    std::ignore = StandardKermit(receiver.run).ReceiveFiles({});
    EXPECT_EQ(test::ReadFile(path), "yesterday's points\n");
    EXPECT_FALSE(QFile::exists(killed));
  }
  EXPECT_EQ(QDir(folder).entryList({"SITE.TXT*"}, QDir::Files | QDir::Hidden), QStringList{"SITE.TXT"});
}

}  // namespace
}  // namespace kermit

namespace kermit {
namespace {

// A receiver that gives the file up asks so in its acknowledgement; the file is then discarded at its end, and the
// surveyor is told that the send failed, where it went on to the end and was said to be sent.
TEST(SentFiles, AFileThatTheReceiverGivesUpIsDiscardedAndTheSendFails) {
  const QString path = test::WriteFile("SITE.TXT", "ab\ncd\n");
  for (const QByteArray stop : {"X", "Z"}) {
    SCOPED_TRACE(stop.constData());
    test::FakeDevice peer(kPort);
    peer.Once(Standard('S', 0, OwnParams()), Standard('Y', 0, kPeerParams));
    peer.Once(Standard('F', 1, "SITE.TXT"), Standard('Y', 1));
    peer.Once(Standard('D', 2, "ab#M#J"), Standard('Y', 2, stop));
    peer.Once(Standard('Z', 3, "D"), Standard('Y', 3));
    peer.Once(Standard('B', 4), Standard('Y', 4));
    ASSERT_TRUE(TransferSetOtherPlatform(kStandardPeer));
    ASSERT_TRUE(TransferOpenCom(kPort, 9600, 0, nullptr));
    EXPECT_FALSE(TransferSend(path, {}));
    EXPECT_EQ(TransferGetLastError(), -21);
    TransferCloseCom();
    EXPECT_FALSE(peer.Received().contains("cd")) << "the rest of the file is not sent";
  }
}

/// The lengths of the packets in what the peer heard.
std::vector<int> PacketLengths(const QByteArray& heard) {
  std::vector<int> lengths;
  for (qsizetype at = heard.indexOf(kSoh); at >= 0 && at + 1 < heard.size(); at = heard.indexOf(kSoh, at + 1)) {
    lengths.push_back(UnChar(heard[at + 1]));
  }
  return lengths;
}

// A peer whose packets are short is sent no name cut to their length, and no packet longer than it takes; the surveyor
// is told why, where a twelve-character name went cut to ten and its header ran three characters past the peer's.
TEST(SentFiles, ANameLongerThanThePeersPacketsCarryIsNotSentCut) {
  const test::FastClock clock(10.0);
  struct Case {
    int peerMax;
    const char* name;
    bool sent;
  };
  for (const Case test : {Case{10, "POINTS01.TXT", false}, Case{11, "POINTS01.TXT", false}, Case{11, "SITE.TXT", true},
                          Case{10, "SITE.TX", true}}) {
    SCOPED_TRACE(test.name);
    const QString path = test::WriteFile(test.name, "ab\n");
    const QByteArray peerParams = ToChar(test.peerMax) + QByteArray("* @-#");
    test::FakeDevice peer(kPort);
    peer.Once(Standard('S', 0, OwnParams()), Standard('Y', 0, peerParams));
    peer.Once(Standard('F', 1, test.name), Standard('Y', 1));
    peer.Once(Standard('D', 2, "ab#M#J"), Standard('Y', 2));
    peer.Once(Standard('Z', 3), Standard('Y', 3));
    peer.Once(Standard('B', 4), Standard('Y', 4));
    ASSERT_TRUE(TransferSetOtherPlatform(kStandardPeer));
    ASSERT_TRUE(TransferOpenCom(kPort, 9600, 0, nullptr));
    EXPECT_EQ(TransferSend(path, {}), test.sent);
    EXPECT_EQ(TransferGetLastError(), test.sent ? 0 : static_cast<int>(TransferCode::NameTooLongForPeer));
    TransferCloseCom();
    const QByteArray heard = peer.Received();
    EXPECT_EQ(heard.contains("POINTS0"), false) << "no part of the name goes";
    const std::vector<int> lengths = PacketLengths(heard);
    ASSERT_GE(lengths.size(), 2U);
    // The first is our Send-Init, which the peer has not limited yet.
    for (std::size_t i = 1; i < lengths.size(); ++i) EXPECT_LE(lengths[i], test.peerMax) << heard.toStdString();
    QFile::remove(path);
  }
}

}  // namespace
}  // namespace kermit

namespace kermit {
namespace {

// A file that the program holds for writing, as the open job is held, is not replaced by one received under its name,
// where the job went on writing its shots to the file that had lost its name.
TEST(ReceivedOverAFile, AFileHeldForWritingIsNotReplaced) {
  const test::FastClock clock(10.0);
  const QString folder = QDir(qEnvironmentVariable("CORVANE_HOME")).absolutePath();
  const QString path = test::WriteFile("SITE.JOB", "the open job");
  platform::File job;
  ASSERT_TRUE(job.Open(path, platform::OpenMode::ReadWrite) && job.TryLock());
  test::FakeDevice device(kPort);
  ScriptedSender sender(device, Form::Standard,
                        {Standard('S', 0, kPeerParams), Standard('F', 1, "SITE.JOB"), Standard('D', 2, "ab"),
                         Standard('Z', 3), Standard('B', 4)});
  End receiver(kPort, folder);
  receiver.run.quietOverwrite = true;
  EXPECT_EQ(StandardKermit(receiver.run).ReceiveFiles({}), TransferCode::CannotCreateIncoming);
  EXPECT_EQ(test::ReadFile(path), "the open job");
  EXPECT_EQ(QDir(folder).entryList({"SITE.JOB*"}, QDir::Files | QDir::Hidden), QStringList{"SITE.JOB"});
}

}  // namespace
}  // namespace kermit
