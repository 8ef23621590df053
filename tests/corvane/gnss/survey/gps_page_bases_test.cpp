/*
 * Checks how two page base classes treat the receiver and the occupation state without running a
 * dialog. The status page is observed through a subclass that replaces its update hooks with
 * counters. The measuring page keeps its inherited behaviour and is taken through one start and
 * stop of data collection.
 */
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/survey/gps_measurement_wizard_base.h"
#include "corvane/gnss/ui/survey/gps_status_page.h"
#include "gnss_survey_fixture.h"

namespace corvane {
namespace {

constexpr DialogId kAnyLayout{1932};
constexpr TextId kNoPositions{2290};

/// A status page that only counts its updates.
class CountingStatusPage : public CGpsStatusPage {
 public:
  CountingStatusPage() : CGpsStatusPage(kAnyLayout) {}
  void StartUpdates() override { ++m_starts; }
  void StopUpdates() override { ++m_stops; }

  int m_starts = 0;
  int m_stops = 0;
};

class MeasuringPage : public CGpsMeasurementWizardBaseClass {
 public:
  MeasuringPage() : CGpsMeasurementWizardBaseClass(kAnyLayout) {}
};

using PageBases = GnssSurvey;

TEST_F(PageBases, AStatusPageOutsideADialogGivesUpTheReceiverAndEndsNothing) {
  CountingStatusPage page;
  page.Pause(true);
  page.Pause(false);
  EXPECT_EQ(page.m_starts, 1);
  surveyor.ExpectMessage(kNoPositions);
  page.CloseOnReceiverError(true, kNoPositions);
  // Pausing stops the updates once and the receiver error stops them again, which makes two; only
  // resuming starts them.
  EXPECT_EQ(page.m_stops, 2);
  EXPECT_FALSE(rtkPortIsOpen(receiver));
}

TEST_F(PageBases, AWizardPageOccupiesWhateverItCollects) {
  MeasuringPage page;
  CRtkInputData input;
  input.m_siteName = "S1";
  input.m_sessionKind = 2;  // no occupation for the screens, but a page occupies all the same
  ASSERT_EQ(page.StartDataCollection(input), rtkReceiverError::Ok);
  EXPECT_TRUE(page.GetMonitor().IsOccupying());
  // The name is already reserved while the occupation runs, before any point has been stored under
  // it.
  EXPECT_TRUE(job.IsReservedPointName("S1"));
  CRtkRawOutputData raw;
  CRtkPositionOutputData position;
  ASSERT_EQ(page.StopDataCollection(raw, position), rtkReceiverError::Ok);
  EXPECT_FALSE(page.GetMonitor().IsOccupying());
  EXPECT_FALSE(GetGnssOccupationState().occupying);
}

}  // namespace
}  // namespace corvane
