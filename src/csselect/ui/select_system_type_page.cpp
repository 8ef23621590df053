/*
 * Offers the kinds of system as radio buttons and tells the sheet which one is taken. m_Type
 * carries the choice: OnInitDialog derives it from what the sheet already holds, corrects it for
 * kinds the document cannot offer and writes it to the buttons, while a click reads it back from
 * them. Both ways end in TakeType, which passes the type to the sheet and sets the wizard's
 * buttons.
 */
#include "csselect/ui/select_system_type_page.h"

#include "cscore/document/document.h"
#include "cscore/entries/group_entries.h"
#include "framework/ui/message_box.h"

namespace csselect {
namespace {

constexpr DialogId kLayout{2177};
constexpr ControlId kZone{2232};
constexpr ControlId kSite{2233};
constexpr ControlId kPlane{2237};
constexpr ControlId kDefaultProjection{2236};
constexpr ControlId kGeographic{2234};
constexpr TextId kNoValidRecords{317};

}  // namespace

CSelectSystemTypePage::CSelectSystemTypePage(CLoadGeodeticSystemSheet& sheet)
    : CLoadGeodeticSystemBasePage(kLayout, sheet) {
  // One handler serves all five buttons, as it reads the choice from the group and not from the
  // button that was clicked.
  for (const ControlId id : {kZone, kSite, kPlane, kDefaultProjection, kGeographic}) {
    OnClick(id, [this](const Command&) { OnTypeClicked(); });
  }
}

void CSelectSystemTypePage::DoDataExchange(framework::CDataExchange& dx) {
  // The type travels as a plain number in the group that starts at kZone, so the values of
  // tSystemType have to follow the order of the buttons.
  framework::DDX_Radio(dx, kZone, m_Type);
}

tSystemType CSelectSystemTypePage::InitialType() const {
  const CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  const CVARNURecord* system = sheet.GetChosenSystem().get();
  // A chosen system says more than a chosen datum, so the datum is asked only when there is no
  // system.
  if (!system) system = sheet.GetChosenDatum().get();
  if (!system) return tSystemType::Zone;
  // The kind code is tried before the kind group, so these two kinds get their own type whatever
  // group they report.
  switch (system->GetKindCode()) {
    case tEntryKind::PlaneSite:
      return tSystemType::Plane;
    case tEntryKind::TMSite:
      return tSystemType::DefaultProjection;
    default:
      break;
  }
  if (system->GetKindGroup() == tKindGroup::Site) return tSystemType::Site;
  if (system->GetKindGroup() == tKindGroup::DatumMethod && !sheet.ExcludesGeographic()) return tSystemType::Geographic;
  return tSystemType::Zone;
}

void CSelectSystemTypePage::OnInitDialog() {
  m_Type = static_cast<int>(InitialType());
  CLoadGeodeticSystemBasePage::OnInitDialog();
  CloseUpHiddenChoices();

  const CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  // Sites are checked before zones because the fallback from Site is Zone, which the next check
  // may have to replace. With neither usable and planes excluded, a start at Site goes to Zone and
  // then to DefaultProjection.
  if (!HasUsableSite()) {
    EnableDlgItem(kSite, false);
    if (GetType() == tSystemType::Site) m_Type = static_cast<int>(tSystemType::Zone);
  }
  if (!HasUsableZone()) {
    EnableDlgItem(kZone, false);
    if (!sheet.ExcludesPlane()) {
      m_Type = static_cast<int>(tSystemType::Plane);
    } else if (!sheet.ExcludesDefaultProjection()) {
      m_Type = static_cast<int>(tSystemType::DefaultProjection);
    } else if (!sheet.ExcludesGeographic()) {
      m_Type = static_cast<int>(tSystemType::Geographic);
    } else {
      m_Type = static_cast<int>(tSystemType::None);
      // Told once the wizard is up, which then ends as cancelled.
      Defer([this] {
        framework::MessageBoxByIdType(kNoValidRecords, framework::MessageStyle::Error);
        GetSelectionSheet().CancelWizard();
      });
      // Leaves before TakeType, so the sheet is never given the type None from here.
      return;
    }
  }
  // The corrected type must reach the buttons first; a click goes the other way and reads them.
  UpdateData(false);
  TakeType();
}

void CSelectSystemTypePage::CloseUpHiddenChoices() {
  // The layout stacks the choices, so hiding one closes its gap and those below move up in their order.
  const CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  if (sheet.ExcludesPlane()) ShowDlgItem(kPlane, false);
  if (sheet.ExcludesDefaultProjection()) ShowDlgItem(kDefaultProjection, false);
  if (sheet.ExcludesGeographic()) ShowDlgItem(kGeographic, false);
}

bool CSelectSystemTypePage::HasUsableSite() const {
  const CVARNUDoc& document = GetSelectionSheet().GetDocument();
  for (const auto& site : document.GetSites()) {
    // A site counts only if it is visible and the document's CSIB version supports it.
    if (!site->IsHidden() && site->IsSupportedByVersion(document.GetCSIBVersion())) return true;
  }
  return false;
}

bool CSelectSystemTypePage::HasUsableZone() const {
  const CVARNUDoc& document = GetSelectionSheet().GetDocument();
  for (const auto& entry : document.GetZoneGroups()) {
    // A hidden or unsupported group rules out all its zones, however visible they are. A group
    // that passes still needs one visible zone, so an empty group does not count.
    if (entry->IsHidden() || !entry->IsSupportedByVersion(document.GetCSIBVersion())) continue;
    const auto& group = static_cast<const CVARNUZoneGroupRecord&>(*entry);
    for (const auto& zone : group.GetMembers()) {
      if (!zone->IsHidden()) return true;
    }
  }
  return false;
}

void CSelectSystemTypePage::OnTypeClicked() {
  // GetType reads m_Type, which still holds the previous choice until this exchange.
  UpdateData(true);
  TakeType();
}

void CSelectSystemTypePage::TakeType() {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  sheet.SetSystemType(GetType());
  // Next is offered and Finish is not, whatever the type, unlike SetChoiceButtons, which asks the
  // sheet whether the page is its last.
  sheet.SetPageButtons(!sheet.IsFirstPage(*this), true, false);
}

}  // namespace csselect
