#include "cogo_screens.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/setup/current_setup.h"

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr ControlId kBetweenPoints{32781};
constexpr ControlId kFrom{631};
constexpr ControlId kTo{686};

class Inverse : public CogoTest {
 protected:
  void SetUp() override {
    // A 3-4-5 triangle in plan, rising 10 m.
    job.AddPoint("A", {1000, 2000, 50});
    job.AddPoint("B", {1030, 2040, 60});
  }

  std::string InverseAToB() {
    std::string report;
    Run(kBetweenPoints, [&] {
      surveyor.Type({kFrom, kRowEdit}, "A");
      surveyor.Type({kTo, kRowEdit}, "B");
      surveyor.Click(kSolve);
      report = Results();
      surveyor.Cancel();
    });
    return report;
  }
};

TEST_F(Inverse, BetweenPointsReportsTheDirectionDistancesGradeAndZenith) {
  Run(kBetweenPoints, [&] {
    surveyor.Type({kFrom, kRowEdit}, "A");
    surveyor.Type({kTo, kRowEdit}, "B");
    surveyor.Click(kSolve);
    // atan(3/4) = 36°52'11.6"; the slope is hypot(50, 10) = 50.990; atan(50/10) = 78°41'24.2".
    const std::string report = Results();
    for (const char* line :
         {"Azimuth 36°52'12\"", "Horizontal distance 50.000 m", "Vertical distance 10.000 m", "Slope distance 50.990 m",
          "North 40.000 m", "East 30.000 m", "Grade 20.000 %", "Zenith angle 78°41'24\""}) {
      EXPECT_THAT(report, HasSubstr(line));
    }
    // Without a scale there is no ground distance, and no factor.
    EXPECT_THAT(report, testing::Not(HasSubstr("Scale factor")));
    TakePictures("inverse_points");
    // A name that is not in the job is refused.
    surveyor.Type({kTo, kRowEdit}, "Q");
    surveyor.ExpectMessage(QString("Q"));
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
}

TEST_F(Inverse, BetweenPointsGivesTheGroundDistanceOfAFixedScale) {
  // Grid = ground x factor, so 50 m on the grid is 50 / 0.9996 = 50.020 m on the ground.
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Fixed, 0.9996, kUnset, kUnset, kUnset);
  const std::string report = InverseAToB();
  EXPECT_THAT(report, HasSubstr("Horizontal distance 50.000 m"));
  EXPECT_THAT(report, HasSubstr("Horizontal distance Ground 50.020 m"));
  EXPECT_THAT(report, HasSubstr("Scale factor 0.99960000"));
}

}  // namespace
}  // namespace corvane
