#pragma once

#include "corvane/routines/ui/shot_scroll_buttons.h"
#include "framework/angles.h"
#include "framework/ui/dialog.h"
#include "instruments/shot_data.h"

namespace corvane {

/// The surveyor keys in the shot of a manual instrument: the circle reading, and the zenith angle with the slope
/// distance, each in the form that its button shows. Copy the shot in, with the values it wants, and out after OK,
/// reduced with the current setup.
class CManualShot : public CDialogCE {
 public:
  CManualShot();

  CShotData m_shot{kShotEverything};
  /// Off for a stored shot that is being corrected: it is neither reduced with the current setup nor handed to the
  /// instrument, as nothing was measured.
  bool m_isNewShot = true;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  [[nodiscard]] bool IsTyped(ControlId edit) const;

  CShotHDVDSlaveScroll m_distanceButton;
  CShotHDVDScroll m_verticalButton;
  CShotARScroll m_horizontalButton;
  double m_reading = 0;
  double m_zenith = kHalfPi;
  double m_slopeDistance = 0;
};

}  // namespace corvane
