#pragma once

// A traverse measured as the traverse routine stores it, for the tests of what the job and its exports keep of it.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include <QString>

#include "corvane/core/location.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/routines/traverse_adjustment.h"
#include "corvane/setup/current_setup.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane::test_jobs {

/// Measures the legs in turn from `station`, first oriented on `backsight` and then each on the station before, each
/// leg's point stored as a traverse foresight and appended to `traverse` after the starting station; the setup is
/// cleared after the last.
inline void StoreTraverseLegs(StationJob& job, CPolyRecord& traverse, QString station, QString backsight,
                              std::initializer_list<std::pair<const char*, CLocation>> legs) {
  ASSERT_TRUE(traverse.AppendPoint(job.Point(station)));
  for (const auto& [name, at] : legs) {
    job.Occupy(station, backsight);
    auto foresight = job.Aim(name, at);
    foresight.m_isSideshot = false;
    foresight.m_isTraverseForesight = true;
    ASSERT_TRUE(JobPointStore(job).StorePoint(foresight));
    ASSERT_TRUE(traverse.AppendPoint(job.Point(name)));
    backsight = std::exchange(station, name);
  }
  job.GetCurrentSetup().ClearStationSetup();
}

/// Adjusts the traverse by the compass rule, with its elevations, onto the known position of its last point, and
/// stores the adjustment, which backs the job up first.
inline void StoreCompassAdjustmentOnto(StationJob& job, CPolyRecord& traverse, const CLocation& closing) {
  constexpr TextId kBackupStored{7015};
  CTraverseAdjustment adjustment(job);
  adjustment.m_traverse = &traverse;
  adjustment.m_adjustByCompass = adjustment.m_adjustElevations = adjustment.m_closeOnKnownLocation = true;
  adjustment.m_knownClosingLocation = closing;
  test::Surveyor surveyor;
  surveyor.ExpectMessage(kBackupStored);
  ASSERT_TRUE(adjustment.Store());
}

}  // namespace corvane::test_jobs
