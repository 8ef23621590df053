// Files moved to and from another data collector from the File transfer command, over a cable to a data collector of
// our kind at the other end.
#include <thread>

#include <QDir>
#include <QTimer>

#include "corvane/document/job_document.h"
#include "corvane/exchange/transfer_line.h"
#include "framework/files/path_names.h"
#include "framework/system/profile.h"
#include "kermit/extended_kermit.h"
#include "kermit/namespace.h"
#include "kermit/standard_packet.h"
#include "kermit/transfer.h"
#include "platform/system/clock.h"
#include "support/gkermit_peer.h"
#include "support/kermit_end.h"
#include "support/kermit_sender.h"
#include "support/linked_ports.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr ControlId kFileTransferCommand{33191};
constexpr DialogId kLayout{21344};
constexpr ControlId kPort{1227};
constexpr ControlId kBaud{697};
constexpr ControlId kParity{513};
constexpr ControlId kSend{4201};
constexpr ControlId kReceive{4202};
constexpr ControlId kServe{4203};
constexpr ControlId kOtherName{4204};
constexpr ControlId kGet{4205};
constexpr ControlId kDelete{4206};
constexpr ControlId kList{4207};
constexpr ControlId kChangeFolder{4208};
constexpr ControlId kPeer{4209};

constexpr DialogId kFileChooser{15000};
constexpr ControlId kChosenName{15003};
constexpr DialogId kRenameLayout{205};
constexpr ControlId kRenameMessage{1240};
constexpr ControlId kNewName{305};
constexpr DialogId kViewerLayout{21329};
constexpr ControlId kViewerLines{3892};

constexpr TextId kTypeOtherName{6231};
constexpr TextId kNoAnswer{6232};
constexpr TextId kLineFailed{6234};
constexpr TextId kNothingArrived{6240};

/// How long the surveyor takes to type another name for a received file.
constexpr auto kTypingANewName = std::chrono::seconds(20);

constexpr int kOurPort = 9;
constexpr int kOtherPort = 10;

using kermit::End;
using kermit::ExtendedKermit;
using kermit::RandomBytes;
using kermit::TransferCode;

class FileTransfer : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Site");
    m_other = QDir(qEnvironmentVariable("CORVANE_HOME")).absoluteFilePath("other");
    ASSERT_TRUE(QDir().mkpath(m_other + "/ARCHIVE"));
  }

  static QString JobFolder() { return GetFolderFromPath(GetJobDocument()->GetJobFilePath()); }

  /// Runs the command and the script on its screen, at our end of the cable.
  void OnTheScreen(const test::Surveyor::Script& script) {
    program.Expect(kLayout, [&] {
      program.Choose(kPort, "COM 9");
      script();
      program.Cancel();
    });
    program.RunCommand(kFileTransferCommand);
  }

  /// Taps Receive while the other one sends the file from its folder; what the other one made of it. The other one
  /// starts once this one listens, as its surveyor does after a word with ours: it announces its file only a few
  /// times, and the fast clock makes that a second or so, which a loaded machine may take to open the line.
  TransferCode ReceiveAsTheOtherOneSends(const QString& path) {
    End sender(kOtherPort, m_other);
    TransferCode sent = TransferCode::Failed;
    std::thread sending([&] {
      if (WaitUntilThisOneListens()) sent = ExtendedKermit(sender.run).SendFile(path, {});
    });
    program.Click(kReceive);
    sending.join();
    return sent;
  }

  static bool WaitUntilThisOneListens() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    long done = 0;
    long total = 0;
    while (!kermit::TransferGetStatus(done, total)) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  /// The other data collector serves from its folder while the test lives.
  void OtherOneServes() {
    m_otherEnd = std::make_unique<End>(kOtherPort, m_other);
    m_serving = std::thread([this] { ExtendedKermit(m_otherEnd->run).Serve(); });
  }

  void TearDown() override {
    if (m_serving.joinable()) {
      m_otherEnd->cancel = true;
      m_serving.join();
    }
  }

  test::FastClock m_clock{10.0};
  test::LinkedPorts m_cable{kOurPort, kOtherPort};
  test::RunningProgram program;
  QString m_other;
  std::unique_ptr<End> m_otherEnd;
  std::thread m_serving;
};

TEST_F(FileTransfer, SendsAFileUnderAShortNameThatTheSurveyorTypesUntilTheOtherOneTakesIt) {
  OtherOneServes();
  const QByteArray day = RandomBytes(3000);
  test::WriteFile(JobFolder() + "Day one survey.txt", day);

  OnTheScreen([&] {
    program.Choose(kBaud, "19200");
    program.Expect(kFileChooser, [&] {
      program.Type(kChosenName, "Day one survey.txt");
      program.Ok();
    });
    program.Expect(kRenameLayout, [&] {
      EXPECT_TRUE(program.Text(kRenameMessage).startsWith("Day one survey.txt cannot be sent under this name"));
      EXPECT_EQ(program.Text(kNewName), "Day one survey.txt");
      EXPECT_TRUE(program.HasFocus(kNewName));
      program.Type(kNewName, "day one");  // still a blank: asked again, with the extension put back
      program.Ok();
    });
    program.Expect(kRenameLayout, [&] {
      EXPECT_EQ(program.Text(kNewName), "day one.txt");
      program.Type(kNewName, "");  // an extension alone is no name
      program.Ok();
    });
    program.Expect(kRenameLayout, [&] {
      EXPECT_EQ(program.Text(kNewName), ".txt");
      program.Type(kNewName, "DAY1");
      program.Ok();
    });
    program.ExpectMessage("DAY1.txt was sent to the other data collector.");
    program.Click(kSend);
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      program.Resize(size);
      program.Picture("file_transfer" + QString::number(size.width()));
      EXPECT_EQ(program.CutTexts(), QStringList()) << size.width();
    }
  });
  EXPECT_EQ(test::ReadFile(m_other + "/DAY1.TXT"), day);
  EXPECT_TRUE(QFile::exists(JobFolder() + "Day one survey.txt"));

  // The line is remembered for the next time, also after the program started again, as the settings keep it.
  program.Exit();
  EXPECT_EQ(GetProfileInt("Transfer", "COM Port", 0), 9);
  EXPECT_EQ(GetProfileInt("Transfer", "Baud Rate", 0), 19200);
  program.StartWithNewJob("Next day");
  program.Expect(kLayout, [&] {
    EXPECT_EQ(program.Text(kPort), "COM 9");
    EXPECT_EQ(program.Text(kBaud), "19200");
    EXPECT_EQ(program.Text(kParity), "None");
    program.Cancel();
  });
  program.RunCommand(kFileTransferCommand);
}

TEST_F(FileTransfer, ACancelledNameSendsNothingAndAFileWithAShortNameGoesWithoutAQuestion) {
  OtherOneServes();
  test::WriteFile(JobFolder() + "control points.csv", "1,5000,5000,100\n");
  test::WriteFile(JobFolder() + "CONTROL.CSV", "2,5100,5000,100\r\n");

  OnTheScreen([&] {
    program.Expect(kFileChooser, [&] {
      program.Type(kChosenName, "control points.csv");
      program.Ok();
    });
    program.Expect(kRenameLayout, [&] { program.Cancel(); });
    program.Click(kSend);

    program.Expect(kFileChooser, [&] {
      program.Type(kChosenName, "CONTROL.CSV");
      program.Ok();
    });
    program.ExpectMessage("CONTROL.CSV was sent");
    program.Click(kSend);
  });
  EXPECT_EQ(QDir(m_other).entryList(QDir::Files), QStringList{"CONTROL.CSV"});
  EXPECT_EQ(test::ReadFile(m_other + "/CONTROL.CSV"), "2,5100,5000,100\r\n");
}

TEST_F(FileTransfer, ReceivesAFileThatTheOtherOneSendsIntoTheJobFolder) {
  const QByteArray road = RandomBytes(5000);
  const QString path = test::WriteFile("other/ROAD.XML", road);
  TransferCode sent = TransferCode::Failed;

  OnTheScreen([&] {
    program.ExpectMessage("ROAD.XML was received and stored in the job folder.");
    sent = ReceiveAsTheOtherOneSends(path);
  });
  EXPECT_EQ(sent, TransferCode::Success);
  EXPECT_EQ(test::ReadFile(JobFolder() + "ROAD.XML"), road);
}

// A card that fills as the file comes: the surveyor is told, the file of that name in the job folder keeps what it held
// and nothing of the new one stays beside it.
TEST_F(FileTransfer, AFileThatFillsTheCardAsItComesIsToldAndTheOneThereStays) {
  const QByteArray road = RandomBytes(20000);
  const QString path = test::WriteFile("other/ROAD.XML", road);
  test::WriteFile(JobFolder() + "ROAD.XML", "the road before");
  TransferCode sent = TransferCode::Failed;
  {
    const test::FullDisk disk(4000);
    OnTheScreen([&] {
      // The card is full before the file has wholly come, so no other name is asked for it.
      program.ExpectMessage(TextId{6236});
      sent = ReceiveAsTheOtherOneSends(path);
    });
  }
  EXPECT_NE(sent, TransferCode::Success);
  EXPECT_EQ(test::ReadFile(JobFolder() + "ROAD.XML"), "the road before");
  EXPECT_EQ(QDir(JobFolder()).entryList({"ROAD.XML*"}, QDir::Files | QDir::Hidden), QStringList{"ROAD.XML"});
}

TEST_F(FileTransfer, CancelWhileWaitingForTheOtherOneStopsTheWaitWithoutAWord) {
  // Nothing is at the other end of the cable, so only the surveyor's Cancel ends the wait: a wait that ran on to its
  // time limit would tell them that nothing came, which the script does not expect. The tap comes through the window
  // system's queue, as a finger's does.
  constexpr kermit::DialogId kProgress{553};
  OnTheScreen([&] {
    const test::QueuedTap cancel(program, kProgress, platform::kIdCancel);
    program.Click(kReceive);
    EXPECT_TRUE(cancel.IsQueued());
  });
}

TEST_F(FileTransfer, AReceivedFileThatTheJobFolderHoldsIsStoredUnderTheNameTheSurveyorChooses) {
  const QByteArray road = RandomBytes(1500);
  const QString path = test::WriteFile("other/ROAD.XML", road);
  test::WriteFile(JobFolder() + "ROAD.XML", "the old road");
  TransferCode sent = TransferCode::Failed;

  OnTheScreen([&] {
    program.Expect(kFileChooser, [&] {
      EXPECT_EQ(program.Text(kChosenName), "ROAD.XML");
      // Longer than the other one waits for the answer to a packet and all its repeats.
      platform::Clock::Sleep(kTypingANewName);
      program.Type(kChosenName, "ROAD2.XML");
      program.Ok();
    });
    program.ExpectMessage("ROAD2.XML was received and stored in the job folder.");
    sent = ReceiveAsTheOtherOneSends(path);
  });
  EXPECT_EQ(sent, TransferCode::Success);
  EXPECT_EQ(test::ReadFile(JobFolder() + "ROAD2.XML"), road);
  EXPECT_EQ(test::ReadFile(JobFolder() + "ROAD.XML"), "the old road");
  EXPECT_EQ(QDir(JobFolder()).entryList({"ROAD*"}, QDir::Files | QDir::Hidden), QStringList({"ROAD.XML", "ROAD2.XML"}));
}

TEST_F(FileTransfer, AReceivedFileThatTheSurveyorGivesNoOtherNameIsToldAndNotStored) {
  const QString path = test::WriteFile("other/ROAD.XML", RandomBytes(1500));
  test::WriteFile(JobFolder() + "ROAD.XML", "the old road");
  OnTheScreen([&] {
    program.Expect(kFileChooser, [&] {
      platform::Clock::Sleep(kTypingANewName);
      program.Cancel();
    });
    program.ExpectMessage(TextId{6236});
    // The other one sent the file whole; that it is not kept is this surveyor's choice.
    EXPECT_EQ(ReceiveAsTheOtherOneSends(path), TransferCode::Success);
  });
  EXPECT_EQ(test::ReadFile(JobFolder() + "ROAD.XML"), "the old road");
  EXPECT_EQ(QDir(JobFolder()).entryList({"ROAD*"}, QDir::Files | QDir::Hidden), QStringList{"ROAD.XML"});
}

TEST_F(FileTransfer, GetsListsDeletesAndChangesFolderOnTheOtherOneWhileItServes) {
  OtherOneServes();
  const QByteArray road = RandomBytes(2000);
  test::WriteFile("other/ROAD.TXT", road);
  test::WriteFile("other/OLD.TXT", "gone soon");
  test::WriteFile(JobFolder() + "NOTES.TXT", "rain at noon");

  OnTheScreen([&] {
    // Each needs a name but the listing.
    program.ExpectMessage(kTypeOtherName);
    program.Click(kGet);

    program.Type(kOtherName, "ROAD.TXT");
    program.ExpectMessage("ROAD.TXT was received and stored in the job folder.");
    program.Click(kGet);

    program.Expect(kViewerLayout, [&] {
      const QString listing = program.Entries(kViewerLines).join(u'\n');
      EXPECT_TRUE(listing.contains("ROAD.TXT 2000")) << listing.toStdString();
      EXPECT_TRUE(listing.contains("OLD.TXT 9")) << listing.toStdString();
      EXPECT_TRUE(listing.contains("ARCHIVE  <DIR>")) << listing.toStdString();
      program.Cancel();
    });
    program.Click(kList);

    program.Type(kOtherName, "OLD.TXT");
    program.ExpectMessage("OLD.TXT was deleted on the other data collector.");
    program.Click(kDelete);

    program.Type(kOtherName, "ARCHIVE");
    program.ExpectMessage("now works in the folder ARCHIVE");
    program.Click(kChangeFolder);

    program.Expect(kFileChooser, [&] {
      program.Type(kChosenName, "NOTES.TXT");
      program.Ok();
    });
    program.ExpectMessage("NOTES.TXT was sent");
    program.Click(kSend);
  });
  EXPECT_EQ(test::ReadFile(JobFolder() + "ROAD.TXT"), road);
  EXPECT_FALSE(QFile::exists(m_other + "/OLD.TXT"));
  EXPECT_EQ(test::ReadFile(m_other + "/ARCHIVE/NOTES.TXT"), "rain at noon");
  // The replies of the folder commands are not left in the job folder.
  EXPECT_EQ(QDir(JobFolder()).entryList({"$KT*"}, QDir::Files), QStringList());
}

TEST_F(FileTransfer, ServesTheOtherOneUntilTheSurveyorStopsIt) {
  const QByteArray job = RandomBytes(4000);
  const QString path = test::WriteFile("other/DAY3.JOB", job);
  test::WriteFile(JobFolder() + "CONTROL.CSV", "1,5000,5000,100\n");
  End client(kOtherPort, m_other + "/ARCHIVE");
  TransferCode sent = TransferCode::Failed;
  TransferCode fetched = TransferCode::Failed;
  std::thread clientThread;

  OnTheScreen([&] {
    clientThread = std::thread([&] {
      sent = ExtendedKermit(client.run).SendFile(path, {});
      fetched = ExtendedKermit(client.run).GetFile("CONTROL.CSV", {});
      // The surveyor stops serving from the progress box once the other one is done.
      QTimer::singleShot(0, qApp, [&] { program.Cancel(); });
    });
    program.Click(kServe);
    clientThread.join();
  });
  EXPECT_EQ(sent, TransferCode::Success);
  EXPECT_EQ(fetched, TransferCode::Success);
  EXPECT_EQ(test::ReadFile(JobFolder() + "DAY3.JOB"), job);
  EXPECT_EQ(test::ReadFile(m_other + "/ARCHIVE/CONTROL.CSV"), "1,5000,5000,100\n");
}

TEST_F(FileTransfer, ATransferThatNobodyAnswersOrAPortThatCannotOpenIsToldAndLeavesTheScreenOpen) {
  test::WriteFile(JobFolder() + "CONTROL.CSV", "1,5000,5000,100\n");
  OnTheScreen([&] {
    program.Expect(kFileChooser, [&] {
      program.Type(kChosenName, "CONTROL.CSV");
      program.Ok();
    });
    program.ExpectMessage(kLineFailed);
    program.Click(kSend);
    EXPECT_TRUE(program.IsOpen(kLayout));

    // Nothing comes to a receiver when the other end never starts.
    program.ExpectMessage("Nothing came from the other end");
    program.Click(kReceive);

    // A port with no device behind it is named.
    program.Choose(kPort, "COM 42");
    program.ExpectMessage("Port 42 could not be opened.");
    program.Click(kReceive);
  });
}

// The other one announces a file of 400 bytes and sends 8: the surveyor is told, and the job folder holds nothing of
// it.
TEST_F(FileTransfer, AReceivedFileShorterThanItsHeaderSaidIsToldAndNotStored) {
  constexpr int kLyingPort = 11;
  test::FakeDevice device(kLyingPort);
  const kermit::ScriptedSender sender(
      device, kermit::ScriptedSender::Form::Extended,
      {kermit::BuildExtendedPacket('S', 0, {}), kermit::BuildExtendedPacket('F', 1, "ROAD.XML 400"),
       kermit::BuildExtendedPacket('D', 2, "<Road/>\n"), kermit::BuildExtendedPacket('Z', 3, {})});
  program.Expect(kLayout, [&] {
    program.Choose(kPort, "COM 11");
    program.ExpectMessage(
        "The received file was not kept: more or fewer bytes came than the other data collector "
        "announced. Send it again.");
    program.Click(kReceive);
    program.Cancel();
  });
  program.RunCommand(kFileTransferCommand);
  EXPECT_FALSE(QFile::exists(JobFolder() + "ROAD.XML"));
  EXPECT_EQ(QDir(JobFolder()).entryList({"ROAD.XML*"}, QDir::Files | QDir::Hidden), QStringList());
}

// The line fails once the file has begun to come: the surveyor is told that answers were lost, not that the other end
// began too late.
TEST_F(FileTransfer, AReceiveWhoseLineFailsPartWayIsToldAsALineThatFailed) {
  constexpr int kFailingPort = 11;
  using kermit::BuildExtendedPacket;
  const QByteArray announcement = BuildExtendedPacket('S', 0, {});
  const QByteArray header = BuildExtendedPacket('F', 1, "ROAD.XML 16");
  struct Failing {
    const char* what;
    std::vector<QByteArray> packets;
    TextId told;
  };
  const Failing cases[] = {
      {"silent after its first data", {announcement, header, BuildExtendedPacket('D', 2, "<Road>\n")}, kLineFailed},
      {"a data packet ahead of its turn", {announcement, header, BuildExtendedPacket('D', 4, "<Road>\n")}, kLineFailed},
      {"silent after its header", {announcement, header}, kLineFailed},
      {"silent after its announcement", {announcement}, kNothingArrived},
  };
  for (const Failing& failing : cases) {
    SCOPED_TRACE(failing.what);
    test::FakeDevice device(kFailingPort);
    const kermit::ScriptedSender sender(device, kermit::ScriptedSender::Form::Extended, failing.packets);
    program.Expect(kLayout, [&] {
      program.Choose(kPort, "COM 11");
      program.ExpectMessage(failing.told);
      program.Click(kReceive);
      program.Cancel();
    });
    program.RunCommand(kFileTransferCommand);
    EXPECT_EQ(QDir(JobFolder()).entryList({"ROAD.XML*"}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// A computer whose Kermit takes packets of 10 characters is sent no name cut to them: the surveyor is told why.
TEST_F(FileTransfer, ANameLongerThanTheOtherEndsPacketsCarryIsToldAndNotSentCut) {
  constexpr int kShortPacketsPort = 11;
  constexpr char kEol = '\r';
  test::FakeDevice device(kShortPacketsPort);
  device.Once(kermit::BuildPacket('S', 0, kermit::OwnParams(), kEol), kermit::BuildPacket('Y', 0, "** @-#", kEol));
  test::WriteFile(JobFolder() + "CONTROL1.CSV", "1,5000,5000,100\n");
  program.Expect(kLayout, [&] {
    program.Choose(kPort, "COM 11");
    program.Choose(kPeer, "A computer with Kermit");
    program.Expect(kFileChooser, [&] {
      program.Type(kChosenName, "CONTROL1.CSV");
      program.Ok();
    });
    program.ExpectMessage("The name was not sent: the other end takes packets too short to carry it whole.");
    program.Click(kSend);
    program.Cancel();
  });
  program.RunCommand(kFileTransferCommand);
  EXPECT_FALSE(device.Received().contains("CONTROL"));
}

/// Bytes above 127, which a line with parity would lose the eighth bit of: accented letters in the code page, and a
/// binary file's.
const QByteArray kNotes =
    "Stra\xdf"
    "e \xe9\n";
const QByteArray kBinary("\x01\x80\x02\xff", 4);
constexpr auto kParityLosesIt = "The file was not sent: it holds characters that a line with parity loses";

// A line with parity carries seven bits a character: a file of accented letters or binary data went with every eighth
// bit lost, and where an even number fell in one packet its check still agreed, so "Straße é" was stored as "Stra_e i"
// without a word. It is not sent and the surveyor is told why; a file of plain characters still goes over such a line.
TEST_F(FileTransfer, AFileThatALineWithParityWouldChangeIsToldAndNotSent) {
  OtherOneServes();
  test::WriteFile(JobFolder() + "NOTES.TXT", kNotes);
  test::WriteFile(JobFolder() + "PLAIN.BIN", kBinary);
  test::WriteFile(JobFolder() + "PLAIN.CSV", "1,5000,5000,100\n");
  const auto send = [&](const QString& name, const QString& told) {
    program.Expect(kFileChooser, [&] {
      program.Type(kChosenName, name);
      program.Ok();
    });
    program.ExpectMessage(told);
    program.Click(kSend);
  };
  OnTheScreen([&] {
    program.Choose(kParity, "Even");
    send("NOTES.TXT", kParityLosesIt);
    send("PLAIN.BIN", kParityLosesIt);
    send("PLAIN.CSV", "PLAIN.CSV was sent");
  });
  EXPECT_EQ(QDir(m_other).entryList(QDir::Files), QStringList{"PLAIN.CSV"});
}

// So it is when the other one fetches such a file while this one serves over a line with parity: it is told why in an
// error packet, and the serving goes on.
TEST_F(FileTransfer, AServedFileThatALineWithParityWouldChangeIsRefusedToTheOtherOne) {
  test::WriteFile(JobFolder() + "NOTES.TXT", kNotes);
  test::WriteFile(JobFolder() + "PLAIN.CSV", "1,5000,5000,100\n");
  End client(kOtherPort, m_other);
  TransferCode notes = TransferCode::Success;
  TransferCode plain = TransferCode::Failed;
  std::thread clientThread;
  OnTheScreen([&] {
    program.Choose(kParity, "Even");
    clientThread = std::thread([&] {
      if (WaitUntilThisOneListens()) {
        notes = ExtendedKermit(client.run).GetFile("NOTES.TXT", {});
        plain = ExtendedKermit(client.run).GetFile("PLAIN.CSV", {});
      }
      QTimer::singleShot(0, qApp, [&] { program.Cancel(); });
    });
    program.Click(kServe);
    clientThread.join();
  });
  EXPECT_EQ(notes, TransferCode::Failed);
  EXPECT_EQ(plain, TransferCode::Success);
  EXPECT_EQ(QDir(m_other).entryList(QDir::Files), QStringList{"PLAIN.CSV"});
}

// A name typed for the other one goes as it is typed or not at all. Over a line with parity "CAFÉ.TXT" would arrive as
// "CAFI.TXT" and "É" as "I": a get fetched another file, a delete deleted another one. A letter that the line's code
// page has not, as "Ω", went as "?", which a computer's Kermit takes for any one letter. Such a name is not sent and
// the surveyor is told why; a plain one still goes over the line with parity.
TEST_F(FileTransfer, ANameThatTheLineWouldChangeIsToldAndNotSent) {
  OtherOneServes();
  for (const char* name : {"CAFÉ.TXT", "CAFI.TXT", "É.TXT", "I.TXT", "Ω.TXT", "?.TXT", "ARCHIVE/A.TXT"}) {
    test::WriteFile(m_other + "/" + name, "kept");
  }
  ASSERT_TRUE(QDir().mkpath(m_other + "/ÉTÉ"));
  constexpr auto kParityLosesTheName = "The name was not sent: it holds characters that a line with parity loses";
  constexpr auto kLineLacksTheName = "The name was not sent: it holds characters that cannot be sent";
  struct Case {
    const char* parity;
    const char* name;
    ControlId button;
    const char* told;
  };
  const Case cases[] = {
      {"Even", "CAFÉ.TXT", kGet, kParityLosesTheName},
      {"Odd", "É.TXT", kDelete, kParityLosesTheName},
      {"Even", "ÉTÉ", kChangeFolder, kParityLosesTheName},
      {"None", "Ω.TXT", kGet, kLineLacksTheName},
      {"None", "Ω.TXT", kDelete, kLineLacksTheName},
      {"Even", "ARCHIVE", kChangeFolder, "now works in the folder ARCHIVE"},
      {"Even", "A.TXT", kDelete, "A.TXT was deleted on the other data collector."},
  };
  OnTheScreen([&] {
    for (const Case& sent : cases) {
      SCOPED_TRACE(sent.name);
      program.Choose(kParity, sent.parity);
      program.Type(kOtherName, QString::fromUtf8(sent.name));
      program.ExpectMessage(sent.told);
      program.Click(sent.button);
    }
  });
  EXPECT_EQ(QDir(JobFolder()).entryList({"*.TXT"}, QDir::Files), QStringList()) << "a get fetched a file";
  EXPECT_EQ(QDir(m_other).entryList({"*.TXT"}, QDir::Files),
            (QStringList{"?.TXT", "CAFI.TXT", "CAFÉ.TXT", "I.TXT", "É.TXT", "Ω.TXT"}))
      << "a delete reached a file";
  EXPECT_FALSE(QFile::exists(m_other + "/ARCHIVE/A.TXT"));
}

// The other one serving over a line with parity from a folder whose path holds an accented letter cannot send the
// new folder's path that answers a change of folder: the change is refused, and the folder stays as it was, where it
// changed while the surveyor was told that the other one refused, and the next file went into the other folder.
TEST_F(FileTransfer, AChangeOfFolderThatTheOtherOneCannotAnswerOverALineWithParityLeavesItsFolder) {
  const QString served = m_other + "/Süd";
  ASSERT_TRUE(QDir().mkpath(served + "/ARCHIVE"));
  m_otherEnd = std::make_unique<End>(kOtherPort, served);
  m_otherEnd->run.sevenBitLine = true;
  m_serving = std::thread([this] { ExtendedKermit(m_otherEnd->run).Serve(); });
  test::WriteFile(JobFolder() + "NOTES.TXT", "rain at noon");
  OnTheScreen([&] {
    program.Type(kOtherName, "ARCHIVE");
    program.ExpectMessage(kNoAnswer);
    program.Click(kChangeFolder);
    program.Expect(kFileChooser, [&] {
      program.Type(kChosenName, "NOTES.TXT");
      program.Ok();
    });
    program.ExpectMessage("NOTES.TXT was sent");
    program.Click(kSend);
  });
  EXPECT_EQ(test::ReadFile(served + "/NOTES.TXT"), "rain at noon") << "the file went into the other folder";
  EXPECT_FALSE(QFile::exists(served + "/ARCHIVE/NOTES.TXT"));
}

// A computer at the other end that speaks standard Kermit: an independent Kermit program on the cable.
class FileTransferWithKermit : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Site");
    m_theirs = QDir(qEnvironmentVariable("CORVANE_HOME")).absoluteFilePath("theirs");
    ASSERT_TRUE(QDir().mkpath(m_theirs));
  }

  /// The other one moves text (-T), keeps names as they come (-P) and runs quietly (-q).
  void Start(const QStringList& arguments) { m_peer.Start(m_theirs, QStringList{"-q", "-T", "-P"} + arguments); }

  void OnTheScreen(const QString& peer, const test::Surveyor::Script& script) {
    program.Expect(kLayout, [&] {
      program.Choose(kPort, "COM 9");
      program.Choose(kPeer, peer);
      script();
      program.Cancel();
    });
    program.RunCommand(kFileTransferCommand);
  }

  test::FastClock m_clock{10.0};
  test::GkermitPeer m_peer{kOurPort};
  test::RunningProgram program;
  QString m_theirs;
};

TEST_F(FileTransferWithKermit, SendsAndReceivesTextWithAComputerThatSpeaksKermit) {
  // Such a computer is neither served nor given folder commands, which only a collector like this one answers.
  OnTheScreen("A computer with Kermit", [&] {
    for (const ControlId button : {kServe, kDelete, kList, kChangeFolder}) EXPECT_FALSE(program.IsEnabled(button));
    EXPECT_TRUE(program.IsEnabled(kGet));
    program.Choose(kPeer, "A collector like this");
    EXPECT_TRUE(program.IsEnabled(kServe));
  });

  const QByteArray points = "1,5000.000,5000.000,100.000,CP\n2,5100.250,5000.125,101.500,EOP1 st\n";
  test::WriteFile(GetFolderFromPath(GetJobDocument()->GetJobFilePath()) + "CONTROL.CSV", points);
  Start({"-r"});
  OnTheScreen("A computer with Kermit", [&] {
    program.Expect(kFileChooser, [&] {
      program.Type(kChosenName, "CONTROL.CSV");
      program.Ok();
    });
    program.ExpectMessage("CONTROL.CSV was sent");
    program.Click(kSend);
  });
  EXPECT_EQ(m_peer.Wait(), 0);
  EXPECT_EQ(test::ReadFile(m_theirs + "/CONTROL.CSV"), points);

  // Back again, with the kind of the other one asked first; the line ends are the job folder's own.
  const QByteArray road = "PT,5\nPR,5,9\nstation 12+50 to 14+00\n";
  test::WriteFile(m_theirs + "/ROAD.TXT", road);
  OnTheScreen("Ask at each transfer", [&] {
    program.ExpectMessage("ROAD.TXT was received and stored in the job folder.");
    // The other one starts sending once this one listens, as a surveyor at the other keyboard would.
    QTimer::singleShot(0, [this] { Start({"-s", "ROAD.TXT"}); });
    program.Click(kReceive);
  });
  EXPECT_EQ(m_peer.Wait(), 0);
  EXPECT_EQ(test::ReadFile(GetFolderFromPath(GetJobDocument()->GetJobFilePath()) + "ROAD.TXT"), road);

  // The kind chosen is remembered with the line.
  program.Expect(kLayout, [&] {
    EXPECT_EQ(program.Text(kPeer), "Ask at each transfer");
    program.Cancel();
  });
  program.RunCommand(kFileTransferCommand);
}

// So it is with a computer that speaks standard Kermit, which is told in an error packet why nothing comes.
TEST_F(FileTransferWithKermit, AFileThatALineWithParityWouldChangeIsToldAndNotSent) {
  test::WriteFile(GetFolderFromPath(GetJobDocument()->GetJobFilePath()) + "NOTES.TXT", kNotes);
  Start({"-r"});
  OnTheScreen("A computer with Kermit", [&] {
    program.Choose(kParity, "Odd");
    program.Expect(kFileChooser, [&] {
      program.Type(kChosenName, "NOTES.TXT");
      program.Ok();
    });
    program.ExpectMessage(kParityLosesIt);
    program.Click(kSend);
  });
  EXPECT_NE(m_peer.Wait(), 0);
  EXPECT_EQ(QDir(m_theirs).entryList(QDir::Files), QStringList());
}

TEST(TransferNames, ATypedNameWithoutADotKeepsTheOldExtension) {
  struct Case {
    const char* old;
    const char* typed;
    const char* sent;
  };
  for (const Case& c :
       {Case{"Day one.job", "DAY1", "DAY1.job"}, Case{"Day one.job", "DAY1.JXL", "DAY1.JXL"},
        Case{"Day one", "DAY1", "DAY1"}, Case{"a.b.csv", "AB", "AB.csv"}, Case{"Day one.job", "DAY1.", "DAY1."}}) {
    EXPECT_EQ(RenamedToSend(c.old, c.typed), c.sent) << c.old << " " << c.typed;
  }
}

}  // namespace
}  // namespace corvane
