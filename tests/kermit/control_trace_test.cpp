#include <QRegularExpression>

#include "framework/ui/control_logger.h"
#include "kermit/transfer.h"
#include "support/test_kit.h"

namespace kermit {
namespace {

/// A screen of the program's; the library's own ids are of its module.
using ProgramDialogId = platform::DialogId;

QString WithoutTimes(const QByteArray& log) {
  return QString(log).replace(QRegularExpression(R"(\d\d:\d\d:\d\d)"), "T");
}

// The program's screens and the library's share dialog numbers; the trace tells them apart by the name of each.
TEST(ControlTrace, TheLibraryTracesItsOwnScreensUnderItsNameWhenTheSwitchesFileAsks) {
  test::WriteFile("Logger.ini", "[Controls]\r\nAll=1\r\n");
  TransferInitializeDLL(nullptr);
  CControlLogger& trace = *GetControlLogger();
  trace.LogDialog(DialogId(1000), DialogTrace::Begin);
  trace.LogDialog(ProgramDialogId(1000), DialogTrace::Begin);  // the program has not started its trace
  StartControlTraceIfSwitchedOn("APP");
  trace.LogDialog(ProgramDialogId(1000), DialogTrace::End);
  TransferShutdownDLL();
  trace.LogDialog(DialogId(1000), DialogTrace::End);
  trace.LogDialog(ProgramDialogId(1001), DialogTrace::Begin);
  DestroyControlLogger();
  EXPECT_EQ(WithoutTimes(test::ReadFile("Jobs/ControlLogger.txt")),
            "Dialog\tT\tKER\t1000\tBegin Dialog\r\n"
            "Dialog\tT\tAPP\t1000\tEnd Dialog\r\n"
            "Dialog\tT\tAPP\t1001\tBegin Dialog\r\n");
}

TEST(ControlTrace, IsNotStartedWithoutTheSwitch) {
  test::WriteFile("Logger.ini", "[Controls]\r\nAll=0\r\n");
  TransferInitializeDLL(nullptr);
  EXPECT_FALSE(GetControlLogger()->IsStarted());
  TransferShutdownDLL();
  DestroyControlLogger();
}

}  // namespace
}  // namespace kermit
