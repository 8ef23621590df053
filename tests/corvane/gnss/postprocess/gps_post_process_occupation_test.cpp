/*
 * Exercises GNSS post-processing occupations, from small rules on epochs, status reads and
 * warnings up to whole menu commands played against a simulated receiver. Scripted tests queue the
 * dialogs they expect, run a command, type and click as a surveyor would, and then compare what
 * the receiver was told with the session, the job's points and its notes. The receiver keeps its
 * state in static members shared by all its instances, and sessions and occupation defaults are
 * global, so the fixture clears them before each test. Queued expectations must be in place before
 * the click or command that opens the window.
 */
#include <map>
#include <mutex>

#include "corvane/document/job_feature_records.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/postprocess/gps_post_process_sessions.h"
#include "corvane/gnss/postprocess/post_process_occupation.h"
#include "corvane/gnss/survey/gnss_survey_fixture.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/gnss/ui/postprocess/gps_post_process_base_setup.h"
#include "corvane/gnss/ui/postprocess/gps_post_process_static.h"
#include "corvane/gnss/ui/postprocess/gps_post_process_stop_go.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "rtk/records/input_data.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr ControlId kStart{705};
constexpr ControlId kEnd{339};
constexpr ControlId kPoint{538};
constexpr ControlId kIntervals{429};
constexpr ControlId kStaticButton{3356};
constexpr ControlId kStopGoButton{3357};
constexpr DialogId kStaticLayout{20843};
constexpr DialogId kStopGoLayout{20844};
constexpr ControlId kStop{337};
constexpr ControlId kManual{948};
constexpr ControlId kMinutes{929};

TEST(StopGoOccupationLength, EpochsFollowTheIntervalOrTheRateAndNoIntervalGivesNone) {
  struct Case {
    double minutes;
    int interval;
    int epochs;
  };
  for (const Case& c : {Case{2.5, 1, 150}, Case{2.5, -5, 750}, Case{2.5, 0, 0}, Case{1.0, 15, 4}, Case{0.25, 60, 0}})
    EXPECT_EQ(TimedOccupationEpochs(c.minutes, c.interval), c.epochs) << c.minutes << " min at " << c.interval;
}

TEST(PostProcessStatusReads, TheScreenEndsOnTheEleventhBusyTickAndTheFortySixthFailedTick) {
  StatusReadWatch busy;
  for (int tick = 0; tick < 10; ++tick) {
    ASSERT_EQ(busy.Judge(false, rtkReceiverError::Busy), StatusReadVerdict::Waiting) << tick;
    // The count trails the busy answers by one: it is 0 after the first and 9 after the tenth, and
    // the next busy answer gives up.
    EXPECT_EQ(busy.WaitingCount(), tick);
  }
  EXPECT_EQ(busy.Judge(false, rtkReceiverError::Busy), StatusReadVerdict::TooBusy);

  StatusReadWatch failing;
  // Failures have a far longer limit than busy answers: 45 of them still wait. The single busy
  // answer put in at tick 20 is judged on its own and leaves the 20 failures already counted
  // standing, so the verdict changes on the 46th failure and not later.
  for (int tick = 0; tick < 45; ++tick) {
    // A busy answer between failures does not start their count again.
    if (tick == 20) ASSERT_EQ(failing.Judge(false, rtkReceiverError::Busy), StatusReadVerdict::Waiting);
    ASSERT_EQ(failing.Judge(false, rtkReceiverError::Failed), StatusReadVerdict::Waiting) << tick;
  }
  EXPECT_EQ(failing.Judge(false, rtkReceiverError::Failed), StatusReadVerdict::NoReply);

  StatusReadWatch recovering;
  // Ten busy answers bring the watch to its limit, so one more would give TooBusy. Getting Waiting
  // after the good read therefore proves that the count went back to its start. A cancelled read
  // has no such patience and is Lost at once.
  for (int tick = 0; tick < 10; ++tick) std::ignore = recovering.Judge(false, rtkReceiverError::Busy);
  EXPECT_EQ(recovering.Judge(true, rtkReceiverError::Ok), StatusReadVerdict::Fresh);
  EXPECT_EQ(recovering.Judge(false, rtkReceiverError::Busy), StatusReadVerdict::Waiting) << "a good read resets";
  EXPECT_EQ(recovering.Judge(false, rtkReceiverError::Cancelled), StatusReadVerdict::Lost);
}

TEST(PostProcessThresholds, EachShortfallIsNamedAndAnUnknownMemoryNeverWarns) {
  PostProcessSettings settings{
      .useThresholds = true, .memoryThreshold = 100, .hdopThreshold = 4, .satelliteThreshold = 5};
  CRtkStatusOutputData status;
  status.m_satellitesUsed = 8;
  status.m_hdop = 1.2;
  status.m_freeMemoryBytes = -1;
  EXPECT_EQ(DescribeThresholdShortfalls(status, settings), "") << "all bits set: the receiver does not say";
  // The threshold counts units of 1024 bytes, while the status gives bytes. This is 102399 bytes,
  // one short of 100 * 1024 = 102400, so it warns. The exact threshold set below does not, as only
  // less than the limit is a shortfall.
  status.m_freeMemoryBytes = 99 * 1024 + 1023;
  EXPECT_TRUE(DescribeThresholdShortfalls(status, settings).contains("memory"));
  status.m_freeMemoryBytes = 100 * 1024;
  // Satellites fall short by being too few, 4 against 5, and HDOP by being too large, 4.5 against
  // 4. Both appear in one text, and memory stays out of it because it sits exactly on its limit.
  status.m_satellitesUsed = 4;
  status.m_hdop = 4.5;
  const QString both = DescribeThresholdShortfalls(status, settings);
  EXPECT_TRUE(both.contains("satellites") && both.contains("HDOP") && !both.contains("memory")) << both.toStdString();
  settings.useThresholds = false;
  EXPECT_EQ(DescribeThresholdShortfalls(status, settings), "");
}

TEST(PostProcessThresholds, AWarningComesAtMostEveryThirtySecondsAndNeverWhileOneIsOpen) {
  ThresholdWarningPacer pacer;
  const auto start = 1'000'000ms;
  // The arguments are the time, whether a warning is open, and whether there is something to warn
  // of. More than 30 s must have passed, so exactly 30 s is refused. The open warning at 40 s
  // moves the start of the wait there: 60 s is only 20 s later, while 72 s is 32 s later. The call
  // at 71 s has nothing to warn of and does not restart the wait, or the last call would be
  // refused.
  EXPECT_TRUE(pacer.IsDue(start, false, true));
  EXPECT_FALSE(pacer.IsDue(start + 30s, false, true));
  EXPECT_FALSE(pacer.IsDue(start + 40s, true, true)) << "the warning is still open";
  EXPECT_FALSE(pacer.IsDue(start + 60s, false, true)) << "30 s from when it was last seen open";
  EXPECT_FALSE(pacer.IsDue(start + 71s, false, false)) << "nothing to warn of";
  EXPECT_TRUE(pacer.IsDue(start + 72s, false, true));
}

/// A receiver that logs for post-processing at the position a test places. Setting up its logging starts it when
/// it is off and stops it when it is on, as the program asks of it.
class LoggingReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 59;
  using TestReceiver::TestReceiver;

  // A capability that no test has set reads as 0, so each test turns on just what it needs. Some
  // values are plain flags of 1, others are amounts, such as the most epochs that a timed
  // occupation may have.
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    const std::scoped_lock lock(s_lock);
    const auto found = s_caps.find(query);
    return found == s_caps.end() ? 0 : found->second;
  }
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    // The base class runs first because it may fill the same output. The fixed position, solution
    // type, 9 satellites and HDOP are written over its values, while its result code is passed on
    // unchanged.
    const rtkReceiverError result = TestReceiver::ReturnGpsPosition(position);
    position.m_position = kHere;
    position.m_solutionType = SolutionType::Autonomous;
    position.m_satellitesUsed = 9;
    position.m_hdop = 1.1;
    return result;
  }
  rtkReceiverError ReturnPostProcessStatus(CRtkStatusOutputData& status) override {
    // The position part is filled before the lock is taken, and its own result is dropped, so that
    // s_statusAnswer alone decides whether the read succeeds. The static flag is true whatever
    // mode was configured; tests of stop-and-go put that mode into the session or the job's rover
    // instead.
    std::ignore = ReturnGpsPosition(status);
    const std::scoped_lock lock(s_lock);
    status.m_error = s_statusAnswer;
    status.m_logging = s_logging;
    status.m_loggingStatic = true;
    status.m_loggingText = s_site;
    return s_statusAnswer;
  }
  rtkReceiverError ConfigurePostProcessReceiver(CRtkInputData& input) override {
    const std::scoped_lock lock(s_lock);
    s_configured.push_back(input);
    s_logging = !s_logging;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError StartPostProcessDataCollection(CRtkInputData& input, bool /*flag*/) override {
    const std::scoped_lock lock(s_lock);
    s_started.push_back(input);
    // The site given here is what the next status read reports, and stopping puts the placeholder
    // back. The rover screen enables its Start and Stop buttons by this answer, so both methods
    // must keep s_site in step.
    s_site = input.m_siteName;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError StopPostProcessDataCollection(CRtkInputData input) override {
    const std::scoped_lock lock(s_lock);
    s_stopped.push_back(input);
    s_site = "????";
    return rtkReceiverError::Ok;
  }
  // The setup screen offers just the intervals accepted here. Any other, such as 60, cannot be
  // preselected there.
  [[nodiscard]] bool PPIntervalSupported(int interval) override {
    return interval == 5 || interval == 15 || interval == -5;
  }
  rtkReceiverError CheckValidSiteId(const QString& id) override {
    // Names of up to four characters pass. "BM512" has five and fails, and MakeValidSiteId then
    // cuts it to "BM51", which passes when it is tried again.
    return id.size() > kLongestSite ? rtkReceiverError::Failed : rtkReceiverError::Ok;
  }
  [[nodiscard]] QString MakeValidSiteId(const QString& id) override { return id.left(kLongestSite); }

  // Static members outlive a single test, so everything recorded or set by one has to be cleared
  // before the next. Logging comes back on, which makes the commands lead straight to an
  // occupation screen; a test that wants the setup screen must turn it off itself.
  static void Reset() {
    const std::scoped_lock lock(s_lock);
    s_caps.clear();
    s_configured.clear();
    s_started.clear();
    s_stopped.clear();
    s_statusAnswer = rtkReceiverError::Ok;
    s_site = "????";
    s_logging = true;
  }

  // Latitude and longitude are in radians, so a step of 0.001 in latitude is about 6.4 km on the
  // ground. The third value is the height.
  static constexpr LatLngHt kHere{0.8, 0.2, 120};
  static constexpr qsizetype kLongestSite = 4;
  // Guards the static state below. It is not recursive: a test that holds it must let go before it
  // calls anything that makes the receiver answer, and an override must not call another locking
  // override while it holds it.
  static inline std::mutex s_lock;
  static inline std::map<rtkReceiverCaps, std::uint32_t> s_caps;
  static inline std::vector<CRtkInputData> s_configured;
  static inline std::vector<CRtkInputData> s_started;
  static inline std::vector<CRtkInputData> s_stopped;
  static inline rtkReceiverError s_statusAnswer = rtkReceiverError::Ok;
  /// The site that the status reports.
  static inline QString s_site = "????";
  static inline bool s_logging = true;
};

constexpr ControlId kPostProcessBase{33379};
constexpr ControlId kPostProcessRover{33189};
constexpr DialogId kConnectionPrompt{20975};
constexpr ControlId kConnect{3583};
constexpr DialogId kSetupLayout{1971};
constexpr DialogId kStatusLayout{1941};
/// The bit of a receiver's registered capabilities that lets it log for post-processing.
constexpr int kLogsForPostProcessing = 0x04;

// Brings up a connected simulated receiver, an empty session list and a job, and offers helpers
// that run the menu commands. A test first sets the capabilities, logging state and session it
// wants, then runs a command with a script, and checks the records once the command has returned.
class PostProcessOccupation : public rtk::test::ActiveReceiverTest<LoggingReceiver> {
 protected:
  PostProcessOccupation() {
    LoggingReceiver::Reset();
    GetPostProcessSessions().clear();
    GetPostProcessOccupationDefaults() = {};
    // The registered entry gives the handle that the port is opened with, and the serial number
    // can be read only from the open port. That number becomes m_id, the key under which the
    // program finds this receiver's session, so these steps have to stay in this order.
    m_handle = AddRegisteredCapabilities("Rover", kLogsForPostProcessing);
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
    GetSettings().m_surveying.promptDesc = false;
    EXPECT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
    CRtkReceiverInfo info;
    EXPECT_EQ(rtkGetReceiverInfo(m_handle, info), rtkReceiverError::Ok);
    m_id = info.m_serialNumber;
    // Runs the program's clock 25 times as fast, so that waits for the screens' ticks are short.
    // Tests that need exact times hold the clock instead.
    Clock::SetSpeed(25);
  }
  // Puts back what other tests would inherit. The constructor does not touch the raw logging
  // interval or slow the clock down, so an interval or speed left here would carry over into
  // whatever runs next.
  ~PostProcessOccupation() override {
    Clock::SetSpeed(1);
    GetPostProcessSessions().clear();
    RawLoggingInterval::Set(RawLoggingInterval::kNoLogging);
  }

  /// Runs the command as its tile does: the receiver is connected from the prompt, and the script works the screen
  /// that the receiver's logging leads to.
  void RunFromTheMenu(ControlId command, DialogId screen, const ::test::Surveyor::Script& script) {
    // Both windows are expected before the command runs, because Run returns only after the
    // dialogs have been worked through. A script must therefore end with its screen closed, either
    // by a click that closes it or by Cancel.
    surveyor.Expect(kConnectionPrompt, [&] { surveyor.Click(kConnect); });
    surveyor.Expect(screen, script);
    CommandTable commands;
    RegisterGnssCommands(commands);
    EXPECT_TRUE(commands.Run(command));
  }
  void OccupyStatically(const ::test::Surveyor::Script& script) {
    RunFromTheMenu(kPostProcessBase, kStaticLayout, script);
  }
  void OccupyStopAndGo(const ::test::Surveyor::Script& script) {
    RunFromTheMenu(kPostProcessBase, kStopGoLayout, script);
  }
  /// The base command with the receiver not logging yet, which offers the setup of its logging.
  void SetUpLogging(const ::test::Surveyor::Script& script) {
    // The receiver starts each test logging, and in that state the command would go to an
    // occupation screen and never offer the setup.
    SetLogging(false);
    RunFromTheMenu(kPostProcessBase, kSetupLayout, script);
  }
  /// The rover command, with the receiver logging stop-and-go as the job's RTK rover.
  void OccupyAsRover(const ::test::Surveyor::Script& script) {
    RecordAsTheJobsRover();
    RunFromTheMenu(kPostProcessRover, kStopGoLayout, script);
  }
  template <class Screen>
  Screen& Shown() {
    // The cast is to a reference, so a front window of another type throws std::bad_cast instead
    // of handing back a null pointer.
    return dynamic_cast<Screen&>(surveyor.Front());
  }
  /// A started static occupation shows the receiver's logging once its screen has closed.
  void ExpectTheLoggingShown() {
    surveyor.Expect(kStatusLayout, [&] { surveyor.Cancel(); });
  }

  void RecordAsTheJobsRover() {
    CRtkReceiverInfo info;
    ASSERT_EQ(rtkGetReceiverInfo(m_handle, info), rtkReceiverError::Ok);
    // The identity is built from the registered name and the information read from the open port,
    // so that the job's rover is the very receiver that the command will connect to.
    const std::optional<GnssReceiverIdentity> identity = FindGnssReceiverIdentity("Rover", info);
    ASSERT_TRUE(identity);
    ASSERT_TRUE(job.GetCurrentSetup().GetGnssSetup().SetGnssRoverReceiver(*identity, {}));
  }
  // Puts a stop-and-go session under this receiver's id and replaces the one already there. A test
  // can call it again while a screen is open to make the session change behind that screen's back;
  // with occupying set, site "S1" is then the running one.
  void LogStopAndGo(bool occupying = false) {
    AddOrReplacePostProcessSession(
        GetPostProcessSessions(),
        {.m_receiverId = m_id, .m_isStatic = false, .m_siteName = occupying ? "S1" : "", .m_occupying = occupying});
  }
  static void SetCapValue(rtkReceiverCaps cap, std::uint32_t value) {
    const std::scoped_lock lock(LoggingReceiver::s_lock);
    LoggingReceiver::s_caps[cap] = value;
  }
  static void SetLogging(bool logging) {
    const std::scoped_lock lock(LoggingReceiver::s_lock);
    LoggingReceiver::s_logging = logging;
  }
  static std::size_t Stopped() {
    const std::scoped_lock lock(LoggingReceiver::s_lock);
    return LoggingReceiver::s_stopped.size();
  }
  void LogStatically() {
    AddOrReplacePostProcessSession(GetPostProcessSessions(), {.m_receiverId = m_id, .m_isStatic = true});
  }
  // Null when the receiver has no session, which is how a test tells that ending an occupation has
  // forgotten it.
  [[nodiscard]] const CGpsPostProcessSession* Session() const {
    return FindPostProcessSession(GetPostProcessSessions(), m_id);
  }
  static void SetCap(rtkReceiverCaps cap) {
    const std::scoped_lock lock(LoggingReceiver::s_lock);
    LoggingReceiver::s_caps[cap] = 1;
  }
  static std::size_t Started() {
    const std::scoped_lock lock(LoggingReceiver::s_lock);
    return LoggingReceiver::s_started.size();
  }

  JobBuilder job;
  ::test::Surveyor surveyor;
  QString m_id;
};

TEST_F(PostProcessOccupation, StartStoresTheNewPointTellsTheReceiverTheSiteAndNotesTheOccupation) {
  LogStatically();
  RawLoggingInterval::Set(15);
  OccupyStatically([&] {
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    // Runs one tick by hand and lets the screen settle, so that the status button has certainly
    // been filled from a status read. The 9 looked for in its text is the satellite count that
    // LoggingReceiver always reports.
    Shown<CGpsPostProcessStatic>().OnUpdateTick();
    surveyor.Settle();
    auto* status = dynamic_cast<CGpsButtonBaseClass*>(surveyor.Find(ControlId{662}));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->GetTexts().join(' ').contains("9")) << status->GetTexts().join('|').toStdString();
    surveyor.Picture("gnss_static_occupation");
    surveyor.Type(kPoint, "BM4");
    ExpectTheLoggingShown();
    surveyor.Click(kStart);
  });
  ASSERT_EQ(Started(), 1u);
  EXPECT_EQ(LoggingReceiver::s_started.front().m_siteName, "BM4");
  EXPECT_EQ(LoggingReceiver::s_started.front().m_loggingIntervalSeconds, 15);
  const CGpsPostProcessSession* session = Session();
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->m_occupying);
  EXPECT_EQ(session->m_siteName, "BM4");
  const CLocation stored = job.Point("BM4").GetGeodeticPosition();
  // The stored location has latitude in x and longitude in y. At 1e-12 radians the tolerance is
  // only some micrometres on the ground, so the point must hold the receiver's position itself and
  // not a rounded copy.
  EXPECT_NEAR(stored.x, LoggingReceiver::kHere.latitude, 1e-12);
  EXPECT_NEAR(stored.y, LoggingReceiver::kHere.longitude, 1e-12);
  EXPECT_TRUE(job.Notes().join('\n').contains("started on new point BM4")) << job.Notes().join(QChar(10)).toStdString();
  EXPECT_EQ(GetPostProcessOccupationDefaults().lastPointName, "BM4");
}

// With the description asked for, the prompt comes before the receiver is told anything: a cancelled prompt leaves the
// receiver and the session as they were, and the description confirmed is the one that the receiver logs.
TEST_F(PostProcessOccupation, TheNewPointIsAskedForBeforeTheReceiverStartsAndACancelStartsNothing) {
  constexpr DialogId kPointPrompt{2030};
  constexpr ControlId kPromptDescription{456};
  GnssPromptScreens screens;
  job.SetScreens(&screens);
  GetSettings().m_surveying.promptDesc = true;
  LogStatically();
  OccupyStatically([&] {
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    surveyor.Type(kPoint, "BM4");
    surveyor.Expect(kPointPrompt, [&] { surveyor.Cancel(); });
    surveyor.Click(kStart);
    EXPECT_EQ(Started(), 0u) << "nothing is logged for a point that was not stored";
    EXPECT_FALSE(Session()->m_occupying);
    EXPECT_TRUE(surveyor.IsOpen(kStaticLayout));

    // The cancelled prompt leaves the screen open with the typed name in place. The second attempt
    // therefore only waits for Start to be enabled again and does not type the point a second
    // time.
    ASSERT_TRUE(surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); }));
    surveyor.Expect(kPointPrompt, [&] {
      surveyor.Type(kPromptDescription, "Pillar");
      surveyor.Ok();
    });
    ExpectTheLoggingShown();
    surveyor.Click(kStart);
  });
  // The screens are a local of this test while the job belongs to the fixture and lives longer.
  // The pointer is taken back before the local goes out of scope, or the job would be left with a
  // dangling one.
  job.SetScreens(nullptr);
  ASSERT_EQ(Started(), 1u);
  EXPECT_EQ(LoggingReceiver::s_started.front().m_siteName, "BM4");
  EXPECT_EQ(LoggingReceiver::s_started.front().m_description, "Pillar");
  EXPECT_EQ(job.Point("BM4").GetDescription(), "Pillar");
  EXPECT_EQ(Session()->m_description, "Pillar");
}

TEST_F(PostProcessOccupation, AnExistingPointFarAwayIsOccupiedOnlyAfterAskingAndCancelChangesNothing) {
  LogStatically();
  // About 6 km north of the receiver.
  job.AddGeodeticPoint("FAR", {LoggingReceiver::kHere.latitude + 0.001, LoggingReceiver::kHere.longitude, 120});
  const QStringList notesBefore = job.Notes();
  // Nothing started, so the receiver's logging is not shown after the screen.
  OccupyStatically([&] {
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    surveyor.Type(kPoint, "FAR");
    surveyor.ExpectMessage("lies more than", DialogResult::Cancel);
    surveyor.Click(kStart);
    EXPECT_EQ(Started(), 0u);
    EXPECT_TRUE(surveyor.IsOpen(kStaticLayout));
    // A refused start keeps the screen open, so the script has to close it itself or the command
    // would not return.
    surveyor.Cancel();
  });
  EXPECT_FALSE(Session()->m_occupying);
  EXPECT_EQ(job.Notes(), notesBefore);
}

// An existing point takes the description given for its occupation, as the receiver logs it, before the receiver
// is told anything.
TEST_F(PostProcessOccupation, AnExistingPointNearbyTakesTheOccupationsDescription) {
  constexpr ControlId kDescription{456};
  LogStatically();
  // The point lies exactly where the receiver says it is, so no question about the distance comes
  // up and the script expects none. The height matches as well.
  job.AddGeodeticPoint("BM4", {LoggingReceiver::kHere.latitude, LoggingReceiver::kHere.longitude, 120});
  ASSERT_EQ(job.Point("BM4").GetDescription(), "");
  OccupyStatically([&] {
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    surveyor.Type(kPoint, "BM4");
    surveyor.Type(kDescription, "Pillar");
    ExpectTheLoggingShown();
    surveyor.Click(kStart);
  });
  ASSERT_EQ(Started(), 1u);
  EXPECT_EQ(LoggingReceiver::s_started.front().m_description, "Pillar");
  EXPECT_EQ(job.Point("BM4").GetDescription(), "Pillar") << "the job holds what the receiver logs";
  EXPECT_TRUE(job.Notes().join('\n').contains("BM4"));
}

/// Codes in place of descriptions, the receiver logging statically, and the job's BM4 where it stands, coded FENCE.
class ExistingCodedPoint : public PostProcessOccupation {
 protected:
  static constexpr ControlId kDescription{456};

  // The base constructor has already emptied the sessions, so the static session added here
  // survives. The point has to be added before its feature record, because the record is stored
  // under the metadata id that the point then has.
  ExistingCodedPoint() {
    GetSettings().m_features.useKdlInsteadOfDesc = true;
    LogStatically();
    job.AddGeodeticPoint("BM4", {LoggingReceiver::kHere.latitude, LoggingReceiver::kHere.longitude, 120});
    EXPECT_TRUE(job.FeatureRecords().StoreFeatureRecords(job.Point("BM4").GetMetaDataId(),
                                                         {{.definedName = "FENCE", .userCode = "FENCE"}}));
  }
  /// The surveyor occupies BM4 under the code TREE.
  void OccupyUnderANewCode(const std::function<void()>& onStart) {
    OccupyStatically([&] {
      surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
      surveyor.Type(kPoint, "BM4");
      surveyor.Type(kDescription, "TREE");
      // The caller decides what follows. It gets control with the name and code typed but Start
      // not yet pressed, which is the moment to queue the windows that the press will open.
      onStart();
    });
  }
  /// The one code that BM4 has in the job's feature records; empty when it has none or several.
  QString CodeOfBm4() {
    CUserCodeAndLineworkCommandStringsPair codes;
    // Wanting exactly one code is what tells replacing from adding: if TREE were merely put beside
    // FENCE, there would be two codes, the result would be empty and the comparison with "TREE"
    // would fail.
    if (!job.FeatureRecords().GetPointFeatureCodes("BM4", codes) || codes.size() != 1) return {};
    return codes.front().code;
  }
};

// A code given for an existing point takes the place of the codes it had, in the job's feature records and linework.
TEST_F(ExistingCodedPoint, OccupiedUnderANewCodeItHasItsCodesReplaced) {
  OccupyUnderANewCode([&] {
    ExpectTheLoggingShown();
    surveyor.Click(kStart);
  });
  ASSERT_EQ(Started(), 1u);
  EXPECT_EQ(CodeOfBm4(), "TREE") << "the old code FENCE is no longer the point's";
  EXPECT_EQ(job.Point("BM4").GetDescription(), "TREE");
}

// A new code on a point of the job is asked for before anything changes: a cancelled prompt leaves the point's codes
// and the receiver as they were.
TEST_F(ExistingCodedPoint, ItsNewCodeIsAskedForFirstAndACancelChangesNothing) {
  constexpr DialogId kPointPrompt{2030};
  GnssPromptScreens screens;
  job.SetScreens(&screens);
  GetSettings().m_surveying.promptDesc = true;
  OccupyUnderANewCode([&] {
    surveyor.Expect(kPointPrompt, [&] { surveyor.Cancel(); });
    surveyor.Click(kStart);
    surveyor.Cancel();
  });
  job.SetScreens(nullptr);
  EXPECT_EQ(Started(), 0u);
  EXPECT_EQ(CodeOfBm4(), "FENCE");
  EXPECT_EQ(job.Point("BM4").GetDescription(), "");
}

TEST_F(PostProcessOccupation, ANameTheReceiverRefusesIsCorrectedAndStartsOnlyWhenPressedAgain) {
  LogStatically();
  OccupyStatically([&] {
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    surveyor.Type(kPoint, "BM512");
    surveyor.ExpectMessage(TextId{3401});
    surveyor.Click(kStart);
    // The shortened name is written back into the field but not acted on, so the surveyor sees
    // which name will be used. Only the second press, with "BM51" accepted, reaches the receiver.
    EXPECT_EQ(surveyor.Text(kPoint), "BM51");
    EXPECT_EQ(Started(), 0u);
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    ExpectTheLoggingShown();
    surveyor.Click(kStart);
  });
  EXPECT_EQ(Session()->m_siteName, "BM51");
}

TEST_F(PostProcessOccupation, AReceiverThatLogsSitesItselfGetsTheAntennaButNoStartOfDataCollection) {
  SetCap(rtkReceiverCaps::PostProcessing);
  LogStatically();
  OccupyStatically([&] {
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    // No name is typed, so the occupation takes the one that the screen already offers. With this
    // capability Start changes the session and sets the antenna, which is read back below through
    // the open port, but skips StartPostProcessDataCollection.
    ExpectTheLoggingShown();
    surveyor.Click(kStart);
  });
  EXPECT_EQ(Started(), 0u);
  ASSERT_TRUE(Session());
  EXPECT_TRUE(Session()->m_occupying);
  CAntenna antenna;
  ASSERT_EQ(rtkGetReceiverAntenna(m_handle, antenna), rtkReceiverError::Ok);
  EXPECT_TRUE(antenna.IsSet());
  EXPECT_TRUE(antenna == Session()->m_antenna) << "the occupation's antenna";
}

TEST_F(PostProcessOccupation, AReceiverBusyForTenTicksEndsTheScreenOnTheEleventh) {
  LogStatically();
  OccupyStatically([&] {
    auto& occupation = Shown<CGpsPostProcessStatic>();
    // Stops the screen's own timer so that only the ticks made by hand are counted. A timed tick
    // slipping in would bring the eleventh busy answer early.
    occupation.StopUpdates();
    {
      // The inner block ends the lock before the ticks begin. Each tick reads the status, which
      // takes the same mutex, so holding it any longer would deadlock.
      const std::scoped_lock lock(LoggingReceiver::s_lock);
      LoggingReceiver::s_statusAnswer = rtkReceiverError::Busy;
    }
    for (int tick = 0; tick < 10; ++tick) occupation.OnUpdateTick();
    EXPECT_TRUE(surveyor.IsOpen(kStaticLayout));
    surveyor.ExpectMessage(TextId{1146});
    occupation.OnUpdateTick();
  });
  EXPECT_FALSE(rtkPortIsOpen(m_handle));
}

TEST_F(PostProcessOccupation, EndStopsTheOccupationAndTheLoggingAndForgetsTheSession) {
  // The session already has an occupation under way, so the screen opens with that point's name
  // and with End as the button to use.
  AddOrReplacePostProcessSession(GetPostProcessSessions(), {.m_receiverId = m_id,
                                                            .m_isStatic = true,
                                                            .m_siteName = "BM4",
                                                            .m_description = "brass cap",
                                                            .m_occupying = true});
  OccupyStatically([&] {
    EXPECT_EQ(surveyor.Text(kPoint), "BM4") << "the running occupation is shown";
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kEnd); });
    surveyor.Click(kEnd);
  });
  ASSERT_EQ(LoggingReceiver::s_stopped.size(), 1u);
  EXPECT_EQ(LoggingReceiver::s_stopped.front().m_siteName, "BM4");
  // Configuring switches the simulated logging over. It was on, so exactly one call turns it off;
  // a second one would start it again.
  ASSERT_EQ(LoggingReceiver::s_configured.size(), 1u) << "the logging is stopped too";
  EXPECT_FALSE(LoggingReceiver::s_logging);
  EXPECT_EQ(Session(), nullptr);
}

TEST_F(PostProcessOccupation, TheSetupOffersTheReceiversIntervalsAndStartsStaticLoggingWithItsOccupation) {
  RawLoggingInterval::Set(60);
  SetUpLogging([&] {
    const auto& setup = Shown<CGpsPostProcessBaseSetup>();
    // The list is what remains of the candidate intervals after PPIntervalSupported has been
    // asked. The negative entry stands for a rate, hence its text in epochs per second. The stored
    // 60 s is not supported, so the selection falls back to the first entry.
    EXPECT_EQ(setup.GetIntervals(), (std::vector<int>{5, 15, -5}));
    EXPECT_EQ(setup.GetSelected(), 0) << "60 s is not among them";
    EXPECT_EQ(surveyor.Entries(kIntervals), (QStringList{"Every 5 s", "Every 15 s", "5 epochs per second"}));
    EXPECT_TRUE(surveyor.IsVisible(kStaticButton));
    EXPECT_TRUE(surveyor.IsEnabled(kStopGoButton)) << "the receiver supports stop-and-go";
    surveyor.Picture("gnss_post_process_setup");
    // Index 1 is the 15 s entry. The same value must turn up in two places afterwards: in the
    // stored raw logging interval and in the input sent to the receiver.
    surveyor.Choose(kIntervals, 1);
    surveyor.ExpectMessage(TextId{2729});
    surveyor.Expect(kStaticLayout, [&] { surveyor.Cancel(); });
    surveyor.ExpectMessage(TextId{2429});
    surveyor.Click(kStaticButton);
  });
  EXPECT_EQ(RawLoggingInterval::Get(), 15);
  ASSERT_EQ(LoggingReceiver::s_configured.size(), 1u);
  EXPECT_EQ(LoggingReceiver::s_configured.front().m_collectionMode, CollectionMode::Static);
  EXPECT_EQ(LoggingReceiver::s_configured.front().m_loggingIntervalSeconds, 15);
  ASSERT_TRUE(Session());
  EXPECT_TRUE(Session()->m_isStatic);
}

TEST_F(PostProcessOccupation, AReceiverThatSetsUpItsLoggingAtTheOccupationIsConfiguredByTheOccupation) {
  SetCap(rtkReceiverCaps::ConfiguresLoggingAtOccupation);
  RawLoggingInterval::Set(5);
  SetUpLogging([&] {
    surveyor.ExpectMessage(TextId{4035});
    // The occupation screen opens from within the setup, so its script is nested. The first check
    // runs before Start is pressed; the single configuration counted at the end therefore comes
    // from that press, which is also why it carries the site name B1.
    surveyor.Expect(kStaticLayout, [&] {
      EXPECT_TRUE(LoggingReceiver::s_configured.empty()) << "the setup configures nothing itself";
      surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
      surveyor.Type(kPoint, "B1");
      surveyor.Click(kStart);
    });
    ExpectTheLoggingShown();
    surveyor.Click(kStaticButton);
  });
  ASSERT_EQ(LoggingReceiver::s_configured.size(), 1u);
  EXPECT_EQ(LoggingReceiver::s_configured.front().m_siteName, "B1");
  EXPECT_EQ(Started(), 0u);
  ASSERT_TRUE(Session());
  EXPECT_TRUE(Session()->m_occupying);
}

TEST_F(PostProcessOccupation, StopAndGoRunsOneOccupationAfterAnotherUntilStopped) {
  LogStopAndGo();
  RawLoggingInterval::Set(5);
  // Manual means that an occupation has no set length. The minutes field is disabled, and the
  // receiver gets 0.0 minutes, which leaves the end to the Stop button.
  SetStopGoOccupationDefaults({.manual = true});
  OccupyStopAndGo([&] {
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    EXPECT_FALSE(surveyor.IsEnabled(kStop));
    EXPECT_FALSE(surveyor.IsEnabled(kMinutes)) << "until stopped: no length";
    surveyor.Picture("gnss_stop_go_occupation");
    surveyor.Type(kPoint, "P1");
    surveyor.Click(kStart);
    ASSERT_EQ(Started(), 1u);
    EXPECT_TRUE(Session()->m_occupying);
    // Brings the buttons up to date after the start without waiting for the timer.
    Shown<CGpsPostProcessStopGo>().OnUpdateTick();
    EXPECT_TRUE(surveyor.IsEnabled(kStop));
    EXPECT_FALSE(surveyor.IsEnabled(kStart)) << "this receiver takes no second start";
    EXPECT_FALSE(surveyor.IsEnabled(kManual));
    surveyor.Click(kStop);
    // Stopping moves the name on to the next one, P1 to P2, so the second Start needs no typing.
    EXPECT_EQ(surveyor.Text(kPoint), "P2");
    EXPECT_FALSE(Session()->m_occupying);
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    surveyor.Click(kStart);
    surveyor.Cancel();
  });
  ASSERT_EQ(Started(), 2u);
  const CRtkInputData& first = LoggingReceiver::s_started.front();
  EXPECT_EQ(first.m_siteName, "P1");
  EXPECT_EQ(first.m_collectionMode, CollectionMode::Kinematic);
  EXPECT_EQ(first.m_occupationMinutes, 0.0);
  EXPECT_EQ(LoggingReceiver::s_started.back().m_siteName, "P2");
  EXPECT_EQ(Stopped(), 1u);
  EXPECT_TRUE(Session()->m_occupying) << "closing leaves the second occupation running";
  EXPECT_EQ(Session()->m_siteName, "P2");
  const QString notes = job.Notes().join('\n');
  EXPECT_TRUE(notes.contains("started on new point P1") && notes.contains("stopped")) << notes.toStdString();
  EXPECT_TRUE(job.Point("P1").HasGeodeticPosition());
}

TEST_F(PostProcessOccupation, AStopAndGoStartWhileTheSessionOccupiesAPointIsRefused) {
  LogStopAndGo();
  OccupyStopAndGo([&] {
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    // Without ticks, Start stays enabled as the last one left it, even after the session has
    // changed. The refusal must then come from a check of the session made at the press, not from
    // a disabled button.
    Shown<CGpsPostProcessStopGo>().StopUpdates();
    // Another screen started an occupation on this receiver since the last tick.
    LogStopAndGo(true);
    surveyor.ExpectMessage(TextId{1626});
    surveyor.Click(kStart);
    surveyor.Cancel();
  });
  EXPECT_EQ(Started(), 0u);
  EXPECT_EQ(Session()->m_siteName, "S1");
  EXPECT_TRUE(job.Notes().filter("Stop-and-go").isEmpty());
}

TEST_F(PostProcessOccupation, ATimedStopAndGoOccupationEndsByItselfOnceItsTimeHasRunOut) {
  LogStopAndGo();
  RawLoggingInterval::Set(5);
  // One minute at 5 s is 12 epochs, well within the 100 allowed, so the occupation really is
  // timed.
  SetCapValue(rtkReceiverCaps::MostTimedEpochs, 100);
  SetStopGoOccupationDefaults({.manual = false, .minutes = 1, .seconds = 0});
  OccupyStopAndGo([&] {
    auto& occupation = Shown<CGpsPostProcessStopGo>();
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    EXPECT_TRUE(surveyor.IsEnabled(kMinutes));
    surveyor.Type(kPoint, "T1");
    // Holding the clock before the press fixes the start time, so the advances below are exact. At
    // 60 s the time is used up but not exceeded and the occupation goes on; at 61 s the next tick
    // stops it and moves the name on to T2.
    Clock::Hold();
    surveyor.Click(kStart);
    ASSERT_TRUE(occupation.IsTimedOccupationActive());
    occupation.StopUpdates();
    Clock::Advance(60s);
    occupation.OnUpdateTick();
    EXPECT_EQ(Stopped(), 0u) << "exactly at the end it runs one more tick";
    Clock::Advance(1s);
    occupation.OnUpdateTick();
    EXPECT_EQ(Stopped(), 1u);
    EXPECT_EQ(surveyor.Text(kPoint), "T2");
    Clock::SetSpeed(25);
    surveyor.Cancel();
  });
  ASSERT_EQ(Started(), 1u);
  EXPECT_DOUBLE_EQ(LoggingReceiver::s_started.front().m_occupationMinutes, 1.0);
  EXPECT_FALSE(Session()->m_occupying);
}

TEST_F(PostProcessOccupation, ATimedOccupationTooLongOrOfNoLengthRunsUntilStopped) {
  struct Case {
    int minutes;
    TextId why;
  };
  RawLoggingInterval::Set(5);
  // Ten minutes at 5 s is 120 epochs, more than the 100 allowed; zero minutes gives no epochs at
  // all. Each has its own message, but both fall back to an occupation without a length.
  for (const Case& c : {Case{10, TextId{1805}}, Case{0, TextId{5954}}}) {
    // Each round needs its own count of starts. The reset also wipes the capabilities, so the
    // epoch limit has to be set after it, and the session is replaced because the round before
    // left it occupying.
    LoggingReceiver::Reset();
    SetCapValue(rtkReceiverCaps::MostTimedEpochs, 100);
    LogStopAndGo();
    // The fallback of the round before has stored the manual choice, so the defaults must be set
    // anew or the second case would not be timed at all.
    SetStopGoOccupationDefaults({.manual = false, .minutes = c.minutes, .seconds = 0});
    OccupyStopAndGo([&] {
      surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
      surveyor.ExpectMessage(c.why);
      surveyor.Click(kStart);
      EXPECT_TRUE(surveyor.IsChecked(kManual));
      EXPECT_FALSE(Shown<CGpsPostProcessStopGo>().IsTimedOccupationActive());
      surveyor.Cancel();
    });
    ASSERT_EQ(Started(), 1u) << c.minutes;
    EXPECT_EQ(LoggingReceiver::s_started.front().m_occupationMinutes, 0.0);
  }
  EXPECT_TRUE(GetStopGoOccupationDefaults().manual)
      << "the box that the fallback checked is kept for the next occupation";
}

TEST_F(PostProcessOccupation, CancelDuringATimedOccupationAsksOnTheNextTick) {
  LogStopAndGo();
  RawLoggingInterval::Set(5);
  SetCapValue(rtkReceiverCaps::MostTimedEpochs, 1000);
  SetStopGoOccupationDefaults({.manual = false, .minutes = 5, .seconds = 0});
  OccupyStopAndGo([&] {
    auto& occupation = Shown<CGpsPostProcessStopGo>();
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    surveyor.Click(kStart);
    // Cancel only notes the wish to close; the question comes with the next tick. Updates are
    // stopped before and again after each Cancel, so that the screen can be seen still open and
    // the question appears only on the tick made by hand.
    occupation.StopUpdates();
    surveyor.Cancel();
    occupation.StopUpdates();
    EXPECT_TRUE(surveyor.IsOpen(kStopGoLayout));
    surveyor.ExpectMessage(TextId{7521}, DialogResult::Cancel);
    occupation.OnUpdateTick();
    EXPECT_TRUE(surveyor.IsOpen(kStopGoLayout)) << "Cancel keeps the screen";
    surveyor.Cancel();
    occupation.StopUpdates();
    surveyor.ExpectMessage(TextId{7521});
    occupation.OnUpdateTick();
  });
  EXPECT_EQ(Stopped(), 0u) << "the occupation ends in the receiver";
  EXPECT_TRUE(Session()->m_occupying);
}

TEST_F(PostProcessOccupation, TheSetupStartsStopAndGoLoggingAndItsOccupationScreen) {
  RawLoggingInterval::Set(5);
  SetUpLogging([&] {
    // Logging was turned off beforehand, so the one configuration starts it, this time as
    // kinematic. Cancelling the occupation screen that follows leaves the session in place.
    surveyor.ExpectMessage(TextId{2428});
    surveyor.Expect(kStopGoLayout, [&] { surveyor.Cancel(); });
    surveyor.Click(kStopGoButton);
  });
  ASSERT_EQ(LoggingReceiver::s_configured.size(), 1u);
  EXPECT_EQ(LoggingReceiver::s_configured.front().m_collectionMode, CollectionMode::Kinematic);
  ASSERT_TRUE(Session());
  EXPECT_FALSE(Session()->m_isStatic);
}

TEST_F(PostProcessOccupation, TheRoverGoesByTheSiteItsReceiverReportsAndNotesEachOccupation) {
  RawLoggingInterval::Set(5);
  SetStopGoOccupationDefaults({.manual = true});
  // Notes that the job already holds are counted first, so that only those of this run are
  // compared below.
  const qsizetype notesBefore = job.Notes().size();
  job.m_lastPointName = "R7";
  OccupyAsRover([&] {
    EXPECT_EQ(surveyor.Text(kPoint), "R7") << "the first occupation of the run takes the job's next point name";
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    EXPECT_FALSE(surveyor.IsEnabled(kStop));
    surveyor.Type(kPoint, "R1");
    surveyor.Click(kStart);
    // The rover's own ticks are left running here. Once Start has set the site, a status read
    // reports it and Stop becomes enabled; stopping puts the placeholder back and Start returns.
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStop); });
    EXPECT_FALSE(surveyor.IsEnabled(kStart)) << "the receiver reports the site running";
    surveyor.Click(kStop);
    EXPECT_EQ(surveyor.Text(kPoint), "R1") << "the rover stays on its name";
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    surveyor.Click(kStart);
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStop); });
    auto& occupation = Shown<CGpsPostProcessRover>();
    // Keeps ticks out while Cancel asks its question. No leaves everything running, with the one
    // earlier stop still the only one; Yes stops the occupation with another stop kind than the
    // Stop button sends.
    occupation.StopUpdates();
    surveyor.ExpectMessage(TextId{1803}, DialogResult::No);
    surveyor.Cancel();
    EXPECT_EQ(Stopped(), 1u) << "No keeps the screen and the occupation";
    occupation.StopUpdates();
    surveyor.ExpectMessage(TextId{1803}, DialogResult::Yes);
    surveyor.Cancel();
  });
  ASSERT_EQ(Started(), 2u);
  EXPECT_EQ(LoggingReceiver::s_started.front().m_collectionMode, CollectionMode::Kinematic);
  ASSERT_EQ(Stopped(), 2u);
  EXPECT_EQ(LoggingReceiver::s_stopped.front().m_stopKind, 0);
  EXPECT_EQ(LoggingReceiver::s_stopped.back().m_stopKind, 3) << "Cancel abandons the occupation";
  const QStringList notes = job.Notes().mid(notesBefore);
  // Two starts and one stop make three notes. The occupation abandoned through Cancel adds none of
  // its own.
  ASSERT_EQ(notes.size(), 3) << notes.join('|').toStdString();
  EXPECT_TRUE(notes[0].contains("new point R1"));
  EXPECT_TRUE(notes[1].contains("stopped"));
  EXPECT_TRUE(notes[2].contains("on point R1")) << "the second occupation is of the stored point";
  // The session is the one that the command found the receiver logging; the rover's occupations are not kept in it.
  ASSERT_TRUE(Session());
  EXPECT_FALSE(Session()->m_isStatic);
  EXPECT_FALSE(Session()->m_occupying);
  EXPECT_TRUE(Session()->m_siteName.isEmpty());
}

TEST_F(PostProcessOccupation, ARoverWhoseReceiverStopsLoggingOffersNothing) {
  OccupyAsRover([&] {
    auto& occupation = Shown<CGpsPostProcessRover>();
    // Start must have been enabled first, or the checks below could pass just because no status
    // had been read yet. Updates are then stopped, so the change shows on exactly one tick.
    surveyor.WaitUntil([&] { return surveyor.IsEnabled(kStart); });
    occupation.StopUpdates();
    SetLogging(false);
    occupation.OnUpdateTick();
    EXPECT_FALSE(surveyor.IsEnabled(kStart));
    EXPECT_FALSE(surveyor.IsEnabled(kStop));
    EXPECT_FALSE(surveyor.IsEnabled(kManual));
    surveyor.Cancel();
  });
  EXPECT_EQ(Started(), 0u);
}

}  // namespace
}  // namespace corvane
