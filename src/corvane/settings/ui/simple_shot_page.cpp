/*
 * Edits a copy of the quick shot settings through three combo boxes. The constructor and Apply
 * both reach the stored group through GetStored, so reading and writing stay on the same group.
 * OnInitDialog fills the boxes first and loads the controls last, because the values are exchanged
 * as indices of entries.
 */
#include "corvane/settings/ui/simple_shot_page.h"

#include "corvane/settings/settings.h"
#include "framework/ui/controls/combo_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21000};
constexpr ControlId kMeasureKey{3617};
constexpr ControlId kSecondKeyCaption{3620};
constexpr ControlId kSecondKey{3619};
constexpr ControlId kAnglesCaption{3689};
constexpr ControlId kAnglesUpdate{3690};

// The place of a text in its table is the value that is stored, so new texts belong at the end;
// another order would change what stored settings mean.
constexpr TextId kKeyChoices[] = {TextId{6149}, TextId{6150}};
constexpr TextId kUpdateChoices[] = {TextId{6340}, TextId{6341}, TextId{6342}, TextId{6343}};

void Fill(CCustomComboBox& combo, std::span<const TextId> texts) {
  for (const TextId text : texts) combo.AddString(text);
}

}  // namespace

CProgramSettingsSimpleShot::CProgramSettingsSimpleShot() : CProgramSettingsPage(kLayout), m_simpleShot(GetStored()) {}

SimpleShotSettings& CProgramSettingsSimpleShot::GetStored() {
  return GetSettings().m_simpleShot;
}

void CProgramSettingsSimpleShot::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kMeasureKey, m_simpleShot.measureKey);
  DDX_ComboIndex(dx, kSecondKey, m_simpleShot.secondMeasureKey);
  DDX_ComboIndex(dx, kAnglesUpdate, m_simpleShot.anglesUpdate);
}

void CProgramSettingsSimpleShot::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  Fill(Item<CCustomComboBox>(kMeasureKey), kKeyChoices);
  Fill(Item<CCustomComboBox>(kSecondKey), kKeyChoices);
  Fill(Item<CCustomComboBox>(kAnglesUpdate), kUpdateChoices);
  // The second key is hidden but still exchanged, so its box needs its entries all the same.
  ShowDlgItems({kSecondKey, kSecondKeyCaption}, false);
  // An instrument that is remote controlled sends its angles by itself; the choice stays hidden but kept.
  ShowDlgItems({kAnglesUpdate, kAnglesCaption}, iGetCaps(iGetInstrument(), InstCaps::RemoteControl) == 0);
  LoadControls();
}

}  // namespace corvane
