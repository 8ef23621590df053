/*
 * Offers the level reading methods as radio buttons, starting from the stored setting and writing
 * it back on OK.
 */
#include "corvane/setup/ui/level_manual_settings.h"

#include "corvane/settings/settings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20690};
constexpr ControlId kMethods{2738};

}  // namespace

CLevelManualSettings::CLevelManualSettings()
    : CDialogCE(kLayout), m_method(static_cast<int>(GetSettings().m_level.method)) {
  ShowOkCancelButtons();
}

void CLevelManualSettings::DoDataExchange(CDataExchange& dx) {
  DDX_Radio(dx, kMethods, m_method);
}

void CLevelManualSettings::OnOK() {
  if (!UpdateData()) {
    EndDialog(DialogResult::Cancel);
    return;
  }
  // The button's index is the enum's value, so the layout's buttons must keep the order of
  // LevelMethod.
  GetSettings().m_level.method = static_cast<LevelMethod>(m_method);
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
