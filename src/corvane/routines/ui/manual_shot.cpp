#include "corvane/routines/ui/manual_shot.h"

#include <QLineEdit>

#include "corvane/document/job_document.h"
#include "corvane/routines/manual_shot_forms.h"
#include "corvane/setup/current_setup.h"
#include "framework/run_memory.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1859};
constexpr ControlId kDistanceButton{563};
constexpr ControlId kDistance{354};
constexpr ControlId kVerticalButton{561};
constexpr ControlId kVertical{344};
constexpr ControlId kHorizontalButton{565};
constexpr ControlId kHorizontal{564};

/// The forms chosen last, for the next shot in this run of the program.
struct ChosenForms {
  ScrollItemType horizontal = ScrollItemType::HorizontalAngle;
  ScrollItemType vertical = ScrollItemType::Zenith;
};

ChosenForms& LastForms() {
  static framework::RunMemory<ChosenForms> forms;
  return *forms;
}

}  // namespace

CManualShot::CManualShot() : CDialogCE(kLayout) {
  ShowOkCancelButtons();
  SetCloseWithOthers(false);
  OnMessage(kMsgOptionChanged, [] { return false; });
}

void CManualShot::DoDataExchange(CDataExchange& dx) {
  DDX_ScrollButton(dx, kHorizontalButton, m_horizontalButton, GetDlgItem(kHorizontal));
  DDX_ShotAngle(dx, kHorizontal, m_horizontalButton, m_reading);
  DDX_ScrollButton(dx, kDistanceButton, m_distanceButton, GetDlgItem(kDistance));
  DDX_ScrollButton(dx, kVerticalButton, m_verticalButton, GetDlgItem(kVertical), &m_distanceButton);
  DDX_ShotVertical(dx, kVertical, kDistance, m_verticalButton, m_zenith, m_slopeDistance);
  if (dx.IsSaving()) {
    LastForms() = {m_horizontalButton.GetCurrentItemId(), m_verticalButton.GetCurrentItemId()};
    LastManualShotKeyedAsAzimuth() = LastForms().horizontal == ScrollItemType::Direction;
  }
}

void CManualShot::OnInitDialog() {
  // The buttons exist once the base has exchanged; their forms are chosen before the values go in.
  CDialogCE::OnInitDialog();
  if (m_shot.Wants(kShotHorizontalAngle)) {
    m_horizontalButton.SelectItem(LastForms().horizontal);
  } else {
    EnableDlgItems({kHorizontalButton, kHorizontal}, false);
  }
  if (m_shot.Wants(kShotDistances)) {
    m_verticalButton.SelectItem(LastForms().vertical);
  } else {
    m_verticalButton.SelectItem(ScrollItemType::Zenith);
    m_verticalButton.EnableScrolling(false);
    EnableDlgItems({kDistanceButton, kDistance}, false);
    if (!m_shot.Wants(kShotZenithAngle)) EnableDlgItems({kVerticalButton, kVertical}, false);
  }
  if (IsSet(m_shot.m_horizontalAngle)) m_reading = m_shot.m_horizontalAngle;
  if (IsSet(m_shot.m_zenithAngle)) m_zenith = m_shot.m_zenithAngle;
  if (IsSet(m_shot.m_slopeDistance)) m_slopeDistance = m_shot.m_slopeDistance;
  LoadControls();
  // The surveyor types at once into the first value that the shot asks for.
  SetStartControl(m_shot.Wants(kShotHorizontalAngle) ? kHorizontal : kVertical);
}

bool CManualShot::IsTyped(ControlId edit) const {
  const auto* field = dynamic_cast<const QLineEdit*>(GetDlgItem(edit));
  return field && field->isModified();
}

void CManualShot::OnOK() {
  if (!UpdateData()) return;
  // A stored shot keeps the digits of the values that the surveyor did not retype, which the fields show rounded.
  // Shown as a zenith angle and a slope distance, each field holds one value; in the other forms both hold both.
  const bool separate = m_verticalButton.GetCurrentItemId() == ScrollItemType::Zenith &&
                        m_distanceButton.GetCurrentItemId() == ScrollItemType::SlopeDistance;
  const bool verticalTyped = IsTyped(kVertical) || (!separate && IsTyped(kDistance));
  const bool distanceTyped = IsTyped(kDistance) || (!separate && IsTyped(kVertical));
  if (m_isNewShot || IsTyped(kHorizontal))
    m_shot.m_horizontalAngle = m_shot.Wants(kShotHorizontalAngle) ? m_reading : kUnset;
  if (m_isNewShot || verticalTyped) m_shot.m_zenithAngle = m_shot.Wants(kShotZenithAngle) ? m_zenith : kUnset;
  if (m_isNewShot || distanceTyped)
    m_shot.m_slopeDistance = m_shot.Wants(kShotSlopeDistance) ? m_slopeDistance : kUnset;
  if (m_isNewShot) {
    // A keyed shot that the grid cannot scale is left without its reduced distances, which the taking of the shot
    // refuses with its message (HasValuesForMode) and the backsight check shows unset; a stored shot is reduced again
    // from these raw values.
    if (const CCorvaneDoc* document = GetJobDocument()) std::ignore = document->GetCurrentSetup().ReduceShot(m_shot);
    const InstrumentHandle instrument = iGetInstrument();
    if (iGetCaps(instrument, InstCaps::KeyedIn)) iDemoShotMsgData(instrument, m_shot);
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
