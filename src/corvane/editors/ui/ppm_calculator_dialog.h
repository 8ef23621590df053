#pragma once

#include "corvane/setup/ui/station_setup_ppm.h"

namespace corvane {

/// Works out the atmospheric correction in parts per million from the air pressure and temperature by the active
/// instrument's formula, or takes a typed value.
class CCalcPpmDlg : public CDialogCE {
 public:
  explicit CCalcPpmDlg(Window* owner = nullptr);

  AtmosphereValues m_values;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnCompute();

  AtmosphereFields m_fields{*this};
  bool m_computing = false;
};

}  // namespace corvane
