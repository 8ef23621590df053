#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "jobfile/units.h"
#include "platform/unset.h"

namespace corvane {

/// Works out the atmospheric correction in parts per million from the air pressure and temperature by the active
/// instrument's formula, or takes a typed value.
class CCalcPpmDlg : public CDialogCE {
 public:
  explicit CCalcPpmDlg(Window* owner = nullptr);

  double m_pressure = kUnset;
  PressureUnit m_pressureUnit = PressureUnit::Millibars;
  double m_temperature = kUnset;
  TemperatureUnit m_temperatureUnit = TemperatureUnit::Celsius;
  double m_ppm = kUnset;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ShowUnitLabels();
  void OnCompute();

  bool m_computing = false;
};

}  // namespace corvane
