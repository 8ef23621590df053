#include "corvane/editors/ui/ppm_calculator_dialog.h"

#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/setup/setup_values.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21136};
constexpr ControlId kPressureLabel{5193};
constexpr ControlId kPressure{1073};
constexpr ControlId kPressureUnit{1076};
constexpr ControlId kTemperatureLabel{5194};
constexpr ControlId kTemperature{5190};
constexpr ControlId kTemperatureUnit{1089};
constexpr ControlId kPpm{1092};
constexpr ControlId kCompute{1094};

constexpr TextId kNoPpmFormula{6636};

constexpr int kPressureDecimals = 3;
constexpr int kTemperatureDecimals = 1;
constexpr int kPpmDecimals = 3;
constexpr double kPpmLimit = 1000;

struct UnitEntry {
  TextId name;
  TextId label;
  int unit;
  double minimum;
  double maximum;
};

// The limits keep to the weather that surveying is done in.
constexpr UnitEntry kPressureUnits[] = {
    {TextId{6621}, TextId{6614}, static_cast<int>(PressureUnit::Millibars), 500, 3500},
    {TextId{6623}, TextId{6615}, static_cast<int>(PressureUnit::InchesOfMercury), 14.765, 103.367},
    {TextId{6622}, TextId{6616}, static_cast<int>(PressureUnit::MillimetresOfMercury), 375, 2625.522},
};
constexpr UnitEntry kTemperatureUnits[] = {
    {TextId{6624}, TextId{6617}, static_cast<int>(TemperatureUnit::Fahrenheit), -94, 158},
    {TextId{6619}, TextId{6618}, static_cast<int>(TemperatureUnit::Celsius), -70, 70},
};

template <std::size_t N>
const UnitEntry& EntryOf(const UnitEntry (&entries)[N], int unit) {
  for (const UnitEntry& entry : entries) {
    if (entry.unit == unit) return entry;
  }
  return entries[0];
}

}  // namespace

CCalcPpmDlg::CCalcPpmDlg(Window* owner) : CDialogCE(kLayout, owner) {
  ShowOkCancelButtons();
  OnSelect(kPressureUnit, [this] { ShowUnitLabels(); });
  OnSelect(kTemperatureUnit, [this] { ShowUnitLabels(); });
  OnClick(kCompute, [this] { OnCompute(); });
}

void CCalcPpmDlg::OnInitDialog() {
  auto& pressure = Item<CCustomComboBox>(kPressureUnit);
  for (const UnitEntry& entry : kPressureUnits) pressure.AddStringWithData(entry.name, entry.unit);
  auto& temperature = Item<CCustomComboBox>(kTemperatureUnit);
  for (const UnitEntry& entry : kTemperatureUnits) temperature.AddStringWithData(entry.name, entry.unit);
  CDialogCE::OnInitDialog();
  ShowUnitLabels();
}

void CCalcPpmDlg::ShowUnitLabels() {
  int pressure = static_cast<int>(m_pressureUnit);
  int temperature = static_cast<int>(m_temperatureUnit);
  CDataExchange peek(*this, /*saving=*/true);
  DDX_ComboItemData(peek, kPressureUnit, pressure);
  DDX_ComboItemData(peek, kTemperatureUnit, temperature);
  SetDlgItemText(kPressureLabel, EntryOf(kPressureUnits, pressure).label);
  SetDlgItemText(kTemperatureLabel, EntryOf(kTemperatureUnits, temperature).label);
}

void CCalcPpmDlg::DoDataExchange(CDataExchange& dx) {
  DDX_ComboItemData(dx, kPressureUnit, m_pressureUnit);
  DDX_ComboItemData(dx, kTemperatureUnit, m_temperatureUnit);
  DDX_Real(dx, kPressure, m_pressure, kPressureDecimals);
  DDX_Real(dx, kTemperature, m_temperature, kTemperatureDecimals);
  if (m_computing) {
    const UnitEntry& pressure = EntryOf(kPressureUnits, static_cast<int>(m_pressureUnit));
    const UnitEntry& temperature = EntryOf(kTemperatureUnits, static_cast<int>(m_temperatureUnit));
    dx.PrepareCtrl(kPressure);
    DDV_MinMaxDouble(dx, m_pressure, pressure.minimum, pressure.maximum);
    dx.PrepareCtrl(kTemperature);
    DDV_MinMaxDouble(dx, m_temperature, temperature.minimum, temperature.maximum);
    return;
  }
  DDX_Real(dx, kPpm, m_ppm, kPpmDecimals);
  if (dx.IsSaving()) DDV_MinMaxDouble(dx, m_ppm, -kPpmLimit, kPpmLimit);
}

void CCalcPpmDlg::OnCompute() {
  m_computing = true;
  const bool read = UpdateData();
  m_computing = false;
  if (!read) return;
  PpmCorrection weather;
  weather.SetPressure(m_pressure, m_pressureUnit);
  weather.SetTemperature(m_temperature, m_temperatureUnit);
  // The maker's formula is the instrument's own.
  const double ppm = iCalculatePpm(iGetInstrument(), weather.GetTemperature(TemperatureUnit::Celsius),
                                   weather.GetPressure(PressureUnit::Millibars));
  if (!IsSet(ppm)) {
    MessageBoxById(kNoPpmFormula);
    return;
  }
  m_ppm = ppm;
  CDataExchange show(*this, /*saving=*/false);
  DDX_Real(show, kPpm, m_ppm, kPpmDecimals);
}

}  // namespace corvane
