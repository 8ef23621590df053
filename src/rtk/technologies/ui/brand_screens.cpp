// What the brand-level receiver shows on screens: its lists of options and models, and the anti-theft offer.

#include "framework/ui/controls/combo_box.h"
#include "framework/ui/dialog_result.h"
#include "platform/system/ui_thread.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/technologies/orvalis_precision_brand.h"
#include "rtk/technologies/rtk_brand.h"
#include "rtk/ui/anti_theft.h"

namespace rtk {

void CRtkBrand::FillBrandOption(int index, framework::CCustomComboBox& box) const {
  box.ResetContent();
  if (!m_technology) return;
  QStringList choices;
  m_technology->GetBrandOptionChoices(index, choices);
  for (const QString& choice : choices) box.AddString(choice);
}

void COrvalisPrecisionBrand::FillModelCombo(framework::CCustomComboBox& box) const {
  box.ResetContent();
  for (const int model : kOfferedOrder) box.AddStringWithData(GetModelName(model), model);
}

bool CRtkBrand::AskToUnlock(rtkReceiverError protection) {
  const platform::WaitCursorPause pause;
  if (protection == rtkReceiverError::AntiTheftLocked) {
    // The dialog ends with Yes once the receiver took the password.
    CAntiTheftDialog dialog(CAntiTheftDialog::Mode::ReleaseAlarm, false);
    return dialog.DoModal() == framework::DialogResult::Yes;
  }
  CPasswordProtectionDialog dialog(*this);
  return dialog.DoModal() == framework::DialogResult::Ok;
}

void CRtkBrand::OfferAntiTheft() {
  if (m_technology->GetCaps(technology_caps::kOffersAntiTheft) == 0 || !GetAntiTheftAuto()) return;
  bool on = false;
  if (m_technology->GetAntiTheftStatus(on) != rtkReceiverError::Ok || on) return;
  // A set-up may run on a worker, while the window paints; the dialog belongs to the window's thread.
  platform::CallOnUiThread([] {
    CAntiTheftDialog dialog(CAntiTheftDialog::Mode::SwitchOn, false);
    std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
  });
}

}  // namespace rtk
