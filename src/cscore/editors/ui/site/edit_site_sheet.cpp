/*
 * Builds the property sheet for a site from the pages that suit its kind, and runs its first page,
 * which holds the names, the units and, for a zone-based site, the zone. The sheet keeps the
 * chosen zone, so that other pages can work with it before it is stored. The first page loads its
 * members from the entry and record in OnInitDialog, checks them in ValidatePage and writes them
 * in StorePage, in that order. Its zone-based form extends these steps and calls the plain form
 * first in each.
 */
#include "cscore/editors/ui/site/edit_site_sheet.h"

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/editors/ui/site/edit_site_pages.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/ui/field_exchange.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/resources.h"

namespace cscore {
namespace {

constexpr TextId kSheetCaption{211};
constexpr TextId kZoneBasedCaption{219};
constexpr TextId kLatLongCaption{220};
constexpr TextId kDirectCalibrationCaption{218};
constexpr TextId kProjectionParametersTitle{221};
constexpr TextId kNameMissing{143};
constexpr TextId kNameTaken{168};
constexpr TextId kNoZones{202};
constexpr TextId kGroupMissing{212};
constexpr TextId kZoneMissing{213};
constexpr TextId kHorizontalUnitsMissing{214};
constexpr TextId kVerticalUnitsMissing{215};
constexpr TextId kZoneChangeWarning{227};
constexpr TextId kZoneNotChosen{296};
constexpr TextId kExportNameTip{301};
constexpr TextId kNameTip{302};
constexpr TextId kViewZoneTip{305};

constexpr DialogId kSiteLayout{2168};
constexpr DialogId kZoneBasedLayout{1089};
constexpr ControlId kHorizontalUnits{2160};
constexpr ControlId kVerticalUnits{2161};
constexpr ControlId kName{2162};
constexpr ControlId kExportName{2163};
constexpr ControlId kGroup{2153};
constexpr ControlId kZone{2154};
constexpr ControlId kUseDefaults{2155};
constexpr ControlId kViewZone{2225};

// Kinds without a caption of their own share the general one; the sheet opens those read-only.
TextId CaptionOf(tEntryKind kind) {
  switch (kind) {
    case tEntryKind::ZoneBasedSite:
      return kZoneBasedCaption;
    case tEntryKind::LatLongSite:
      return kLatLongCaption;
    case tEntryKind::DirectCalibrationSite:
      return kDirectCalibrationCaption;
    default:
      return kSheetCaption;
  }
}

// Null for no entry as well as for an entry whose record is not a zone, so callers need just one
// test.
tZoneRecord* ZoneOf(const CVARNURecord* entry) {
  return entry ? dynamic_cast<tZoneRecord*>(entry->GetDatabaseRecord()) : nullptr;
}

}  // namespace

// Kinds outside the three editable ones are read-only whatever the caller asks for. An empty
// display name marks a new site; this is settled here, before StorePage can give the entry a name.
CEditSiteSheet::CEditSiteSheet(CVARNUDoc& document, CVARNUSiteRecord& entry, bool readOnly, Window* parent)
    : CVARNUPropertySheet(CaptionOf(entry.GetKindCode()), document, &entry,
                          readOnly || (entry.GetKindCode() != tEntryKind::ZoneBasedSite &&
                                       entry.GetKindCode() != tEntryKind::LatLongSite &&
                                       entry.GetKindCode() != tEntryKind::DirectCalibrationSite),
                          parent),
      m_NewSite(entry.GetDisplayName().isEmpty()) {
  switch (entry.GetKindCode()) {
    case tEntryKind::ZoneBasedSite:
      if (const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(entry.GetDatabaseRecord())) {
        // Set from the record at once, so the sheet can answer for the zone before the zone page
        // has been opened.
        m_ChosenZone = document.EntryOf(site->GetZone());
      }
      m_SitePage = std::make_unique<CEditZoneBasedSite>(*this);
      m_Datum = std::make_unique<CEditSiteDatum>(*this);
      m_Geoid = std::make_unique<CEditSiteGeoid>(*this);
      // A new zone-based site goes without this page, so code that uses m_Llh must allow for null.
      if (!m_NewSite) m_Llh = std::make_unique<CEditSiteLLHAdjustment>(*this);
      m_Plane = std::make_unique<CEditSitePlaneAdjustment>(*this);
      m_Height = std::make_unique<CEditSiteHeightAdjustment>(*this);
      m_GroundScale = std::make_unique<CEditSiteGroundScaleFactor>(*this);
      break;
    case tEntryKind::LatLongSite:
      m_SitePage = std::make_unique<CEditSite>(*this);
      m_Datum = std::make_unique<CEditSiteDatum>(*this);
      m_Geoid = std::make_unique<CEditSiteGeoid>(*this);
      m_Llh = std::make_unique<CEditSiteLLHAdjustment>(*this);
      break;
    case tEntryKind::DirectCalibrationSite:
      m_SitePage = std::make_unique<CEditSite>(*this);
      m_Geoid = std::make_unique<CEditSiteGeoid>(*this);
      m_Origin = std::make_unique<CEditSiteOrigin>(*this);
      m_Llh = std::make_unique<CEditDirectCalSiteAdjustment>(*this);
      break;
    default:
      // A keyed-in plane or transverse Mercator site is defined in the selection wizard; here it only shows its
      // names and units.
      m_SitePage = std::make_unique<CEditSite>(*this);
      break;
  }
  // Each case above makes a site page, so it needs no test; the others are added if the kind has
  // them.
  AddPage(*m_SitePage);
  if (m_Datum) AddPage(*m_Datum);
  if (m_Geoid) AddPage(*m_Geoid);
  if (m_Origin) AddPage(*m_Origin);
  if (m_Llh) {
    // m_Llh also holds the projection parameters of a direct calibration, whose page class derives
    // from the adjustment page, and they need a different title.
    const bool projection = entry.GetKindCode() == tEntryKind::DirectCalibrationSite;
    AddPage(*m_Llh, projection ? platform::LoadResource(kProjectionParametersTitle) : QString());
  }
  if (m_Plane) AddPage(*m_Plane);
  if (m_Height) AddPage(*m_Height);
  if (m_GroundScale) AddPage(*m_GroundScale);
}

// Defined here, where the page classes are complete, as their owning pointers need for deletion.
CEditSiteSheet::~CEditSiteSheet() = default;

CVARNUSiteRecord& CEditSiteSheet::GetSiteEntry() const {
  // The cast holds because the constructor accepts nothing but a site entry and hands its address
  // to the base.
  return static_cast<CVARNUSiteRecord&>(*GetEntry());
}

tSiteRecord* CEditSiteSheet::GetSite() const {
  return GetSiteEntry().GetSiteRecord();
}

CEditSite::CEditSite(CEditSiteSheet& sheet) : CEditSite(kSiteLayout, sheet) {}

// Lets a derived page bring its own layout. That layout must have the name and unit controls too,
// since the exchange and set-up below run for both.
CEditSite::CEditSite(DialogId layout, CEditSiteSheet& sheet) : CSitePropertyPage(layout, sheet) {}

void CEditSite::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Control(dx, kExportName, m_ExportNameEdit);
  // Takes the export name's edit as its partner, so that edit is attached first.
  AttachUnicodeEdit(dx, kName, m_NameEdit, &m_ExportNameEdit);
  ExchangeName(dx, kName, m_Name);
  ExchangeExportName(dx, kExportName, m_ExportName);
  // The list index is itself the unit number that goes into the record, so FillLengthUnits must
  // list units in that numbering. A negative index means that none is chosen.
  framework::DDX_ComboIndex(dx, kHorizontalUnits, m_HorizontalUnit);
  framework::DDX_ComboIndex(dx, kVerticalUnits, m_VerticalUnit);
}

void CEditSite::OnInitDialog() {
  CSitePropertyPage::OnInitDialog();
  m_Name = SiteEntry().GetDisplayName();
  m_ExportName = SiteEntry().GetExportName();
  if (const auto& font = GetAppManager().GetAsciiFont()) m_ExportNameEdit.setFont(*font);
  for (const ControlId list : {kHorizontalUnits, kVerticalUnits})
    FillLengthUnits(Item<framework::CCustomComboBox>(list));
  if (tSiteRecord* site = Site()) {
    // A copy: changes to it reach the site through SetAziParameters.
    tAziParameters units = site->GetAziParameters();
    if (Sheet().IsNewSite()) {
      // A new site takes the settings' units at once.
      auto& manager = GetAppManager();
      units.SetHorizontalUnit(manager.GetDistanceConverter().m_Unit);
      units.SetVerticalUnit(manager.GetHeightConverter().m_Unit);
      site->SetAziParameters(units);
    }
    m_HorizontalUnit = units.GetHorizontalUnit();
    m_VerticalUnit = units.GetVerticalUnit();
  }
  if (IsReadOnly()) EnableDlgItems({kName, kExportName, kHorizontalUnits, kVerticalUnits}, false);
  m_NameEdit.setToolTip(platform::LoadResource(kNameTip));
  m_ExportNameEdit.setToolTip(platform::LoadResource(kExportNameTip));
  LoadControls();
}

// Stops at the first problem, with missing names before duplicates and units last. If both names
// are empty, the display name is the one reported.
bool CEditSite::ValidatePage() {
  if (m_Name.isEmpty() || m_ExportName.isEmpty()) {
    ReportFieldError(m_Name.isEmpty() ? kName : kExportName, kNameMissing);
    return false;
  }
  // Skips the site's own entry, so keeping a name unchanged is no clash. Display names are
  // compared with display names and export names with export names, so one site's display name may
  // equal another's export name.
  const auto taken = [&](auto same) {
    return std::ranges::any_of(Sheet().GetDocument().GetSites(),
                               [&](const CVARNURecordPtr& site) { return site.get() != &SiteEntry() && same(*site); });
  };
  if (taken([this](const CVARNURecord& site) { return site.GetDisplayName() == m_Name; })) {
    ReportFieldError(kName, kNameTaken);
    return false;
  }
  if (taken([this](const CVARNURecord& site) { return site.GetExportName() == m_ExportName; })) {
    ReportFieldError(kExportName, kNameTaken);
    return false;
  }
  if (m_HorizontalUnit < 0 || m_VerticalUnit < 0) {
    const bool horizontal = m_HorizontalUnit < 0;
    ReportFieldError(horizontal ? kHorizontalUnits : kVerticalUnits,
                     horizontal ? kHorizontalUnitsMissing : kVerticalUnitsMissing);
    return false;
  }
  return true;
}

// Relies on ValidatePage having passed; otherwise a negative unit index could be written. The
// units are changed in a copy of the parameters, which keeps their other settings.
void CEditSite::StorePage() {
  if (tSiteRecord* site = Site()) {
    tAziParameters units = site->GetAziParameters();
    units.SetHorizontalUnit(m_HorizontalUnit);
    units.SetVerticalUnit(m_VerticalUnit);
    site->SetAziParameters(units);
  }
  SiteEntry().SetNames(m_Name, m_ExportName);
}

CEditZoneBasedSite::CEditZoneBasedSite(CEditSiteSheet& sheet) : CEditSite(kZoneBasedLayout, sheet) {
  // A new group means a new list of zones, so the list is filled before the selection is acted on.
  // If no zone is selected then, OnZoneChosen does nothing.
  OnSelect(kGroup, [this] {
    FillZones();
    OnZoneChosen();
  });
  OnSelect(kZone, [this] { OnZoneChosen(); });
  OnClick(kUseDefaults, [this] { OnUseDefaults(); });
  OnClick(kViewZone, [this] {
    if (CVARNURecord* zone = m_Zones->GetSelected()) {
      ViewRecord(Sheet().GetDocument(), *zone, *this);
    } else {
      Warn(kZoneNotChosen);
    }
  });
}

CEditZoneBasedSite::~CEditZoneBasedSite() = default;

void CEditZoneBasedSite::DoDataExchange(framework::CDataExchange& dx) {
  CEditSite::DoDataExchange(dx);
  framework::DDX_Check(dx, kUseDefaults, m_UseDefaults);
}

void CEditZoneBasedSite::OnInitDialog() {
  CEditSite::OnInitDialog();
  m_Groups = std::make_unique<tEntryList>(Item<framework::CCustomComboBox>(kGroup));
  m_Zones = std::make_unique<tEntryList>(Item<framework::CCustomComboBox>(kZone));
  // A hidden site may use hidden groups and zones; for other sites they are left out here and in
  // FillZones.
  const bool hiddenSite = SiteEntry().IsHidden();
  CVARNURecordArray visible;
  const CVARNUDoc& document = Sheet().GetDocument();
  (void)document.GetVisibleRecords(document.GetZoneGroups(), visible, !hiddenSite);
  for (const auto& group : visible) {
    const auto& members = static_cast<const CVARNUZoneGroupRecord&>(*group).GetMembers();
    // A group with nothing to offer is dropped, as choosing it would leave the zone list empty.
    // That covers a group without members, even for a hidden site.
    const bool offered = std::ranges::any_of(
        members, [hiddenSite](const CVARNURecordPtr& member) { return hiddenSite || !member->IsHidden(); });
    if (offered) m_Groups->Add(group->GetDisplayName(), *group);
  }
  // Without a zone the site cannot be defined, so the sheet closes and the rest of the set-up is
  // skipped.
  if (m_Groups->GetCount() == 0) {
    ShowError(kNoZones);
    CancelSheet(Sheet());
    return;
  }
  if (Sheet().IsNewSite()) {
    m_Groups->Select(0);
    FillZones();
    m_Zones->Select(0);
    // Must be set before OnZoneChosen, which then replaces the units taken from the settings with
    // those of the first zone.
    m_UseDefaults = true;
    OnZoneChosen();
  } else {
    SelectSiteZone();
    const tZoneRecord* zone = ZoneOf(m_Zones->GetSelected());
    const tAziParameters& units = Site()->GetAziParameters();
    // The record does not say whether the zone's units were asked for, so it is inferred: both
    // must match. Zone units 2 and 2 with site units 2 and 1 leave the box clear, as does having
    // no zone selected.
    m_UseDefaults = zone && zone->GetDefaultParameters().GetHorizontalUnit() == units.GetHorizontalUnit() &&
                    zone->GetDefaultParameters().GetVerticalUnit() == units.GetVerticalUnit();
  }
  if (IsReadOnly()) {
    EnableDlgItems({kGroup, kZone, kUseDefaults}, false);
  } else {
    EnableUnits();
  }
  Item<Window>(kViewZone).Widget().setToolTip(platform::LoadResource(kViewZoneTip));
  LoadControls();
}

// Shows the zone held in the record, both on opening and when ValidatePage takes back a change.
// The group must be selected before FillZones, which lists that group's zones.
void CEditZoneBasedSite::SelectSiteZone() {
  const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(Site());
  const auto* zone =
      site ? dynamic_cast<const CVARNUZoneRecord*>(Sheet().GetDocument().EntryOf(site->GetZone())) : nullptr;
  // Cleared first, so a group name that is not found leaves no group selected rather than an
  // earlier one.
  m_Groups->Select(-1);
  // Only the index chosen: a name not listed leaves the selection as it was, for the surveyor to choose.
  if (zone && zone->GetGroup()) (void)m_Groups->SelectExact(zone->GetGroup()->GetDisplayName());
  FillZones();
  // Only the index chosen: a name not listed leaves the selection as it was, for the surveyor to choose.
  if (zone) (void)m_Zones->SelectExact(zone->GetDisplayName());
  // Passes on null when nothing is selected, so the sheet does not go on offering a zone that the
  // list does not show.
  Sheet().SetChosenZone(m_Zones->GetSelected());
}

void CEditZoneBasedSite::FillZones() {
  m_Zones->Clear();
  const CVARNURecord* group = m_Groups->GetSelected();
  if (!group) return;
  const bool hiddenSite = SiteEntry().IsHidden();
  for (const auto& member : static_cast<const CVARNUZoneGroupRecord&>(*group).GetMembers()) {
    if (hiddenSite || !member->IsHidden()) m_Zones->Add(member->GetDisplayName(), *member);
  }
  const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(Site());
  // Selects the site's recorded zone again if this group has it. Otherwise the sheet keeps the
  // zone it had, and ValidatePage insists on a selection before going on.
  if (site && m_Zones->SelectRecord(site->GetZone()) >= 0) Sheet().SetChosenZone(m_Zones->GetSelected());
}

void CEditZoneBasedSite::OnZoneChosen() {
  CVARNURecord* zone = m_Zones->GetSelected();
  // Without a selection, the sheet's zone and the units stay as they are.
  if (!zone) return;
  Sheet().SetChosenZone(zone);
  if (m_UseDefaults) TakeZoneUnits();
}

void CEditZoneBasedSite::TakeZoneUnits() {
  if (const tZoneRecord* zone = ZoneOf(Sheet().GetChosenZone())) {
    m_HorizontalUnit = zone->GetDefaultParameters().GetHorizontalUnit();
    m_VerticalUnit = zone->GetDefaultParameters().GetVerticalUnit();
    // Sets the two lists directly. OnZoneChosen has not read the fields, so LoadControls here
    // would write older names over what is being typed.
    Item<framework::CCustomComboBox>(kHorizontalUnits).SetCurSel(m_HorizontalUnit);
    Item<framework::CCustomComboBox>(kVerticalUnits).SetCurSel(m_VerticalUnit);
  }
}

void CEditZoneBasedSite::EnableUnits() {
  EnableDlgItems({kHorizontalUnits, kVerticalUnits}, !m_UseDefaults);
}

// The fields are read first, both to learn the new state of the box and to keep typed names
// through LoadControls. Clearing the box leaves the zone's units in place as a starting point for
// the surveyor's own.
void CEditZoneBasedSite::OnUseDefaults() {
  (void)UpdateDataWithMode(true);  // quiet: OK or Next says which field is bad
  if (m_UseDefaults) TakeZoneUnits();
  if (!IsReadOnly()) EnableUnits();
  LoadControls();
}

bool CEditZoneBasedSite::ValidatePage() {
  if (!CEditSite::ValidatePage()) return false;
  if (!m_Groups->GetSelected()) {
    ReportFieldError(kGroup, kGroupMissing);
    return false;
  }
  CVARNURecord* zone = m_Zones->GetSelected();
  if (!zone) {
    ReportFieldError(kZone, kZoneMissing);
    return false;
  }
  const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(Site());
  // Outside the wizard, a zone other than the recorded one needs the surveyor's consent. On a
  // refusal, the lists go back to the recorded zone and the page does not pass.
  if (!IsWizard() && site && zone->GetDatabaseRecord() != site->GetZone() && !AskYesNo(kZoneChangeWarning)) {
    SelectSiteZone();
    FocusDlgItem(kGroup);
    return false;
  }
  // Brings the sheet into line with the list, since FillZones can leave an earlier zone there.
  Sheet().SetChosenZone(zone);
  return true;
}

void CEditZoneBasedSite::StorePage() {
  CEditSite::StorePage();
  auto* site = dynamic_cast<tZoneBasedSiteRecord*>(Site());
  // Takes the zone that ValidatePage handed to the sheet. If there is none, or the record is not
  // zone-based, the record's zone stays as it was.
  if (tZoneRecord* zone = ZoneOf(Sheet().GetChosenZone()); site && zone) site->SetZone(zone);
}

}  // namespace cscore
