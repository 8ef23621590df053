#include "corvane/editors/ui/ppm_calculator_dialog.h"

#include "corvane/setup/setup_values.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21136};
constexpr ControlId kPressureUnit{1076};
constexpr ControlId kTemperatureUnit{1089};
constexpr ControlId kCompute{1094};

constexpr TextId kNoPpmFormula{6636};

}  // namespace

CCalcPpmDlg::CCalcPpmDlg(Window* owner) : CDialogCE(kLayout, owner) {
  ShowOkCancelButtons();
  OnSelect(kPressureUnit, [this] { m_fields.ShowUnitLabels(); });
  OnSelect(kTemperatureUnit, [this] { m_fields.ShowUnitLabels(); });
  OnClick(kCompute, [this] { OnCompute(); });
}

void CCalcPpmDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_fields.ShowUnitLabels();
}

void CCalcPpmDlg::DoDataExchange(CDataExchange& dx) {
  // The weather is held to its ranges only to work the ppm out from; OK takes the ppm alone.
  m_fields.Exchange(dx, m_values, /*checkWeather=*/m_computing, /*withPpm=*/!m_computing);
}

void CCalcPpmDlg::OnCompute() {
  m_computing = true;
  const bool read = UpdateData();
  m_computing = false;
  if (!read) return;
  PpmCorrection weather;
  weather.SetPressure(m_values.pressure, m_values.pressureUnit);
  weather.SetTemperature(m_values.temperature, m_values.temperatureUnit);
  // The maker's formula is the instrument's own.
  const double ppm = iCalculatePpm(iGetInstrument(), weather.GetTemperature(TemperatureUnit::Celsius),
                                   weather.GetPressure(PressureUnit::Millibars));
  if (!IsSet(ppm)) {
    MessageBoxById(kNoPpmFormula);
    return;
  }
  m_values.ppm = ppm;
  LoadControls();
}

}  // namespace corvane
