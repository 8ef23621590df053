#pragma once

#include "instruments/drivers/rangefinder/ui/rangefinder_page.h"

namespace instruments {

class CRiegl;

/// The rangefinder page of a Riegl, with its trigger and the button that sets up the rangefinder's output.
class CSettingsRiegl : public CSettingsLaser {
 public:
  explicit CSettingsRiegl(CRiegl& instrument);

 protected:
  void OnInitDialog() override;

 private:
  void OnConfigure();

  CRiegl& m_riegl;
};

}  // namespace instruments
