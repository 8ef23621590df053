/*
 * Lets the surveyor choose whether the instrument or the program applies the atmospheric
 * correction, and edits the weather and ppm that go with the choice. The wizard's m_ppmValues is
 * the shared state: each tab loads its own copy of it and writes that copy back in Commit,
 * together with m_bookPpm. Next commits just the tab of the chosen state, so edits on the other
 * tab are dropped unless they were committed before. AtmosphereFields does the field exchange for
 * both the program's tab and the booking prompt, with flags that decide what is checked and read.
 */
#include "corvane/setup/ui/station_setup_ppm.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/preconditions.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/station_check_wizard.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kPageLayout{21084};
constexpr DialogId kApplicationLayout{21087};
constexpr DialogId kInstrumentLayout{21088};
constexpr DialogId kBookingLayout{21089};
constexpr ControlId kTabs{3627};
constexpr ControlId kNotice{3695};
constexpr ControlId kCheckSetup{3698};
constexpr ControlId kStateButton{3774};
constexpr ControlId kProgramNote{3775};
constexpr ControlId kBook{3776};
constexpr ControlId kPressureLabel{5193};
constexpr ControlId kPressure{1073};
constexpr ControlId kPressureUnit{1076};
constexpr ControlId kTemperatureLabel{5194};
constexpr ControlId kTemperature{5190};
constexpr ControlId kTemperatureUnit{1089};
constexpr ControlId kPpm{1092};
constexpr ControlId kComputePpm{1094};
constexpr ControlId kReadTemperature{5270};
constexpr ControlId kReadPressure{5271};
constexpr ControlId kByProgram{57330};
constexpr ControlId kByInstrument{57329};

constexpr TextId kNoSetupNotice{6387};
constexpr TextId kNoTemperature{6634};
constexpr TextId kNoPressure{6635};
constexpr TextId kNoPpm{6636};

constexpr int kPressureDecimals = 3;
constexpr int kTemperatureDecimals = 1;
constexpr int kPpmDecimals = 3;
constexpr double kLargestPpm = 1000;

// The same conversions as PpmCorrection's.
constexpr double kMillibarsPerMillimetre = 1.3332239;
constexpr double kMillibarsPerInch = 33.863886667;
// The reciprocals of the two factors above. Readings from the instrument are converted with these
// and the weather for a ppm with the others, so a change to one needs the matching change to its
// partner.
constexpr double kMillimetresPerMillibar = 0.7500615613;
constexpr double kInchesPerMillibar = 0.029529983071;

/// The weather from which an instrument can work out a ppm.
struct Range {
  double minimum;
  double maximum;
};
constexpr Range kPressureRanges[] = {{375, 2625.522}, {500, 3500}, {14.765, 103.367}};
// Indexed by the numeric value of TemperatureUnit. Both rows are the same range: -70 * 1.8 + 32 =
// -94 and 70 * 1.8 + 32 = 158.
constexpr Range kTemperatureRanges[] = {{-70, 70}, {-94, 158}};

struct EntryTexts {
  TextId title;
  TextId description;
};

/// The texts differ for an instrument that has an atmospheric correction of its own.
struct StateEntry {
  ControlId command;
  EntryTexts ownCorrection;
  EntryTexts noOwnCorrection;
};

// The command ids are also the ones the page's click handlers and ChooseState use, so an entry
// added here needs a handler and a case there.
constexpr StateEntry kStateEntries[] = {
    {kByProgram, {TextId{6676}, TextId{6628}}, {TextId{6630}, TextId{6631}}},
    {kByInstrument, {TextId{6677}, TextId{6629}}, {TextId{6632}, TextId{6633}}},
};

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

/// Rounded to the decimals, halves upwards.
double RoundHalfUp(double value, int decimals) {
  // Upwards means towards the larger number for negative values too: with one decimal 1.25 becomes
  // 1.3, but -1.25 becomes -1.2.
  const double scale = std::pow(10.0, decimals);
  return std::floor(value * scale + 0.5) / scale;
}

AtmosphereValues FromInstrument(const PpmValues& values) {
  return {values.m_airPressure, values.m_pressureUnit, values.m_airTemperature, values.m_temperatureUnit, values.m_ppm};
}

// The values are filled in by position, and the temperature comes before the pressure here, the
// other way round from AtmosphereValues.
PpmValues ToInstrument(const AtmosphereValues& values, PpmState state) {
  return {state, values.temperature, values.temperatureUnit, values.pressure, values.pressureUnit, values.ppm};
}

}  // namespace

void AtmosphereFields::Exchange(CDataExchange& dx, AtmosphereValues& values, bool checkWeather, bool withPpm) {
  // The units are exchanged before the values, because the ranges below are looked up by the unit
  // just read.
  DDX_Choice(dx, kPressureUnit, values.pressureUnit);
  DDX_Choice(dx, kTemperatureUnit, values.temperatureUnit);
  DDX_OptionalReal(dx, kPressure, values.pressure, kPressureDecimals);
  if (checkWeather) {
    const Range range = kPressureRanges[static_cast<int>(values.pressureUnit)];
    DDV_MinMaxDouble(dx, values.pressure, range.minimum, range.maximum);
  }
  DDX_OptionalReal(dx, kTemperature, values.temperature, kTemperatureDecimals);
  if (checkWeather) {
    const Range range = kTemperatureRanges[static_cast<int>(values.temperatureUnit)];
    DDV_MinMaxDouble(dx, values.temperature, range.minimum, range.maximum);
  }
  // When the ppm is not wanted, saving leaves values.ppm as it was and ignores what stands in the
  // field. Loading still shows it.
  if (!withPpm && dx.IsSaving()) return;
  DDX_OptionalReal(dx, kPpm, values.ppm, kPpmDecimals);
  // An unset ppm skips the range check, so the field may stay blank.
  if (IsSet(values.ppm)) DDV_MinMaxDouble(dx, values.ppm, -kLargestPpm, kLargestPpm);
}

void AtmosphereFields::ShowUnitLabels() {
  static constexpr TextId kPressureLabels[] = {TextId{6616}, TextId{6614}, TextId{6615}};
  static constexpr TextId kTemperatureLabels[] = {TextId{6618}, TextId{6617}};
  // Reads the selection from the control itself, so a label can follow a new choice before the
  // fields are saved. The item data holds the unit's enum value; -1 stands for no selection and
  // leaves the label alone.
  const auto unitOf = [this](ControlId id) {
    const auto& units = m_screen.Item<CCustomComboBox>(id);
    return units.GetCurSel() < 0 ? -1 : units.GetItemData(units.GetCurSel()).As<int>();
  };
  const int pressure = unitOf(kPressureUnit);
  const int temperature = unitOf(kTemperatureUnit);
  if (pressure >= 0 && pressure < 3) m_screen.SetDlgItemText(kPressureLabel, kPressureLabels[pressure]);
  if (temperature >= 0 && temperature < 2) m_screen.SetDlgItemText(kTemperatureLabel, kTemperatureLabels[temperature]);
}

CPpmBookingPrompt::CPpmBookingPrompt() : CDialogCE(kBookingLayout) {
  ShowOkCancelButtons();
  OnSelect(kPressureUnit, [this] { m_fields.ShowUnitLabels(); });
  OnSelect(kTemperatureUnit, [this] { m_fields.ShowUnitLabels(); });
}

void CPpmBookingPrompt::DoDataExchange(CDataExchange& dx) {
  // The weather is only noted here, not used to work out a ppm, so its ranges are not enforced.
  m_fields.Exchange(dx, m_values, false, true);
}

void CPpmBookingPrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_fields.ShowUnitLabels();
}

CPpmInstrumentTab::CPpmInstrumentTab(CStationSetupWizard& wizard) : CEasyTabPage(kInstrumentLayout), m_wizard(wizard) {
  OnClick(kBook, [this] { OnBook(); });
}

void CPpmInstrumentTab::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  Load();
  // Booking is offered only for an instrument that does not report applying a ppm itself.
  ShowDlgItem(kBook, !Can(InstCaps::AppliesPpm));
}

void CPpmInstrumentTab::Load() {
  m_values = FromInstrument(m_wizard.m_ppmValues);
}

// Replaces both the state and the booking flag in the wizard, so m_bookPpm becomes false here
// unless the prompt was accepted on this tab, even if the program's tab had set it.
void CPpmInstrumentTab::Commit() {
  m_wizard.m_ppmValues = ToInstrument(m_values, PpmState::AppliedByInstrument);
  m_wizard.m_bookPpm = m_booked;
}

void CPpmInstrumentTab::OnBook() {
  CPpmBookingPrompt prompt;
  // The tab's values replace the prompt's defaults of 1013 millibars, 20 degrees Celsius and 0
  // ppm.
  prompt.m_values = m_values;
  if (prompt.DoModal() != DialogResult::Ok) return;
  m_values = prompt.m_values;
  m_booked = true;
  // Accepted values go to the wizard at once, without waiting for Next; a cancelled prompt changes
  // nothing.
  Commit();
}

CPpmApplicationTab::CPpmApplicationTab(CStationSetupWizard& wizard)
    : CEasyTabPage(kApplicationLayout), m_wizard(wizard) {
  OnSelect(kPressureUnit, [this] { m_fields.ShowUnitLabels(); });
  OnSelect(kTemperatureUnit, [this] { m_fields.ShowUnitLabels(); });
  OnClick(kReadTemperature, [this] { ReadTemperature(); });
  OnClick(kReadPressure, [this] { ReadPressure(); });
  OnClick(kComputePpm, [this] { ComputePpm(); });
}

void CPpmApplicationTab::DoDataExchange(CDataExchange& dx) {
  // Normally the ppm is read and the weather may be anything. While ComputePpm runs it is the
  // reverse: the weather must be in range and the ppm field is left out, since it is about to be
  // replaced.
  m_fields.Exchange(dx, m_values, m_computing, !m_computing);
}

void CPpmApplicationTab::OnInitDialog() {
  // The values must be in place before the base class sets up the dialog and its fields.
  Load();
  CEasyTabPage::OnInitDialog();
  m_fields.ShowUnitLabels();
  ShowDlgItem(kReadTemperature, Can(InstCaps::ReportsTemperature));
  ShowDlgItem(kReadPressure, Can(InstCaps::ReportsAirPressure));
  ShowDlgItem(kComputePpm, Can(InstCaps::CalculatesPpm));
}

void CPpmApplicationTab::Load() {
  m_values = FromInstrument(m_wizard.m_ppmValues);
}

// Stores m_values as they stand, so the caller has to read the fields with UpdateData first, as
// OnWizardNext does.
void CPpmApplicationTab::Commit() {
  m_wizard.m_ppmValues = ToInstrument(m_values, PpmState::AppliedByProgram);
  m_wizard.m_bookPpm = true;
}

void CPpmApplicationTab::ReadTemperature() {
  if (!SmartConnectActiveInstrument()) return;
  double celsius = iGetInstrumentsTemperature(iGetInstrument());
  if (!IsSet(celsius)) {
    MessageBoxById(kNoTemperature);
    return;
  }
  UpdateDataWithMode(false);
  FocusDlgItem(kTemperature);
  PlayFeedbackSound(FeedbackSound::SecondError);
  const bool fahrenheit = m_values.temperatureUnit == TemperatureUnit::Fahrenheit;
  // The instrument reports Celsius. With Fahrenheit chosen, 20.04 becomes 68.072 and is shown as
  // 68.1.
  m_values.temperature = RoundHalfUp(fahrenheit ? celsius * 1.8 + 32 : celsius, kTemperatureDecimals);
  LoadControls();
}

void CPpmApplicationTab::ReadPressure() {
  const double millibars = iGetInstrumentsAirPressure(iGetInstrument());
  if (!IsSet(millibars)) {
    MessageBoxById(kNoPressure);
    return;
  }
  UpdateDataWithMode(false);
  double pressure = millibars;
  // The reading is in millibars and stays as it is for that unit. For millimetres, 1013.25 becomes
  // 759.99988 and rounds to 760.
  if (m_values.pressureUnit == PressureUnit::MillimetresOfMercury) pressure *= kMillimetresPerMillibar;
  if (m_values.pressureUnit == PressureUnit::InchesOfMercury) pressure *= kInchesPerMillibar;
  m_values.pressure = RoundHalfUp(pressure, kPressureDecimals);
  LoadControls();
}

void CPpmApplicationTab::ComputePpm() {
  m_computing = true;
  const bool read = UpdateData();
  // Cleared before the early return; left set, the next ordinary exchange would check the weather
  // and skip the ppm.
  m_computing = false;
  if (!read) return;
  double celsius = m_values.temperature;
  // Only local copies are converted, so the fields keep the surveyor's units: 68 Fahrenheit goes
  // to the instrument as 20 Celsius.
  if (m_values.temperatureUnit == TemperatureUnit::Fahrenheit) celsius = (celsius - 32) * 0.5555555555555556;
  double millibars = m_values.pressure;
  if (m_values.pressureUnit == PressureUnit::MillimetresOfMercury) millibars *= kMillibarsPerMillimetre;
  if (m_values.pressureUnit == PressureUnit::InchesOfMercury) millibars *= kMillibarsPerInch;
  const double ppm = iCalculatePpm(iGetInstrument(), celsius, millibars);
  if (!IsSet(ppm)) {
    MessageBoxById(kNoPpm);
    return;
  }
  m_values.ppm = ppm;
  LoadControls();
}

CStationSetupPpm::CStationSetupPpm(CStationSetupWizard& wizard)
    : CWizardCEPage(kPageLayout), m_wizard(wizard), m_instrumentTab(wizard), m_applicationTab(wizard) {
  m_tabs.SetValidateOnPageChange(TabValidation::SelectedPage);
  OnClick(kByProgram, [this] { ChooseState(PpmState::AppliedByProgram); });
  OnClick(kByInstrument, [this] { ChooseState(PpmState::AppliedByInstrument); });
  OnClick(kCheckSetup, [] { CommandTable::RunReplacingScreen<CStationCheckWizard>(JobHandle::OpenJob()); });
}

void CStationSetupPpm::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kStateButton, m_stateButton);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CStationSetupPpm::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  const bool instrumentApplies = Can(InstCaps::AppliesPpm);
  // The entries must be added before ChooseState below selects one of them.
  for (const StateEntry& entry : kStateEntries) {
    const auto [title, description] = instrumentApplies ? entry.ownCorrection : entry.noOwnCorrection;
    m_stateButton.AddItem(entry.command, LoadResourceString(title), LoadResourceString(description));
  }
  m_tabs.AddPage({}, m_instrumentTab);
  m_tabs.AddPage({}, m_applicationTab);
  SetDlgItemText(kNotice, kNoSetupNotice);
  ChooseState(m_wizard.m_ppmValues.m_state);
  const bool first = m_wizard.GetMode() == StationSetupMode::Full;
  const bool hasBacksight = m_wizard.Job().Setup().IsBacksightKnown();
  // In a full setup exactly one of the two is shown: the check button when the backsight is known,
  // otherwise the notice. In other modes both are hidden.
  ShowDlgItem(kCheckSetup, first && hasBacksight);
  ShowDlgItem(kNotice, first && !hasBacksight);
}

bool CStationSetupPpm::IsPageAvailable(bool /*forward*/) {
  ShowNotes();
  return true;
}

// Switches the button, the hidden tab control and the note together. Nothing is committed, so each
// tab keeps its entries while the surveyor changes back and forth.
void CStationSetupPpm::ChooseState(PpmState state) {
  m_state = state;
  const bool byProgram = state == PpmState::AppliedByProgram;
  m_stateButton.SelectItem(byProgram ? kByProgram : kByInstrument);
  if (byProgram) {
    m_tabs.SelectPage(m_applicationTab);
  } else {
    m_tabs.SelectPage(m_instrumentTab);
  }
  ShowNotes();
}

void CStationSetupPpm::ShowNotes() {
  ShowDlgItem(kProgramNote, m_state == PpmState::AppliedByProgram && !Can(InstCaps::AppliesPpm));
}

PageChoice CStationSetupPpm::OnWizardNext() {
  if (m_state == PpmState::AppliedByProgram) {
    // Failed validation keeps the surveyor on the page with nothing committed. The instrument's
    // tab has no fields of its own to read.
    if (!m_applicationTab.UpdateData()) return kStayOnPage;
    m_applicationTab.Commit();
  } else {
    m_instrumentTab.Commit();
  }
  return kAdjacentPage;
}

}  // namespace corvane
