#include <gtest/gtest.h>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/routines/ui/pick_reference_dialog.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kReference{1162};
constexpr TextId kAtOwnLocation{3383};

TEST(PickReference, APointWhereTheStakeIsIsRefusedAndTheChoiceIsRemembered) {
  StationJob job;
  job.AddPoint("1", {5000, 5000, 100});
  job.AddPoint("2", {5100, 5000, 100});
  test::Surveyor surveyor;
  CPickReferenceDlg dialog("1", 0, {5000, 5000, 100});
  surveyor.Expect(DialogId{2020}, [&] {
    surveyor.ExpectMessage(kAtOwnLocation);
    surveyor.Ok();
    surveyor.Type({kReference, PointOrDirectionRow::kPointEdit}, "2");
    surveyor.Ok();
  });
  ASSERT_EQ(dialog.DoModal(), DialogResult::Ok);
  EXPECT_TRUE(dialog.m_pointMode);
  EXPECT_EQ(GetStakeReference().pointName, "2");
  EXPECT_TRUE(GetStakeReference().pointMode);
}

}  // namespace
}  // namespace corvane
