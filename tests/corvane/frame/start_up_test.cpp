/*
 * Runs the whole program through starts, exits and restarts, and checks what outlasts a run: jobs,
 * the list of recent jobs and the settings. Most tests make one or more jobs, change files or
 * settings between runs, register the screens and messages they expect, and only then call Start
 * or run a command. Start answers whether the program came up, so a test that leaves from the
 * welcome screen expects false. Later tests turn to a running program: leaving it, its time stamp
 * notes and temporary points. The last ones damage settings and target files and check that the
 * surveyor is told.
 */
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStringEncoder>

#include "corvane/document/job_document.h"
#include "corvane/frame/command_ids.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/run_memory.h"
#include "framework/system/profile.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "jobfile/records/job_records.h"
#include "jobfile/survey_file.h"
#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"
#include "platform/system/registry.h"
#include "platform/ui/theme.h"
#include "rtk/rtk.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kWelcome{162};
constexpr ControlId kRecentJobs{1535};
constexpr ControlId kOpenSelected{1536};
// Columns count from 0, so this is the third one of the recent jobs.
constexpr int kStoredDate = 2;
constexpr TextId kLeaveProgram{3110};
constexpr TextId kLeaveGnssSurvey{7896};
constexpr TextId kSettingsSetAside{6998};
constexpr TextId kTargetsNotRead{9645};
constexpr char kSettingsFile[] = "UserRegistry.json";

// Holds one program for the test, which can be started and ended several times while its files
// stay in place between the runs.
class StartUp : public testing::Test {
 protected:
  // Runs the program once to create the job and ends it again, so that a later Start finds the job
  // among the recent ones. The path is read before Exit, while the job's document is still open.
  QString MakeJob(const QString& name) {
    program.StartWithNewJob(name);
    QString path = GetJobDocument()->GetJobFilePath();
    program.Exit();
    return path;
  }

  // Called from a script of the welcome screen. Cancelling there asks whether to leave, so the
  // answer has to be registered before Cancel; after the Yes, Start returns false.
  void Leave() {
    program.ExpectMessage(kLeaveProgram, DialogResult::Yes);
    program.Cancel();
  }

  test::RunningProgram program;
};

TEST_F(StartUp, ANewJobIsOfferedAgainAfterARestartAndHoldsItsFirstPoint) {
  MakeJob("Old quarry");
  MakeJob("North Road");

  program.Expect(kWelcome, [&] {
    program.Picture("welcome");
    // The job made last comes first and is already selected, so the button opens North Road
    // without a choice in the list.
    EXPECT_EQ(program.Entries(kRecentJobs), (QStringList{"North Road", "Old quarry"}));
    program.Click(kOpenSelected);
  });
  ASSERT_TRUE(program.Start());

  EXPECT_EQ(program.Title(), "North Road - Corvane");
  const CPointRecord* point = GetJobDocument()->GetPointDatabase().FindPointByName("1");
  ASSERT_TRUE(point);
  EXPECT_DOUBLE_EQ(point->GetGridLocation().x, 5000);
  EXPECT_DOUBLE_EQ(point->GetGridLocation().z, 100);
}

TEST_F(StartUp, AJobThatIsGoneOrCannotBeOpenedLeavesTheRecentList) {
  QFile::remove(MakeJob("Gone"));
  const QString damaged = MakeJob("Damaged");
  ASSERT_TRUE(ReplaceFile(damaged, "no job at all"));

  program.Expect(kWelcome, [&] {
    // Only the deleted job has left the list so far. The damaged one still has its file, and drops
    // out once opening it has failed.
    EXPECT_EQ(program.Entries(kRecentJobs), QStringList{"Damaged"});
    program.Click(kOpenSelected);
  });
  program.ExpectMessage(TextId{5623});
  // The welcome screen comes back after the message, so it needs a second script. With both jobs
  // gone from the list nothing can be opened, and the button is disabled.
  program.Expect(kWelcome, [&] {
    EXPECT_FALSE(program.IsEnabled(kOpenSelected));
    Leave();
  });
  EXPECT_FALSE(program.Start());
}

// The column of the date stored in the job says when a job's header holds no date, where it showed the present time,
// and is empty for a file that will not open.
TEST_F(StartUp, AJobWhoseStoredDateCannotBeReadSaysSo) {
  const QString dated = MakeJob("Old quarry");
  const QString undated = MakeJob("No date");
  {
    // The inner scope ends this read-write file object before the program starts and reads the
    // same job.
    CSurveyFile file;
    ASSERT_TRUE(file.Open(undated, JobFileMode::ReadWrite));
    ASSERT_TRUE(file.SetHeaderTime(0));
  }
  ASSERT_TRUE(ReplaceFile(MakeJob("Damaged"), "no job at all"));
  CSurveyFile file;
  ASSERT_TRUE(file.Open(dated, JobFileMode::Read));
  // The expected text goes through the program's own locale settings, so the test does not depend
  // on one date format.
  const QString stored = GetLocaleSettings().FormatDateTime(QDateTime::fromSecsSinceEpoch(file.GetHeaderTime()));

  program.Expect(kWelcome, [&] {
    const auto* jobs = dynamic_cast<const framework::CEasyListCtrl*>(program.Find(kRecentJobs));
    // EXPECT with an if, not ASSERT: an ASSERT would return from the script at once and skip
    // Leave, which closes the welcome screen.
    EXPECT_TRUE(jobs);
    if (jobs) {
      EXPECT_EQ(program.Entries(kRecentJobs), (QStringList{"Damaged", "No date", "Old quarry"}));
      EXPECT_EQ(jobs->GetItemText(0, kStoredDate), "");
      EXPECT_EQ(jobs->GetItemText(1, kStoredDate), "Not readable");
      EXPECT_EQ(jobs->GetItemText(2, kStoredDate), stored);
    }
    Leave();
  });
  EXPECT_FALSE(program.Start());
}

TEST_F(StartUp, AnUnquotedPathWithBlanksOpensAndConventionalOnlyModeIsNotKept) {
  program.StartWithNewJob("North Road");
  const QString path = GetJobDocument()->GetJobFilePath();
  program.RunCommand(commands::kConventionalOnlyMode);
  // Proves that the mode was really on before the exit, since the check after the restart would
  // otherwise say nothing.
  ASSERT_EQ(GetSettings().m_general.operatingMode, OperatingMode::ConventionalOnly);
  program.Exit();

  // The blank in "North Road" cuts the path into at least two arguments, as a shell does without
  // quotes. The program has to put them together again to find the job.
  ASSERT_TRUE(program.Start(path.split(' ')));
  EXPECT_EQ(GetJobDocument()->GetJobFilePath(), path);
  EXPECT_EQ(GetSettings().m_general.operatingMode, OperatingMode::Conventional);
}

TEST_F(StartUp, ACleanRunForgetsSettingsButKeepsJobs) {
  const QString path = MakeJob("Kept");
  // Stands in for the settings files that a clean run removes. The job's own file has to survive
  // it.
  test::WriteFile("QuickCodes.ini", "[Codes]\n");

  program.Expect(kWelcome, [&] {
    // The list of recent jobs is itself among the forgotten settings, so it is empty and disabled
    // although the job still exists.
    EXPECT_FALSE(program.IsEnabled(kRecentJobs));
    Leave();
  });
  EXPECT_FALSE(program.Start({"-CleanRun"}));
  EXPECT_FALSE(FileExists(HomePath("QuickCodes.ini")));
  EXPECT_TRUE(FileExists(path));
}

TEST_F(StartUp, ASecondStartEndsWithoutSavingSettings) {
  program.StartWithNewJob();
  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  // The stored mode now differs from the one in memory. Had the second start saved its settings on
  // the way out, the 0 would be overwritten.
  ASSERT_TRUE(WriteProfileInt("General", "Operating Mode", 0));

  // Made while the first program is still running. It also asks for a clean run, which must not
  // touch the settings of the running one.
  CCorvaneApp second({"-cleanrun"});
  EXPECT_FALSE(second.InitInstance());
  second.ExitInstance();
  // The default of -1 tells a removed entry apart from the stored 0.
  EXPECT_EQ(GetProfileInt("General", "Operating Mode", -1), 0);
}

TEST_F(StartUp, TheRecentJobsFitTheWindowAtEachSize) {
  // A long name, to put the width of the list to the test.
  MakeJob("Old quarry by the northern boundary");
  program.StartWithNewJob("North Road");
  program.Expect(kWelcome, [&] {
    const auto& jobs = dynamic_cast<const QAbstractScrollArea&>(program.Find(kRecentJobs)->Widget());
    for (const QSize size : {platform::kUsualWindow, platform::kSmallestWindow}) {
      program.Resize(size);
      program.Picture(QString("open_or_new_%1").arg(size.width()));
      // A scroll bar whose maximum is 0 has nothing to scroll, so every column fits the width.
      EXPECT_EQ(jobs.horizontalScrollBar()->maximum(), 0) << "scrolls sideways at " << size.width();
      EXPECT_EQ(program.CutTexts(), QStringList()) << size.width();
    }
    // Puts the usual size back before the screen closes, as the loop ends on the smallest one.
    program.Resize(platform::kUsualWindow);
    program.Cancel();
  });
  program.RunCommand(commands::kOpenJob);
}

TEST_F(StartUp, CancellingTheChoiceOfAJobKeepsTheOpenOneAndExitAsksFirst) {
  program.StartWithNewJob("Open");
  program.Expect(kWelcome, [&] { program.Cancel(); });
  program.RunCommand(commands::kOpenJob);
  // The same question is answered twice in this test: No must leave the frame and the job as they
  // were, and Yes must close it.
  program.ExpectMessage(kLeaveProgram, DialogResult::No);
  program.RunCommand(commands::kExit);
  EXPECT_TRUE(program.Frame().isVisible());
  EXPECT_EQ(program.Title(), "Open - Corvane");

  program.ExpectMessage(kLeaveProgram, DialogResult::Yes);
  program.RunCommand(commands::kExit);
  EXPECT_FALSE(program.Frame().isVisible());
}

TEST_F(StartUp, ExitDuringAGnssSurveySaysThatItEndsTheSurveyAndHowToGoOn) {
  program.StartWithNewJob("Survey");
  // The simulated receiver as the rover over a base on point 1, connected.
  const ReceiverHandle receiver = rtkSetActiveInstrument(rtkGetDefaultInstrumentName());
  ASSERT_EQ(rtkOpenCom(receiver), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(rtkGetReceiverInfo(receiver, info), rtkReceiverError::Ok);
  const std::optional<GnssReceiverIdentity> identity = FindGnssReceiverIdentity(rtkGetActiveInstrumentName(), info);
  ASSERT_TRUE(identity);
  GnssSetup& gnss = GetJobDocument()->GetCurrentSetup().GetGnssSetup();
  CAntenna antenna;
  antenna.SetUnknownAntenna(1.5);
  ASSERT_TRUE(gnss.SetGnssBaseReceiver(*identity, {}));
  ASSERT_TRUE(gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw));
  ASSERT_TRUE(gnss.SetGnssBase("1", {}, /*positionFromReceiver=*/false));
  ASSERT_TRUE(gnss.SetGnssRoverReceiver(*identity, {}));
  gnss.m_roverAntenna = antenna;
  // Exit asks about the survey only while one is running. An incomplete setup would bring the
  // ordinary question and make the next expectation fail for the wrong reason.
  ASSERT_TRUE(gnss.IsGnssSetupComplete());

  program.ExpectMessage(kLeaveGnssSurvey, DialogResult::No);
  program.RunCommand(commands::kExit);
  EXPECT_TRUE(program.Frame().isVisible());

  // With the receiver gone the survey no longer runs, and Exit asks as ever.
  rtkCloseCom(receiver);
  program.ExpectMessage(kLeaveProgram, DialogResult::Yes);
  program.RunCommand(commands::kExit);
  EXPECT_FALSE(program.Frame().isVisible());
}

TEST_F(StartUp, OnlyANewTimeStampIntervalAddsANoteAtOnce) {
  program.StartWithNewJob();
  // Sets the interval, updates the timer and tells by the growth of the job file whether a note
  // was written at once. With 30, 30 and 15 minutes in turn the first and the last add one, and
  // the repeated 30 does not.
  const auto addsNote = [&](int minutes) {
    GetGlobals().m_housekeeping.autoTimeStamp = true;
    GetGlobals().m_housekeeping.timeStampInterval = minutes;
    const std::int64_t before = GetJobDocument()->GetJobFile().GetSize();
    program.Frame().UpdateTimeStampNoteTimer();
    return GetJobDocument()->GetJobFile().GetSize() > before;
  };
  EXPECT_TRUE(addsNote(30));
  EXPECT_FALSE(addsNote(30));
  EXPECT_TRUE(addsNote(15));
}

// A long session on one screen gets a note for each interval, each stamped as it falls due, not one at its end.
TEST_F(StartUp, TimeStampNotesFallDueWhileAScreenIsOpen) {
  constexpr DialogId kAbout{144};
  program.StartWithNewJob();
  const test::FastClock fast(600);  // a minute in a tenth of a second
  const auto notes = [] { return GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordNote>().size(); };
  GetGlobals().m_housekeeping.autoTimeStamp = true;
  GetGlobals().m_housekeeping.timeStampInterval = 1;
  program.Frame().UpdateTimeStampNoteTimer();
  // Counted after the timer is set, so a note written at once is not taken for one that fell due.
  const std::size_t before = notes();
  program.Expect(kAbout, [&] {
    // Two more notes are needed, because a single one could come from a timer that fires only
    // once. The wait runs inside the script, so the screen stays open throughout.
    EXPECT_TRUE(program.WaitUntil([&] { return notes() >= before + 2; }));
    program.Cancel();
  });
  program.RunCommand(commands::kAbout);
  GetGlobals().m_housekeeping.autoTimeStamp = false;
  program.Frame().UpdateTimeStampNoteTimer();
}

TEST_F(StartUp, APauseRemovesTemporaryPointsButNotThoseOfAReferenceFile) {
  program.StartWithNewJob();
  CPointDatabase& points = GetJobDocument()->GetPointDatabase();
  ASSERT_TRUE(points.AddPoint(std::make_unique<CTemporaryPointRecord>("T", "", CLocation(1, 2, 3))));
  // Added in the same way as T, so what sets the two apart is the type of the record.
  ASSERT_TRUE(points.AddPoint(std::make_unique<CExtRefPointRecord>("R", "", CLocation(4, 5, 6))));

  program.Press(Qt::Key_Down);
  // The removal happens some time after the key press, so the test waits for it.
  program.WaitUntil([&] { return !points.FindPointByName("T"); });
  EXPECT_TRUE(points.FindPointByName("R"));
  EXPECT_TRUE(points.FindPointByName("1"));
}

TEST_F(StartUp, TheGeneralPagesSwitchesAndTheTimeStampIntervalOutlastTheProgram) {
  constexpr ControlId kSettingsCommand{32775};
  constexpr DialogId kSettings{158};
  constexpr ControlId kPageTabs{489};
  constexpr ControlId kTimeStamp{793};
  constexpr ControlId kTimeStampInterval{300};
  constexpr ControlId kBackup{795};
  program.StartWithNewJob("Outlast");
  program.Expect(kSettings, [&] {
    program.Choose(kPageTabs, "General");
    program.Check(kTimeStamp);
    program.Type(kTimeStampInterval, "15");
    program.Ok();
  });
  program.RunCommand(kSettingsCommand);
  program.Exit();

  program.Expect(kWelcome, [&] { program.Click(kOpenSelected); });
  ASSERT_TRUE(program.Start());
  program.Expect(kSettings, [&] {
    program.Choose(kPageTabs, "General");
    EXPECT_TRUE(program.IsChecked(kTimeStamp));
    EXPECT_EQ(program.Text(kTimeStampInterval), "15");
    // Backup was never touched, which shows that checking one switch does not carry over to
    // another.
    EXPECT_FALSE(program.IsChecked(kBackup));
    program.Cancel();
  });
  program.RunCommand(kSettingsCommand);
}

/// The settings file as a new start of the program finds it, with nothing of the last run in memory.
void WriteSettingsFile(const QByteArray& bytes) {
  // The order matters: the file has to be in place before the registry reads it again, and the
  // memory of the last run must go too, or the next start would not behave like a new one.
  test::WriteFile(kSettingsFile, bytes);
  platform::Registry::User().Reload();
  framework::ForgetRunMemory();
}

// A settings file that does not read whole (a hand edit, another encoding, a copy cut short) is set aside beside it and
// every setting stands at its default: the surveyor is told so once, in the program's window. A file that reads starts
// the program without a word.
TEST_F(StartUp, ASettingsFileThatDoesNotReadIsSetAsideAndTheSurveyorToldOnce) {
  program.StartWithNewJob("Kept");
  const QString job = GetJobDocument()->GetJobFilePath();
  // Bearing is not the default, so a fall back to Azimuth is visible later. It is stored as 0.
  GetSettings().m_units.direction = DirectionStyle::Bearing;
  program.Exit();
  const QByteArray good = test::ReadFile(kSettingsFile);
  const QByteArray storedDirection = R"("Direction": 0)";
  // Without this text in the file, replace would change nothing and the first damaged form would
  // be a good file.
  ASSERT_TRUE(good.contains(storedDirection));
  const QString setAside = HomePath(kSettingsFile) + ".damaged";
  const QString told = FormatResourceStringValue(kSettingsSetAside, setAside);

  // 1e400 is beyond the largest double, about 1.8e308. The UTF-16 form holds the same text in
  // another encoding, and half a file leaves its JSON unclosed.
  const std::pair<const char*, QByteArray> damaged[] = {
      {"a number out of range", QByteArray(good).replace(storedDirection, R"("Direction": 1e400)")},
      {"UTF-16", QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(QString::fromUtf8(good))},
      {"cut short", good.left(good.size() / 2)},
  };
  for (const auto& [form, bytes] : damaged) {
    SCOPED_TRACE(form);
    WriteSettingsFile(bytes);
    program.ExpectMessage(told, [&] {
      EXPECT_TRUE(program.Frame().isVisible());
      program.Press(Qt::Key_Return);
    });
    const qsizetype messagesBefore = program.Messages().size();
    ASSERT_TRUE(program.Start({job}));
    // Exactly one message more than before, so being told twice would fail as well.
    EXPECT_EQ(program.Messages().size(), messagesBefore + 1);
    EXPECT_EQ(GetSettings().m_units.direction, DirectionStyle::Azimuth);
    EXPECT_EQ(test::ReadFile(setAside), bytes);
    program.Exit();

    // The copy set aside stays as it was, and the next start reads the settings saved since without a word.
    ASSERT_TRUE(program.Start({job}));
    EXPECT_EQ(program.Messages().size(), messagesBefore + 1);
    EXPECT_EQ(test::ReadFile(setAside), bytes);
    program.Exit();
    // Cleared away so that the next form starts without a copy left by this one.
    ASSERT_TRUE(QFile::remove(setAside));
  }

  // The counterpart to the damaged forms: the undamaged file brings Bearing back, adds no message
  // and leaves no copy beside it.
  WriteSettingsFile(good);
  const qsizetype messagesBefore = program.Messages().size();
  ASSERT_TRUE(program.Start({job}));
  EXPECT_EQ(program.Messages().size(), messagesBefore);
  EXPECT_EQ(GetSettings().m_units.direction, DirectionStyle::Bearing);
  EXPECT_FALSE(FileExists(setAside));
}

// The machine's settings (the version last run, the folders of the coordinate-system data) are told of in the same
// words when their file does not read.
TEST_F(StartUp, AMachineSettingsFileThatDoesNotReadIsToldToo) {
  const QString job = MakeJob("Kept");
  const QByteArray good = test::ReadFile("MachineRegistry.json");
  test::WriteFile("MachineRegistry.json", good.left(good.size() / 2));
  // The file was changed behind the registry's back, so it has to be read again before the start.
  platform::Registry::Machine().Reload();
  const QString setAside = HomePath("MachineRegistry.json.damaged");
  program.ExpectMessage(FormatResourceStringValue(kSettingsSetAside, setAside));
  ASSERT_TRUE(program.Start({job}));
  EXPECT_EQ(test::ReadFile(setAside), good.left(good.size() / 2));
}

// A target whose height the target file gives as "1,850" was offered with a height of 1 m: the program starts without
// it and says which target it left out and why.
TEST_F(StartUp, ATargetThatCannotBeReadIsToldAsTheProgramStarts) {
  const QString job = MakeJob("Kept");
  // Read only as far as the comma, the height would come out as 1.
  test::WriteFile("SmartTargets_V2.ini", "[Smart Target\\Rod]\r\nName=Rod\r\nHR=1,850\r\nType=0\r\n\r\n");
  program.ExpectMessage(FormatResourceStringValue(kTargetsNotRead, QString("Rod")));
  ASSERT_TRUE(program.Start({job}));
  EXPECT_FALSE(GetJobDocument()->GetCurrentSetup().GetTargetStore().FindByName("Rod"));
}

}  // namespace
}  // namespace corvane
