#pragma once

#include <memory>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_polylines.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane::slope_pages {

// The pages and rows that the line slope staking wizard shares between the instrument and the robotic instrument.
constexpr DialogId kPickLinePage{2070};
constexpr DialogId kSetupPage{2071};
constexpr DialogId kStationPage{2084};
constexpr DialogId kStorePage{2088};
constexpr ControlId kLeftWidth{1274};
constexpr ControlId kRightWidth{902};
constexpr ControlId kLeftSlope{905};
constexpr ControlId kRightSlope{907};
constexpr ControlId kStation{511};
constexpr ControlId kCutSlope{1318};
constexpr ControlId kFillSlope{609};
constexpr ControlId kMeasure{606};
constexpr ControlId kVerticalResult{909};
constexpr ControlId kCatchDistance{1326};
constexpr ControlId kStore{1373};
constexpr TextId kNextAfterStore{2090};

/// Saves the line "Toe" due north from A at 1010, 1020, 10 to B at 1010, 1120, 10 and offers it to the next run.
inline void SaveToeLine(StationJob& job) {
  job.AddPoint("A", {1010, 1020, 10});
  job.AddPoint("B", {1010, 1120, 10});
  CPolyRecord line(PolyKind::Polyline);
  EXPECT_EQ(line.BuildFromText(job, "A,B"), PointListResult::Built);
  line.SetName("Toe");
  EXPECT_TRUE(job.Polylines().SavePolyline(line));
  RememberedLine().ShareData(line);
}

/// From the line page: the section 3.5 m left at -2 % and 3 m right at -3 %, then station 30, cut 2:1 and fill 3:1,
/// leaving the station page filled in for its Next.
inline void GiveSectionAndStation(test::Surveyor& surveyor) {
  ASSERT_TRUE(surveyor.IsOpen(kPickLinePage));
  surveyor.Next();
  ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
  surveyor.Type({kLeftWidth, kRowEdit}, "3.5");
  surveyor.Type(kLeftSlope, "-2");
  surveyor.Type({kRightWidth, kRowEdit}, "3");
  surveyor.Type(kRightSlope, "-3");
  surveyor.Next();
  ASSERT_TRUE(surveyor.IsOpen(kStationPage));
  surveyor.Type({kStation, kRowEdit}, "30");
  surveyor.Type(kCutSlope, "2");
  surveyor.Type(kFillSlope, "3");
}

}  // namespace corvane::slope_pages
