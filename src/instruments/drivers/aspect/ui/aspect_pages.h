#pragma once

#include "instruments/drivers/aspect/aspect_settings.h"
#include "instruments/ui/driver_settings_page.h"

namespace instruments {

class CAspect4;
class CAspect10;

/// The distance meter, averaging, target, stake-out, guide light and laser pointer of an Aspect packet-protocol
/// instrument.
class CSettingsAspect4 : public DriverSettingsPage<CAspect4, Aspect4Settings> {
 public:
  explicit CSettingsAspect4(CAspect4& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] int Model() const;
  void OnLaserPointerClicked();
  void OnTargetSelected();
  void OnDistAverageSelected();
  void ShowAveragingCount(int distAverage);

  bool m_laserPointer = false;
};

/// The distance meter and the motors of the motorised Aspect.
class CSettingsAspect10 : public DriverSettingsPage<CAspect10, Aspect10Settings> {
 public:
  explicit CSettingsAspect10(CAspect10& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowEdmModeHint(int mode);
};

}  // namespace instruments
