#include <QRegularExpression>

#include "framework/angles.h"
#include "framework/comm/com_provider.h"
#include "instruments/example_driver.h"
#include "instruments/library.h"
#include "instruments/logs.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

/// The lines of a log, each without the stamp that `stamp` matches.
QStringList LogLines(const QString& name, const QString& stamp) {
  QStringList lines = QString::fromLatin1(test::ReadFile("Logs/" + name)).split("\r\n");
  EXPECT_EQ(lines.takeLast(), "");
  return lines.replaceInStrings(QRegularExpression('^' + stamp), "");
}

QStringList CommLog() {
  return LogLines("HVN-log.txt", R"(\d\d?-\d\d?-\d{4} \t\d\d:\d\d:\d\d \t\d{4} \t)");
}

class Port : public WithExampleDriver {
 protected:
  test::WiredInstrument wire{kExampleBrand, 0, {"Average=3"}};
  CInstrument& driver = *iGetInstrument();
};

TEST_F(Port, AShotGoesOverTheWireAndIntoTheLog) {
  wire.On("M3\r", "90.0000,45.0000,100\r\n");
  iStartCommLogging(wire);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  iEndCommLogging(wire);
  ASSERT_TRUE(iTakeShot(wire, shot));

  EXPECT_NEAR(shot.m_horizontalAngle, kHalfPi, 1e-12);
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 30.48);
  EXPECT_EQ(wire.BaudRate(), 4800);
  const QString note = "    \t       >>> \t";
  EXPECT_THAT(CommLog(), ElementsAre(note + "Communication log started",
                                     note + "Total Station: Example E1 [Wired], COM1, 4800 baud, no parity",
                                     note + "Port purge : []", "OUT : \tM3[CR]", "IN  : \t90.0000,45.0000,100[CR][LF]",
                                     note + "Communication log ended"));
}

TEST_F(Port, ReadsKeepWhatCameAndRestoreTheTimeOut) {
  EXPECT_FALSE(WriteToPort(driver, "x")) << "the port is not open yet";
  ASSERT_TRUE(iCheckOpenCom(wire));
  SetPortTimeout(driver, 700ms);

  wire.Send("half a rep");
  const PortReply reply = ReadFromPort(driver, "\r\n", 300ms);
  EXPECT_FALSE(reply);
  EXPECT_EQ(reply.m_text, "half a rep");
  EXPECT_EQ(driver.Port()->GetTimeout(), 700ms);

  wire.Send(
      "noise>\x15..\x06"
      "AB?ok;");
  EXPECT_TRUE(ReadPortUntil(driver, '>', 2s));
  EXPECT_EQ(ReadPortBytes(driver, '\x06', 2s), '\x15');
  EXPECT_EQ(ReadPortBuffer(driver, 2), "AB");
  EXPECT_EQ(ReadMarkedReply(driver, ";", "ok").m_text, "?ok;");
  EXPECT_FALSE(PurgePort(driver));
}

TEST_F(Port, BluetoothGetsFiveTimesAShortTimeOut) {
  driver.SetPort(std::make_shared<CComProvider>());
  driver.Port()->ConfigureBluetoothSocket("TS (0012A1B2C3D4):1", "");
  for (const auto& [asked, given] : {std::pair(0ms, 50ms), {2999ms, 14995ms}, {3000ms, 3000ms}}) {
    SetPortTimeout(driver, asked);
    EXPECT_EQ(driver.Port()->GetTimeout(), given);
  }
}

TEST_F(Port, IsHeldFromFirstUseToDeactivationAndReopenedForANewSpeed) {
  EXPECT_FALSE(iIsPortInUse(1));
  ASSERT_TRUE(iCheckOpenCom(wire));
  iStartCommLogging(wire);

  iSetComm(wire, 1, 1200, Parity::None);
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_EQ(wire.BaudRate(), 1200);
  EXPECT_TRUE(iIsCommLogging(wire));
  EXPECT_TRUE(iIsPortInUse(1));

  iDeactivateInstrument(wire);
  EXPECT_FALSE(iIsPortInUse(1));
}

TEST_F(Port, ThatCannotBeOpenedFailsTheShotAndStaysOutOfThePool) {
  iSetComm(wire, 7, 4800, Parity::None);
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_FALSE(iIsPortInUse(7));
}

TEST(Logs, SpellOutControlCharactersAndSplitNotes) {
  LogCommTraffic(true,
                 "\x02"
                 "A!\x1b\x7f",
                 LogKind::Out);
  CloseCommLog();
  LogCommTraffic(true, "one\ntwo", LogKind::Note);
  CloseCommLog();
  EXPECT_THAT(CommLog(), ElementsAre("OUT : \t[STX]A![27d][127d]", "    \t       >>> \tone", "two"));
}

TEST(Logs, TrafficIsWrittenOnlyWhileSwitchedOn) {
  WriteTrafficLog("lost");
  SetTrafficLogging(true);
  WriteTrafficLog("state %d", 4);
  WriteTrafficLog(QString(2048, 'x'));
  WriteTrafficLog(QString(2047, 'y'));
  SetTrafficLogging(false);
  WriteTrafficLog("lost too");
  // The file opened again begins with its start lines again.
  SetTrafficLogging(true);
  WriteTrafficLog("state %d", 5);
  SetTrafficLogging(false);

  const QStringList lines = LogLines("CVTraffic.log", R"(\d\d:\d+\.\d{3} )");
  ASSERT_EQ(lines.size(), 17);
  EXPECT_TRUE(lines[3].startsWith("> Logging started:  "));
  EXPECT_EQ(lines[7], "state 4");
  EXPECT_EQ(lines[8], QString(2047, 'y'));
  EXPECT_TRUE(lines[12].startsWith("> Logging started:  "));
  EXPECT_EQ(lines[16], "state 5");
}

}  // namespace
}  // namespace instruments
