#pragma once

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/routines/ui/shot_scroll_buttons.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// The observations of a GNSS offset: a direction (counter-clockwise from grid east), the zenith angle and slope
/// distance of the sight, the height of the instrument above the reference point and of the target above the offset
/// point. Heights that the caller leaves unset take the ones confirmed last, and the direction and the sight open in
/// the forms used last (GnssOffsetMemory). With a laser rangefinder as the active conventional instrument the sight is
/// measured, at once when the prompt opens; where the rangefinder and the receiver share the one serial port, the port
/// moves to the rangefinder and back to the receiver when the prompt closes.
class CGpsOffsetAzimuthDistancePrompt : public CDialogCE {
 public:
  explicit CGpsOffsetAzimuthDistancePrompt(const JobHandle& job, Window* parent = nullptr);
  ~CGpsOffsetAzimuthDistancePrompt() override;

  bool m_showDirection = true;
  bool m_showDistance = true;
  double m_direction = kHalfPi;
  double m_slopeDistance = 0;
  double m_zenithAngle = kHalfPi;
  double m_instrumentHeight = kUnset;
  double m_targetHeight = kUnset;
  /// The rangefinder's magnetic declination, in force for a direction that it measured.
  bool m_usesDeclination = false;
  double m_magneticDeclination = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void MeasureWithRangefinder();
  void SwitchPortToRangefinder();
  void SwitchPortToReceiver();

  JobHandle m_job;

  CCompoundDirectionControl m_directionRow;
  /// The sight is keyed in as a zenith angle, a vertical angle or a vertical distance, with its distance.
  CShotHDVDScroll m_verticalButton{true};
  CShotHDVDSlaveScroll m_distanceButton{true};
  bool m_portMoved = false;
};

/// Whether the active conventional instrument, or the one chosen last, is a laser rangefinder.
[[nodiscard]] bool IsLaserRangefinderActive();

}  // namespace corvane
