#pragma once

#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"

namespace corvane {

/// The scale by which the job's coordinate system turns grid distances into ground distances, shown as a summary of a
/// working copy of the job's scale settings.
class CProgramSettingsScaleFactor : public CProgramSettingsPage {
 public:
  CProgramSettingsScaleFactor();

  void Apply() override;
  /// Ground coordinates are worked out through the projection's own scale, so no other mode may stand with them.
  [[nodiscard]] bool ContradictsGroundCoordinates() const;

 protected:
  void OnInitDialog() override;

 private:
  void ShowSummary();
  void OnEdit();
  [[nodiscard]] bool DiffersFromJob() const;

  ScaleSetting m_scale;
};

/// The scale settings of the open job's coordinate system; none without a job.
[[nodiscard]] ScaleSetting GetJobScaleSetting();

}  // namespace corvane
