/*
 * Plays a surveyor working through the settings pages and checks what ends up in the settings. A
 * script passed to OpenSettingsOn or OpenDeviceSettings types, ticks and presses OK while the
 * screen is open; stored values are mostly checked once that call has returned. The tests share
 * the object behind GetSettings(), so the operating mode and starting criteria are set before a
 * screen opens. One test follows a criterion further, into the receiver library.
 */
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/easy_tab.h"
#include "rtk/rtk.h"
#include "settings_screen.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace settings_pages;
using namespace test_settings;

constexpr ControlId kKinds{3851};
constexpr ControlId kUseHrms{3854};
constexpr ControlId kHrms{3838};
constexpr ControlId kUseMinSv{3857};
constexpr ControlId kMinSv{3865};
constexpr ControlId kUseDuration{3853};
constexpr ControlId kDuration{3842};
constexpr ControlId kAutoAccept{3858};
constexpr int kDataTab = 0;
constexpr int kTopoTab = 1;
constexpr int kCheckTab = 2;

class GnssCriteriaPages : public testing::Test {
 protected:
  // The mode has to be set before a test opens a screen, because the set of pages depends on it.
  GnssCriteriaPages() {
    job.GetCurrentSetup().Initialise();
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  }

  // Works only while the criteria page is open. The cast is to a reference, so a control of
  // another type throws std::bad_cast instead of yielding null.
  void ShowKind(int tab) {
    dynamic_cast<CEasyTab&>(*surveyor.Find(kKinds)).SetActivePage(tab);
    ::test::Surveyor::Settle();
  }

  ::test::Surveyor surveyor;
  JobBuilder job;
};

TEST_F(GnssCriteriaPages, AnUntickedCriterionIsNeitherCheckedNorStored) {
  GnssCriteriaSettings& criteria = GetSettings().m_gnssCriteria;
  // These three start ticked so that clearing them in the script is a real change.
  criteria.data.useMinSv = true;
  criteria.check.useDuration = true;
  criteria.check.autoAccept = true;
  OpenSettingsOn(surveyor, "GNSS criteria", [&] {
    ShowKind(kDataTab);
    surveyor.Check(kUseHrms, false);
    EXPECT_FALSE(surveyor.IsEnabled(kHrms));
    // 120 is refused while the minimum is ticked, and the message naming 99 must be expected
    // before OK raises it. The refused OK leaves the page open. Once the criterion is unticked,
    // the same 120 no longer stops the final OK.
    surveyor.Type(kMinSv, "120");
    surveyor.ExpectMessage("99");
    surveyor.Ok();
    surveyor.Check(kUseMinSv, false);
    surveyor.Picture("settings-gnss-criteria");

    // Without an occupation time nothing is accepted by itself.
    ShowKind(kCheckTab);
    EXPECT_TRUE(surveyor.IsChecked(kAutoAccept));
    surveyor.Check(kUseDuration, false);
    EXPECT_FALSE(surveyor.IsChecked(kAutoAccept));
    EXPECT_FALSE(surveyor.IsEnabled(kAutoAccept));

    // Topographic points are never timed.
    ShowKind(kTopoTab);
    EXPECT_FALSE(surveyor.IsVisible(kDuration));
    surveyor.Ok();
  });
  EXPECT_FALSE(criteria.data.useHrms);
  // Comparing with a default-constructed GnssCriteria shows that the 120 left in the field was
  // dropped rather than stored with its tick off.
  EXPECT_EQ(criteria.data.hrms, GnssCriteria{}.hrms);
  EXPECT_FALSE(criteria.data.useMinSv);
  EXPECT_EQ(criteria.data.minSv, GnssCriteria{}.minSv);
  EXPECT_FALSE(criteria.check.useDuration);
  EXPECT_FALSE(criteria.check.autoAccept);
  EXPECT_EQ(criteria.topo.duration, 0);
}

// Tries each limit from both sides: 3 satellites are refused and 4 accepted, an HDOP of 12.5 is
// refused and 12 accepted. A refused OK keeps the page open, so the next value is typed into the
// same screen.
TEST_F(GnssCriteriaPages, PostProcessingThresholdsHaveTheirRanges) {
  constexpr ControlId kSatellites{939};
  constexpr ControlId kHdop{940};
  OpenSettingsOn(surveyor, "Post-processing", [&] {
    surveyor.Type(kSatellites, "3");
    surveyor.ExpectMessage("99");
    surveyor.Ok();
    surveyor.Type(kSatellites, "4");
    surveyor.Type(kHdop, "12.5");
    surveyor.ExpectMessage("12");
    surveyor.Ok();
    surveyor.Type(kHdop, "12");
    surveyor.Ok();
  });
  EXPECT_EQ(GetSettings().m_postProcess.satelliteThreshold, 4);
  EXPECT_EQ(GetSettings().m_postProcess.hdopThreshold, 12.0);
}

// In GNSS mode stakeout brings the GPS mode page along; in conventional mode the mask comes back
// unchanged.
TEST_F(GnssCriteriaPages, ScreensGetThePagesThatGoWithThoseTheyAskFor) {
  EXPECT_EQ(WidenPageMask(kStakeout), kStakeout | kGpsMode);
  EXPECT_EQ(WidenPageMask(kGnssReceivers), kGnssReceivers | kPostProcessing);
  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  EXPECT_EQ(WidenPageMask(kStakeout), kStakeout);
  EXPECT_EQ(WidenPageMask(kGpsMode), kGpsMode);

  // The receivers of the device settings come with their post-processing.
  GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  OpenDeviceSettings(surveyor, [&] {
    EXPECT_EQ(surveyor.Entries(kPageTabs), QStringList({"Receivers", "Networks", "Post-processing"}));
    surveyor.Cancel();
  });
}

using EpochCounting = rtk::test::ReceiverLibraryTest;

TEST_F(EpochCounting, TheReceiverCountsTheEpochsThatTheMeasuredKindAccepts) {
  // This fixture comes from the receiver library, so the job and mode that GnssCriteriaPages would
  // prepare are set up here.
  JobBuilder job;
  job.GetCurrentSetup().Initialise();
  GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  ASSERT_NE(rtk::rtkSetActiveInstrument(rtk::rtkGetDefaultInstrumentName()), nullptr);
  ::test::Surveyor surveyor;
  for (const auto& [accepted, counted] :
       {std::pair{AcceptedSolutions::AnyDifferential, rtk::rtkEpochCountingMode::Corrected},
        std::pair{AcceptedSolutions::FixedOnly, rtk::rtkEpochCountingMode::Fixed}}) {
    GetSettings().m_gnssCriteria.topo.measureMode = accepted;
    // OK without any edit is enough to pass the stored topo measure mode on to the receiver.
    OpenSettingsOn(surveyor, "GNSS criteria", [&] { surveyor.Ok(); });
    rtk::rtkEpochCountingMode mode{};
    ASSERT_EQ(rtk::rtkGetEpochCountingMode(rtk::rtkGetInstrument({}), mode), rtk::rtkReceiverError::Ok);
    EXPECT_EQ(mode, counted);
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The grid is turned while the settings are open. Leaving the Stakeout tab and returning must
// refresh the wording of the entries yet keep the choice at index 2, which is also the number
// stored on OK.
TEST_F(GnssCriteriaPages, GnssGuidanceNamesTheGridsOwnDirections) {
  constexpr ControlId kGuidance{968};
  OpenSettingsOn(surveyor, "Stakeout", [&] {
    EXPECT_EQ(surveyor.Entries(kGuidance).first(), "Northings and eastings");
    surveyor.Choose(kGuidance, 2);
    ASSERT_TRUE(GetJobDocument()->GetCurrentSetup().GetProjectionEngine().SetGridOrientation(false, true, true));
    surveyor.Choose(kPageTabs, "GNSS criteria");
    surveyor.Choose(kPageTabs, "Stakeout");
    EXPECT_EQ(surveyor.Entries(kGuidance).first(), "Southings and westings");
    EXPECT_EQ(surveyor.Text(kGuidance), "A reference point");
    surveyor.Ok();
  });
  EXPECT_EQ(GetSettings().m_stake.gpsDirection, 2);
}

}  // namespace
}  // namespace corvane
