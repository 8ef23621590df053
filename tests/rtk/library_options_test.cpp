#include <QProcess>
#include <QRegularExpression>

#include "framework/system/device_messages.h"
#include "platform/ports/port_table.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"
#include "support/fake_device.h"
#include "support/rtk/test_receiver.h"
#include "support/rtk/wired_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using testing::ElementsAre;
using Options = ReceiverLibraryTest;

/// Collects the receiver library's notices.
struct NoticeCollector : MessageTarget {
  NoticeCollector() {
    OpenHandle();
    SetReceiverEventTarget(GetHandle());
  }
  ~NoticeCollector() override { SetReceiverEventTarget(WindowHandle::None); }
  Param WindowProc(const Message& message) override {
    if (message.id == framework::ReceiverAutoMessage()) events.push_back(message.wParam.As<int>());
    return {};
  }

  std::vector<int> events;
};

/// A fixed rover at 48° 07.86420975' S, 11° 31.97531086' E.
std::unique_ptr<WiredReceiver> FixedRover() {
  auto receiver = std::make_unique<WiredReceiver>("Wired");
  CRtkPositionOutputData& position = receiver->m_position;
  position.InitData();
  position.m_error = rtkReceiverError::Ok;
  position.m_position = {-(48 + 7.86420975 / 60) * M_PI / 180, (11 + 31.97531086 / 60) * M_PI / 180, 545.412};
  position.m_solutionType = SolutionType::Fixed;
  position.m_satellitesUsed = 14;
  position.m_hdop = 0.9;
  return receiver;
}

QString GgaPlace(WiredReceiver& receiver) {
  QString sentence;
  EXPECT_EQ(receiver.BuildGgaSentence(sentence), rtkReceiverError::Ok);
  static const QRegularExpression place(R"(^\$GPGGA,\d{6}\.00,([^,]*,[NS],[^,]*,[EW]),4,12,0\.9,545\.412,M,)");
  return place.match(sentence).captured(1);
}

TEST_F(Options, TheLoggerSettingsCanPutAnotherPlaceIntoTheSentencesForCasters) {
  const auto receiver = FixedRover();
  EXPECT_EQ(GgaPlace(*receiver), "4807.86420975,S,01131.97531086,E");

  ::test::WriteFile("Logger.ini", "[RtkDebugging]\r\nSpoofGGAs=1\r\nSpoofedLat=5200.5\r\n\r\n");
  Restart();
  EXPECT_FALSE(ReceiverLibrary().GetDebugOptions().m_spoofGga) << "one coordinate alone is no place";

  ::test::WriteFile("Logger.ini",
                    "[RtkDebugging]\r\nSpoofGGAs=1\r\nSpoofedLat=5200.5\r\nSpoofedLong=-412.25\r\n\r\n"
                    "[OrvalisT02]\r\nSmoothPhase=1\r\nLogSBASData=0\r\n\r\n");
  Restart();
  const DebugOptions& options = ReceiverLibrary().GetDebugOptions();
  ASSERT_TRUE(options.m_spoofGga);
  EXPECT_THAT(options.m_logging, ElementsAre(-1, -1, 1, -1, -1, -1, 0));
  EXPECT_EQ(GgaPlace(*receiver), "5200.50000000,N,00412.25000000,W");

  receiver->m_testLinkTypes = {19};
  ASSERT_EQ(receiver->ChangeCurrentModem(19), rtkReceiverError::Ok);
  receiver->Link()->m_caster = rtkReceiverError::Ok;
  CNTRIPServiceData service;
  ::test::Surveyor surveyor;
  surveyor.ExpectMessage("Spoofing rx. position to server at 5200.50000000 lat, and -0412.25000000 long");
  EXPECT_EQ(receiver->SetNTRIPService(&service, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
}

/// What gpsd's decoder makes of a sentence: its reading of a GGA's place and height, or its complaint.
QString GpsdecodeReading(const QString& sentence) {
  QProcess decoder;
  decoder.start("gpsdecode", {"-D", "6"});
  EXPECT_TRUE(decoder.waitForStarted());
  decoder.write((sentence + "\r\n").toLatin1());
  decoder.closeWriteChannel();
  EXPECT_TRUE(decoder.waitForFinished(10000));
  const QString log = QString::fromLatin1(decoder.readAllStandardError());
  static const QRegularExpression reading(R"(GGA: hhmmss=\S+ (lat=\S+ lon=\S+ altMSL=\S+))");
  const QRegularExpressionMatch match = reading.match(log);
  return match.hasMatch() ? match.captured(1) : log;
}

TEST_F(Options, AnOutsideDecoderReadsTheSentenceForCastersBack) {
  const auto receiver = FixedRover();
  QString sentence;
  ASSERT_EQ(receiver->BuildGgaSentence(sentence), rtkReceiverError::Ok);
  EXPECT_EQ(GpsdecodeReading(sentence), QString("lat=-48.13 lon=11.53 altMSL=545.41"));

  receiver->m_position.m_position = {0.9, -2.5, -12.5};
  ASSERT_EQ(receiver->BuildGgaSentence(sentence), rtkReceiverError::Ok);
  EXPECT_EQ(GpsdecodeReading(sentence), QString("lat=51.57 lon=-143.24 altMSL=-12.50"));
}

TEST_F(Options, TheModemLogIsOpenedAndNotedWhenAsked) {
  ::test::WriteFile("Logger.ini", "[RtkDebugging]\r\nASCII_MODEM_LOG=1\r\nLogRawCorrections=1\r\n\r\n");
  Restart();
  const DebugOptions& options = ReceiverLibrary().GetDebugOptions();
  EXPECT_TRUE(options.m_modemLog && options.m_logRawCorrections);
  ASSERT_TRUE(options.m_modemLogFile && options.m_modemLogFile->IsOpen());
  EXPECT_TRUE(::test::ReadFile("modem_log.txt").contains(">>> \tFile Open"));
}

TEST_F(Options, TheProgramIsToldWhenTheSolutionEntersOrLeavesAFix) {
  NoticeCollector notices;
  // 0 forgets, the first state after it is only noted; 5, 9 and 10 are fixed.
  for (const int state : {5, 4, 5, 9, 4, 0, 5, 10, 1}) NotifySolutionState(state);
  ::test::Surveyor::Settle();
  EXPECT_THAT(notices.events, ElementsAre(9, 8, 9, 9));
}

TEST_F(Options, NoticesOfTheLinkComeTwice) {
  ::test::FastClock fast;
  NoticeCollector notices;
  PostAutoMessage(ReceiverEvent::TechnologyNotice);
  PostAutoMessage(ReceiverEvent::LinkNotice);
  EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return notices.events.size() == 3; }));
  EXPECT_THAT(notices.events, ElementsAre(7, 6, 6));
}

TEST_F(Options, NewDataWakesTheUpdateThreadAtOnce) {
  // So slow a clock that the thread's own turn would not come during the test.
  ::test::FastClock slow(0.01);
  ASSERT_TRUE(Add("A"));
  const ReceiverHandle handle = rtkSetActiveInstrument("A");
  TestReceiver* receiver = Find("A");
  rtkChangeAsyncUpdateDataToUpdate(handle, 1);
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return receiver->m_positionsRead >= 1; }));
  const int before = receiver->m_positionsRead;
  receiver->SignalDataReady();
  EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return receiver->m_positionsRead > before; }));
}

TEST_F(Options, EachStateOfALinkHasItsIcon) {
  EXPECT_EQ(rtkGetModemIcon(0x43), IconId{15047});
  EXPECT_EQ(rtkGetModemIcon(0x8), IconId{15047});
  EXPECT_EQ(rtkGetModemIcon(0x3), IconId{15053});
  EXPECT_EQ(rtkGetModemIcon(0x1), IconId{15052});
  EXPECT_EQ(rtkGetModemIcon(0x2), IconId{15051});
  EXPECT_EQ(rtkGetModemIcon(0x10), IconId{15050});
}

TEST_F(Options, FunctionsThatNoDriverProvidesAnswerAsNotSupported) {
  const auto receiver = std::make_unique<WiredReceiver>("Wired");
  const ReceiverHandle handle = receiver.get();
  std::vector<CRxFileInfo> files;
  RtkFileStoreLocation location{};
  EXPECT_EQ(rtkGetListOfRxFiles(handle, files), rtkReceiverError::NotSupported);
  EXPECT_EQ(rtkDownloadFile(handle, "a.tps"), rtkReceiverError::NotSupported);
  EXPECT_EQ(rtkGetFileStoreLocation(handle, location), rtkReceiverError::NotSupported);
  EXPECT_FALSE(rtkReceiverSupportsFileUndelete(handle));
  int a = 0, b = 0, c = 0, d = 0;
  EXPECT_FALSE(rtkElectronicLevelBubbleGetInfo(handle, a, b, c, d));
  EXPECT_EQ(rtkGetElectronicLevelBubbleCalibStatus(handle), 0);
  int days = 5;
  EXPECT_EQ(rtkNvqSubscriptionDaysLeft(handle, days), rtkReceiverError::Ok);
  EXPECT_EQ(days, 0);
  bool on = false;
  EXPECT_EQ(rtkGetAntiTheftStatus(handle, on), rtkReceiverError::NotSupported);
  EXPECT_EQ(rtkStartNvqQuickStart(handle, 0, 0, 0, CAntenna()), rtkReceiverError::NotSupported);
  EXPECT_FALSE(rtkBackupRtkEnabled(handle));
  std::vector<CorrectionFormat> formats{CorrectionFormat::Rtcm32};
  EXPECT_EQ(rtkGetCorrectionFormatList(handle, formats), rtkReceiverError::Ok);
  EXPECT_TRUE(formats.empty());
  EXPECT_EQ(rtkGetCorrectionFormatList(nullptr, formats), rtkReceiverError::NoReceiver);

  // A missing receiver: the plain answers, and "yes" where the program asks whether to hold back.
  EXPECT_EQ(rtkGetListOfRxFiles(nullptr, files), rtkReceiverError::NoReceiver);
  EXPECT_EQ(rtkGetAntiTheftStatus(nullptr, on), rtkReceiverError::Failed);
  EXPECT_TRUE(rtkBackupRtkEnabled(nullptr));
  EXPECT_TRUE(rtkIsABluetoothModem(nullptr, RTKMODEM_SELECTION::Primary));
  EXPECT_EQ(rtkGetCurrentModemCaps(nullptr), 60U);
  EXPECT_EQ(rtkGetCurrentModemName(nullptr), "No data link");
}

TEST_F(Options, TheTerminalAndTheBubbleOpenThePortFirst) {
  const auto receiver = std::make_unique<WiredReceiver>("Wired");
  receiver->SetComPort(8);
  ASSERT_TRUE(platform::AssignPort(8, "/dev/corvane-no-such-port"));
  rtkReceiverError error = rtkReceiverError::Busy;
  ::test::Surveyor surveyor;
  surveyor.ExpectMessage("Port COM8 could not be opened");
  EXPECT_EQ(rtkTerminalWindow_Receive(receiver.get(), std::chrono::milliseconds(10), error), "");
  EXPECT_EQ(error, rtkReceiverError::PortNotOpened);
  surveyor.ExpectMessage("Port COM8 could not be opened");
  EXPECT_FALSE(rtkToggleElectronLevelBubble(receiver.get(), true));

  ::test::FakeDevice device(8);
  ASSERT_EQ(receiver->OpenPort(true), rtkReceiverError::Ok);
  error = rtkReceiverError::Busy;
  std::ignore = rtkTerminalWindow_Receive(receiver.get(), std::chrono::milliseconds(10), error);
  EXPECT_EQ(error, rtkReceiverError::Busy) << "untouched when the port was open";
}

TEST(NamesOfFormats, FollowTheTablesAndAreEmptyOrUnknownBeyondThem) {
  EXPECT_EQ(rtkGetCorrectionFormatString(CorrectionFormat::Unset), "");
  EXPECT_EQ(rtkGetCorrectionFormatString(static_cast<CorrectionFormat>(22)), "");
  EXPECT_EQ(rtkGetCorrectionFormatString(CorrectionFormat::Kruv), "KRUV");
  EXPECT_EQ(rtkGetCorrectionFormatString(CorrectionFormat::QtrPlus), "QTR +plus");
  EXPECT_EQ(rtkGetCorrectionFormatString(CorrectionFormat::Nvq), "NVQ");
  EXPECT_EQ(rtkGetNvqDatumString(NVQ_DATUM{27}), "ITFR2008 (current epoch)");
  EXPECT_EQ(rtkGetShortNvqDatumString(NVQ_DATUM{27}), "ITFR2008 current epoch");
  EXPECT_EQ(rtkGetShortNvqDatumString(NVQ_DATUM{13}), "NAD83");
  EXPECT_EQ(rtkGetNvqDatumString(NVQ_DATUM{0}), "Automatic");
  EXPECT_EQ(rtkGetNvqDatumString(NVQ_DATUM{-1}), "---");
  EXPECT_EQ(rtkGetShortNvqDatumString(NVQ_DATUM{28}), "---");
}

}  // namespace
}  // namespace rtk::test
