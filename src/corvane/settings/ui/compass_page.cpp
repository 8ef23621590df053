/*
 * Edits a copy of the compass settings and hands the declination to the compass. The copy is taken
 * again when the dialog opens, filled from the controls by DoDataExchange and written back by
 * Apply. Viewing the compass lends it the keyed declination for as long as the view is open.
 */
#include "corvane/settings/ui/compass_page.h"

#include "corvane/format/controller_compass.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/map/ui/compass_view.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/tolerance_fields.h"
#include "framework/system/compass.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21382};
constexpr ControlId kEnabled{3992};
constexpr ControlId kDeclinationCaption{3844};
constexpr ControlId kDeclination{3838};
constexpr ControlId kViewCompass{3993};
constexpr ControlId kSpare{3994};

}  // namespace

void SetCompassDeclination(double declination) {
  if (framework::CDataCollectorCompass* compass = GetControllerCompass())
    std::ignore = compass->SetCorrection(declination);  // held in memory, never refused
}

CProgramSettingsCompass::CProgramSettingsCompass() : CProgramSettingsPage(kLayout), m_compass(GetSettings().m_compass) {
  OnClick(kEnabled, [this] { OnCompassSwitch(); });
  OnClick(kViewCompass, [this] { OnViewCompass(); });
}

void CProgramSettingsCompass::DoDataExchange(CDataExchange& dx) {
  ExchangeKeepingDigits(dx, kDeclination, m_compass.magneticDeclination, DDX_Angle);
  DDX_Check(dx, kEnabled, m_compass.enabled);
}

void CProgramSettingsCompass::OnInitDialog() {
  // The copy made in the constructor may be out of date by now, so it is renewed before the
  // controls are set up from it.
  m_compass = GetSettings().m_compass;
  CProgramSettingsPage::OnInitDialog();
  EnableDependents();
}

void CProgramSettingsCompass::EnableDependents() {
  EnableDlgItems({kDeclinationCaption, kDeclination, kViewCompass, kSpare}, m_compass.enabled);
}

void CProgramSettingsCompass::OnCompassSwitch() {
  // The exchange brings the switch's new state into m_compass; if it fails, the dependent controls
  // stay as they were.
  if (UpdateData(true)) EnableDependents();
}

void CProgramSettingsCompass::OnViewCompass() {
  if (!UpdateData(true) || !m_compass.enabled) return;
  // The view shows the heading with the declination keyed here, which takes effect only when the settings are
  // confirmed.
  SetCompassDeclination(m_compass.magneticDeclination);
  CViewCompassDlg(true).DoModal();
  // DoModal returns once the view is closed, so the stored declination is back in force from here.
  SetCompassDeclination(GetSettings().m_compass.magneticDeclination);
}

void CProgramSettingsCompass::Apply() {
  GetSettings().m_compass = m_compass;
  SetCompassDeclination(m_compass.magneticDeclination);
}

}  // namespace corvane
