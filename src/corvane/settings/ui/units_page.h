#pragma once

#include "corvane/core/job_context.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// The open job's distance and angle units, its azimuths and the direction of its grid, how directions and coordinates
/// are listed, and how feet are shown. A unit change asks first when the job holds level loops, which were booked in
/// the old units.
class CProgramSettingsUnits : public CProgramSettingsPage {
 public:
  CProgramSettingsUnits();

  void Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnActivate(bool active) override;

 private:
  void FillCoordinateOrders();
  void ShowFeetControls();
  void OnFeetInches();
  void OnGridDirection();
  void CheckOrientation(CDataExchange& dx);
  void CheckUnitChanges(CDataExchange& dx);
  void ChangeOrientation();
  /// Whether the orientation is the one chosen on the page.
  [[nodiscard]] bool IsOrientationHeld(const GridOrientation& orientation) const;

  DistanceUnit m_distanceUnit;
  AngleUnit m_angleUnit;
  DirectionStyle m_direction;
  bool m_southAzimuth;
  bool m_southWestGrid;
  CoordOrder m_coordOrder;
  bool m_feetInches;
  bool m_fixedFractions;
  int m_fractionBase;
};

}  // namespace corvane
