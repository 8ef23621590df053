#pragma once

// The external data output hears of what the job stores through its companion of the job, so that the document
// need not know the output.

#include "corvane/document/job_companion.h"

namespace corvane {

/// Passes each stored observation, setup and opened job on to the external data output.
class DataOutputEcho final : public JobCompanion {
 public:
  /// Makes every document echo what it stores.
  static void Register();

  void JobOpened() override;
  void ShotStored(DataOutputShot kind, const CShotData& shot, const CPointRecord* point) override;
  void GnssPositionStored(DataOutputShot kind, const CRtkPositionOutputData& position,
                          const CPointRecord* point) override;
  void SetupStored() override;
};

}  // namespace corvane
