#pragma once

#include <gtest/gtest.h>

#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "rtk/antennas/antenna.h"
#include "rtk/records/output_data.h"
#include "support/program/job_builder.h"

namespace corvane {

/// A fixed solution against a base, with a baseline, that meets the default criteria of every set.
inline CRtkPositionOutputData FixedPositionAgainstBase() {
  CRtkPositionOutputData position;
  position.m_error = rtkReceiverError::Ok;
  position.m_position = {0.9, 0.1, 50};
  position.m_solutionType = SolutionType::Fixed;
  position.m_horizontalPrecision = 0.01;
  position.m_verticalPrecision = 0.02;
  position.m_pdop = 1.8;
  position.m_satellitesUsed = 9;
  position.m_basePosition = {0.9, 0.1001, 40};
  position.m_baseline.m_delta = {100, 200, 10};
  return position;
}

/// Gives the job a GNSS base over its point "Base", so that the criteria judge corrected solutions.
inline void GiveJobAGnssBase(JobBuilder& job) {
  job.AddGeodeticPoint("Base", {0.9, 0.1001, 40});
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  CAntenna antenna;
  antenna.SetUnknownAntenna(1.5);
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base receiver"}, {}));
  ASSERT_TRUE(gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw));
  ASSERT_TRUE(gnss.SetGnssBase("Base", {}, false));
}

}  // namespace corvane
