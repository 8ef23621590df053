#include "corvane/gnss/ui/survey/measure_gnss_point.h"

#include "gnss_survey_fixture.h"

namespace corvane {
namespace {

using MeasureForRow = GnssSurvey;

constexpr DialogId kPointPrompt{2030};
constexpr DialogId kOccupation{1932};

TEST_F(MeasureForRow, APointMeasuredForARowTakesTheNextFreeNameAndIsStored) {
  QString measured;
  surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
  surveyor.Expect(kOccupation, [&] {
    WaitForPosition();
    surveyor.Click(kOccupationAccept);
  });
  measured = MeasureGnssPointForControl({}, "Corner");
  ASSERT_EQ(measured, "100") << "the next free name after the last GNSS point";
  EXPECT_EQ(job.Point("100").GetDescription(), "Corner");
  EXPECT_TRUE(job.Point("100").GetGridLocation().HasPosition());
  EXPECT_EQ(GetGlobals().m_lastGnssPointName, "100");
}

TEST_F(MeasureForRow, ACancelledOccupationStoresNothing) {
  surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
  surveyor.Expect(kOccupation, [&] { surveyor.Cancel(); });
  EXPECT_EQ(MeasureGnssPointForControl("7", {}), "");
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("7"), nullptr);
}

}  // namespace
}  // namespace corvane
