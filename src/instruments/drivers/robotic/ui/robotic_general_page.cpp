/*
 * Shows a robotic instrument's name, model and version on a settings page and lets the name be
 * changed. The connection is read once, when the page opens, and the later steps go by that
 * reading. A new name stays in the page until Save hands it to the driver. A separate function
 * converts the precisions that an instrument reports into the units of the precision page.
 */
#include "instruments/drivers/robotic/ui/robotic_general_page.h"

#include <cmath>

#include "instruments/drivers/robotic/robotic_instrument.h"

namespace instruments {
namespace {

constexpr ControlId kName{5158};
constexpr ControlId kChangeName{5159};
constexpr ControlId kModel{5160};
constexpr ControlId kVersion{5161};
constexpr int kLongestName = 29;

/// The configuration record's texts: the model, then the instrument's name.
constexpr std::size_t kModelText = 1;
constexpr std::size_t kNameText = 2;

/// The precision page's angles are arc-seconds.
constexpr double kArcSecond = 4.84813681109536e-6;
constexpr double kMillimetresPerMetre = 1000;

}  // namespace

RoboticChangeNameDialog::RoboticChangeNameDialog(DialogId layout, const QString& name, Window* parent)
    : CDialogCEShared(layout, parent), m_name(name) {
  ShowOkCancelButtons();
}

void RoboticChangeNameDialog::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  dx.PrepareEditCtrl(kName);
  // The limit names no control, so it has to follow the call that prepares the edit field.
  dx.LimitText(kLongestName);
  DDX_Text(dx, kName, m_name);
}

RoboticGeneralPage::RoboticGeneralPage(DialogId layout, CRoboticInstrument& instrument)
    : InstrumentSettingsPage(layout), m_instrument(instrument) {
  OnClick(kChangeName, [this] { OnChangeName(); });
}

void RoboticGeneralPage::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kName, m_name);
}

void RoboticGeneralPage::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  m_connected = m_instrument.IsConnected();
  EnableDlgItem(kChangeName, m_connected);
  if (!m_connected) {
    m_name.clear();
    SetDlgItemText(kVersion, NoInstrumentText());
    LoadControls();
    return;
  }
  const FIConfiguration configuration = Configuration();
  // A name still waiting to be applied goes before the reported one. Otherwise reopening the page
  // would show the old name, and Save would then put it in place of the chosen one.
  m_name = NameToApply().value_or(configuration.texts[kNameText]);
  SetDlgItemText(kModel, configuration.texts[kModelText]);
  SetDlgItemText(kVersion, ShownVersion(configuration.versions[0]));
  ShowService();
  LoadControls();
}

void RoboticGeneralPage::OnChangeName() {
  if (!m_connected) return;
  const std::optional<QString> name = AskName(m_name);
  if (!name) return;
  m_name = *name;
  LoadControls();
}

void RoboticGeneralPage::Save() {
  // Without a connection the page's name is empty, and this check keeps that from replacing a name
  // that waits.
  if (m_connected) SetNameToApply(m_name);
}

PrecisionSettings ReportedPrecisionSettings(const CInstrument& instrument) {
  const CInstrumentPrecisions reported = instrument.GetInstrumentPrecisionValues();
  // Starting from the stored settings keeps the values that are not overwritten below.
  PrecisionSettings precisions = PrecisionSettings::Load(instrument.Section());
  // The reported angles are radians: 0.00002424 / 0.000004848 is about 5, and rounding makes it
  // exactly 5 seconds.
  precisions.m_horizontalAngleSeconds = static_cast<int>(std::lround(reported.m_horizontalAngle / kArcSecond));
  precisions.m_verticalAngleSeconds = static_cast<int>(std::lround(reported.m_verticalAngle / kArcSecond));
  precisions.m_distanceMillimetres = static_cast<int>(reported.m_distance * kMillimetresPerMetre);
  precisions.m_distancePpm = static_cast<int>(reported.m_distancePpm);
  return precisions;
}

}  // namespace instruments
