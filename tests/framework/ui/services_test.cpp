/*
 * Tests the services behind the screens: the timer, the trace of cut texts, the usage log and the
 * lock against a second start. Timer tests run the event loop for real and count ticks. Log tests
 * read the written files back, with times replaced by a fixed letter so that the rest can be
 * compared exactly.
 */
#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include "framework/system/usage_log.h"
#include "framework/ui/application_base.h"
#include "framework/ui/control_logger.h"
#include "framework/ui/precise_timer.h"
#include "framework/ui/sample_screens.h"
#include "platform/files/home.h"

namespace framework::sample {
namespace {

using namespace std::chrono_literals;

// Turns a time, with or without a date before it, into "T": "2001-02-03 04:05:06" and "04:05:06"
// give the same.
QString WithoutTimes(const QByteArray& log) {
  return QString(log).replace(QRegularExpression(R"((\d{4}-\d\d-\d\d )?\d\d:\d\d:\d\d)"), "T");
}

TEST_F(DialogTest, TicksNeverNestAndStopWhilePaused) {
  CPreciseTimer timer;
  int ticks = 0;
  mainWindow.OnMessage(kMsgPreciseTick, [&](Param id, Param) {
    EXPECT_EQ(id.As<int>(), timer.GetId());
    // Just the first tick goes on. It then waits 30 ms inside its own handler, long enough for
    // many ticks of 2 ms, and none may arrive, not even after a pause and resume.
    if (++ticks != 1) return;
    timer.Pause();
    timer.Resume();
    QTest::qWait(30);
    EXPECT_EQ(ticks, 1);
  });
  // An interval of zero is refused with 0, where a start that works returns the timer's id.
  EXPECT_EQ(timer.Start(&mainWindow, 0ms), 0);
  EXPECT_EQ(timer.Start(&mainWindow, 2ms), timer.GetId());
  surveyor.WaitUntil([&] { return ticks >= 3; });

  timer.Pause();
  const int paused = ticks;
  QTest::qWait(20);
  EXPECT_EQ(ticks, paused);
  timer.Stop();
  // Resume continues a paused timer but does not bring back a stopped one.
  timer.Resume();
  QTest::qWait(20);
  EXPECT_EQ(ticks, paused);
  EXPECT_FALSE(timer.PostTick());
}

// A timer of more than some 24 days, such as a backup reminder of 600 hours, which the settings allow, never ticked.
TEST_F(DialogTest, ATimerOfHundredsOfHoursWaitsForIt) {
  // 600 hours are 2,160,000,000 ms, above the 2,147,483,647 a signed 32-bit number can hold; one
  // hour is far below it.
  for (const std::chrono::hours interval : {1h, 600h, 999h}) {
    SCOPED_TRACE(interval.count());
    CPreciseTimer timer;
    ASSERT_EQ(timer.Start(&mainWindow, interval), timer.GetId());
    EXPECT_GT(timer.TimeToWake(), 0ms);
    EXPECT_LE(timer.TimeToWake(), interval);
  }
}

TEST_F(DialogTest, TheTraceListsOnlyTextsThatAreCut) {
  GetControlLogger()->Start("APP");
  // "Fits" has room and must not appear in the trace; the second button is held to a width of 40,
  // which cuts its text.
  CDialogCEShared dialog(
      Layout(90040, "", R"(<button id="5" text="Fits"/><button id="6" text="Far too long" width="40"/>)"));
  surveyor.Run(dialog, [&] { surveyor.Cancel(); });
  // The second size less the first gives the differences at the end of the traced line: 110 - 100
  // = 10 and 18 - 20 = -2.
  GetControlLogger()->LogCompoundControl(7, ControlId{8}, {100, 20}, {110, 18}, "Row");
  // Ends the logger before its file is read.
  DestroyControlLogger();
  EXPECT_THAT(WithoutTimes(test::ReadFile("Jobs/ControlLogger.txt")).toStdString(),
              testing::MatchesRegex("Dialog\tT\tAPP\t90040\tBegin Dialog\r\n"
                                    "Button\tT\tAPP\t90040\t6\t40,44\tFar too long\t[-0-9,\t]+\r\n"
                                    "Dialog\tT\tAPP\t90040\tEnd Dialog\r\n"
                                    "Compound Control\tT\tAPP\t7\t8\t100,20\tRow\t110,18\t10\t-2\t10\r\n"));
}

TEST(UsageLog, IsSwitchedOff) {
  // While the log is off, its calls are still allowed: they return false or null and leave no
  // folder behind.
  EXPECT_FALSE(GetTumblerLog()->Initialize("Corvane", "1", "Corvane", "PC", "en-US"));
  EXPECT_EQ(GetTumblerLog()->BeginDialog(1), nullptr);
  GetTumblerLog()->LogEvent("Instance");
  ShutdownTumblerLog();
  EXPECT_FALSE(QDir(HomePath("Logs")).exists());
}

TEST(UsageLog, AppendsFinishedEventsToTheFirstFileWithRoom) {
  test::WriteFile("Logs/Log1.tumb", "<?xml?>\r\n<Tumbler version=\"3\">\r\n</Tumbler>\r\n");
  CTumblerLog log([] { return true; });
  ASSERT_TRUE(log.Initialize("M", "1.0", "App", "PC", "en-US"));
  // Still open at the first Flush, so that one writes the message alone. The event follows in a
  // Module block of its own once it has ended.
  CTumblerEvent* open = log.BeginEvent("A&\"B\"");
  log.LogMessage(12, {{"type", "Error"}});
  ASSERT_TRUE(log.Flush());
  // Moves the start back by 1.5 seconds, which is logged as a duration of 2, in whole seconds.
  open->start -= 1500ms;
  log.EndEvent(open);
  ASSERT_TRUE(log.Flush());

  const QString module = "\t<Module name=\"M\" version=\"1.0\" app=\"App\" device=\"PC\" language=\"en-US\">\r\n";
  EXPECT_EQ(
      WithoutTimes(test::ReadFile("Logs/Log2.tumb")).section("\r\n", 2),
      module +
          "\t\t<message enter=\"T\" duration=\"0\" id = \"12\"><data key=\"type\" "
          "value=\"Error\"/></message>\r\n\t</Module>\r\n" +
          module +
          "\t\t<event enter=\"T\" duration=\"2\" name = \"A&amp;&quot;B&quot;\"/>\r\n\t</Module>\r\n</Tumbler>\r\n");
}

TEST(ApplicationBase, ASecondStartIsTurnedAwayUntilTheFirstEnds) {
  // Each App uses the same lock name, so two objects in one process compete as two started
  // programs would.
  struct App : CWinAppCE {
    App() : CWinAppCE("Corvane") { SetInstanceLockName("Corvane"); }
  };
  {
    App first;
    EXPECT_FALSE(first.InitInstance()) << "it names no resource module";
    EXPECT_TRUE(first.CheckSingleInstance());
    // The temporary is turned away while first holds the lock. The lock goes when first is
    // destroyed at the end of the block, so the next one gets it.
    EXPECT_FALSE(App().CheckSingleInstance());
  }
  EXPECT_TRUE(App().CheckSingleInstance());
}

}  // namespace
}  // namespace framework::sample
