#include "corvane/frame/command_table.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/survey/remembered_gnss_values.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/gnss_setup.h"
#include "placed_receiver.h"

namespace corvane {
namespace {

constexpr ControlId kFeatureCollection{32847};
constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kOccupation{1932};
constexpr DialogId kWaiting{15036};
constexpr DialogId kCriteriaPrompt{21318};
constexpr ControlId kMethod{531};
constexpr ControlId kDescription{456};
constexpr ControlId kParameter{520};
constexpr ControlId kStart{705};
constexpr ControlId kAccept{807};
constexpr ControlId kAcceptPosition{3850};
constexpr ControlId kDecline{3849};
constexpr ControlId kEndMeasuring{3851};

constexpr LatLngHt kBase{0.5, 0.2501, 90};

/// Feature collection, run from its command, against a base in the job: the rover has only a float solution, which
/// the criteria refuse, so the logging waits and asks what to do.
class OccupationCriteria : public PlacedReceiverTest {
 protected:
  OccupationCriteria() {
    RegisterGnssCommands(commands);
    rover->m_solution = SolutionType::Float;
    RecordRoverAndBase(kBase);
    job.m_lastPointName = "k1";
    RememberFeatureCollection({});
  }

  /// The logging waits for the criteria; the surveyor gives up waiting and the prompt's script answers.
  void StopWaiting(const ::test::Surveyor::Script& prompt) {
    bool asked = false;
    surveyor.Expect(kCriteriaPrompt, [&] {
      asked = true;
      prompt();
    });
    // The waiting dialog is modeless and looks for its Cancel between reads, so a tap may come before it listens.
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] {
      if (!asked && surveyor.IsOpen(kWaiting)) surveyor.Cancel();
      return asked;
    }));
  }

  /// Logs kerbs every ten minutes from feature collection; `occupation` goes on once the logging has started.
  void LogKerbs(const ::test::Surveyor::Script& occupation) {
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type(kDescription, "Kerb");
      surveyor.Choose(kMethod, "Time interval");
      surveyor.Type(kParameter, "600");
      surveyor.Expect(kOccupation, [&] {
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
        surveyor.Click(kAccept);
        occupation();
      });
      surveyor.Click(kStart);
      surveyor.Cancel();
    });
    commands.Run(kFeatureCollection);
  }

  CommandTable commands;
};

TEST_F(OccupationCriteria, TheCriteriaPromptOfALoggingGoesOnMeasuringOrEndsIt) {
  LogKerbs([&] {
    StopWaiting([&] {
      EXPECT_TRUE(surveyor.IsVisible(kEndMeasuring)) << "a logging can be ended from the prompt";
      surveyor.Click(kDecline);
    });
    // Declined, the logging waits again for a position that meets the criteria.
    StopWaiting([&] {
      EXPECT_TRUE(surveyor.IsVisible(kAcceptPosition));
      surveyor.Click(kEndMeasuring);
    });
    // The answer closes the occupation: the surveyor would fail a script that leaves it open.
  });
  EXPECT_FALSE(GetGnssOccupationState().logging);
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("k1")) << "nothing was accepted";
}

// A receiver that gives no PDOP or no precision with its fixed solution, as one of plain NMEA without GSA or GST, is
// judged by its solution: each position is stored without a question, where every one of them asked.
TEST_F(OccupationCriteria, AFixWithoutPrecisionOrPdopIsStoredWithoutAQuestion) {
  for (const bool withoutPdop : {true, false}) {
    SCOPED_TRACE(withoutPdop ? "no PDOP" : "no horizontal precision");
    const QString name = withoutPdop ? "k1" : "m1";
    // Each run starts a numbering of its own, not after the point that the run before logged.
    job.m_lastPointName = name;
    GetJobDocument()->NextNames().lastGnssPoint.clear();
    rover->m_solution = SolutionType::Fixed;
    rover->m_pdop = withoutPdop ? -1 : 1.5;
    rover->m_horizontalPrecision = withoutPdop ? 0.01 : -1;
    LogKerbs([&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return job.GetPointDatabase().FindPointByName(name); }));
      surveyor.Cancel();
    });
    EXPECT_TRUE(job.GetPointDatabase().FindPointByName(name));
  }
}

TEST_F(OccupationCriteria, APositionAcceptedAfterTheWaitIsStoredAtOnce) {
  LogKerbs([&] {
    StopWaiting([&] { surveyor.Click(kAcceptPosition); });
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return job.GetPointDatabase().FindPointByName("k1"); }))
        << "stored while the occupation goes on";
    surveyor.Cancel();
  });
  const CPointRecord* stored = job.GetPointDatabase().FindPointByName("k1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->GetDescription(), "Kerb");
}

}  // namespace
}  // namespace corvane
