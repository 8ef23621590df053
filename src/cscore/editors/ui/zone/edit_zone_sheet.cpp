#include "cscore/editors/ui/zone/edit_zone_sheet.h"

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/editors/ui/zone/edit_grid_pages.h"
#include "cscore/editors/ui/zone/edit_projection.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/zone_group_record.h"
#include "cscore/records/zone_record.h"
#include "cscore/ui/field_exchange.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/resources.h"

namespace cscore {
namespace {

constexpr TextId kCaption{142};
constexpr TextId kNameMissing{143};
constexpr TextId kNameTaken{168};
constexpr TextId kDatumMissing{200};
constexpr TextId kMethodMissing{201};
constexpr TextId kCoordinateUnitsMissing{206};
constexpr TextId kAltitudeUnitsMissing{207};
constexpr TextId kNone{240};
constexpr TextId kExportNameTip{301};
constexpr TextId kNameTip{302};
constexpr TextId kViewDatumTip{303};
constexpr TextId kNoDatums{313};

constexpr DialogId kZoneLayout{1064};
constexpr ControlId kName{1001};
constexpr ControlId kDatum{1002};
constexpr ControlId kHorizontalUnits{1003};
constexpr ControlId kVerticalUnits{1004};
constexpr ControlId kMethod{1005};
constexpr ControlId kExportName{1006};
constexpr ControlId kViewDatum{2223};

constexpr int kNoneIndex = 0;

}  // namespace

CEditZoneSheet::CEditZoneSheet(CVARNUDoc& document, CVARNUZoneRecord& entry, bool readOnly, Window* parent)
    : CVARNUPropertySheet(kCaption, document, &entry, readOnly || !HasProjectionPage(entry), parent),
      m_Zone(std::make_unique<CEditZone>(*this)),
      m_Geoid(std::make_unique<CEditGeoidModel>(*this)),
      m_Projection(MakeProjectionPage(entry, *this)),
      m_ShiftGrid(std::make_unique<CEditShiftGrid>(*this)) {
  AddPage(*m_Zone);
  AddPage(*m_Geoid);
  if (m_Projection) AddPage(*m_Projection);
  AddPage(*m_ShiftGrid);
}

CEditZoneSheet::~CEditZoneSheet() = default;

void CEditZoneSheet::SetCoverage(const tArea& area) {
  m_CoverageDefined = true;
  m_CoverageArea = std::make_unique<tArea>(area);
}

void CEditZoneSheet::ClearCoverage() {
  m_CoverageDefined = false;
}

void CEditZoneSheet::StoreCoverage() const {
  tZoneRecord* zone = GetZone();
  if (!zone || !m_CoverageDefined) return;
  zone->SetArea(*m_CoverageDefined, *m_CoverageDefined && m_CoverageArea ? *m_CoverageArea : zone->GetArea());
}

CVARNUZoneRecord& CEditZoneSheet::GetZoneEntry() const {
  return static_cast<CVARNUZoneRecord&>(*GetEntry());
}

tZoneRecord* CEditZoneSheet::GetZone() const {
  return GetZoneEntry().GetZoneRecord();
}

CEditZone::CEditZone(CEditZoneSheet& sheet) : CZonePropertyPage(kZoneLayout, sheet) {
  OnSelect(kDatum, [this] {
    m_DatumIndex = m_Datums->GetSelection();
    FillMethods();
  });
  OnClick(kViewDatum, [this] { OnViewDatum(); });
}

CEditZone::~CEditZone() = default;

void CEditZone::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Control(dx, kExportName, m_ExportNameEdit);
  AttachUnicodeEdit(dx, kName, m_NameEdit, &m_ExportNameEdit);
  ExchangeName(dx, kName, m_Name);
  ExchangeExportName(dx, kExportName, m_ExportName);
  framework::DDX_ComboIndex(dx, kHorizontalUnits, m_HorizontalUnit);
  framework::DDX_ComboIndex(dx, kVerticalUnits, m_VerticalUnit);
  if (dx.IsSaving()) {
    m_DatumIndex = m_Datums->GetSelection();
    m_MethodIndex = m_Methods->GetSelection();
  }
}

void CEditZone::OnInitDialog() {
  CZonePropertyPage::OnInitDialog();
  m_Datums = std::make_unique<tEntryList>(Item<framework::CCustomComboBox>(kDatum));
  m_Methods = std::make_unique<tEntryList>(Item<framework::CCustomComboBox>(kMethod));
  m_Name = ZoneEntry().GetDisplayName();
  m_ExportName = ZoneEntry().GetExportName();
  if (const auto& font = GetAppManager().GetAsciiFont()) m_ExportNameEdit.setFont(*font);
  m_NewRecord = m_Name.isEmpty();
  tZoneRecord* zone = Zone();
  if (zone) {
    m_HorizontalUnit = zone->GetDefaultParameters().GetHorizontalUnit();
    m_VerticalUnit = zone->GetDefaultParameters().GetVerticalUnit();
  }
  for (const ControlId list : {kHorizontalUnits, kVerticalUnits})
    FillLengthUnits(Item<framework::CCustomComboBox>(list));
  if (!FillDatums()) {
    ShowError(kNoDatums);
    CancelSheet(Sheet());
    return;
  }
  SelectDatum();
  if (m_NewRecord && zone) {
    // A new system takes the settings' units at once.
    auto& manager = GetAppManager();
    tAziParameters units = zone->GetDefaultParameters();
    units.SetHorizontalUnit(manager.GetDistanceConverter().m_Unit);
    units.SetVerticalUnit(manager.GetHeightConverter().m_Unit);
    zone->SetDefaultParameters(units);
    m_HorizontalUnit = units.GetHorizontalUnit();
    m_VerticalUnit = units.GetVerticalUnit();
  }
  FillMethods();
  if (m_NewRecord && m_Methods->GetCount() > 0) m_Methods->Select(0);
  m_MethodIndex = m_Methods->GetSelection();
  if (IsReadOnly()) EnableDlgItems({kName, kExportName, kDatum, kMethod, kHorizontalUnits, kVerticalUnits}, false);
  m_NameEdit.setToolTip(platform::LoadResource(kNameTip));
  m_ExportNameEdit.setToolTip(platform::LoadResource(kExportNameTip));
  Item<Window>(kViewDatum).Widget().setToolTip(platform::LoadResource(kViewDatumTip));
  LoadControls();
}

bool CEditZone::FillDatums() {
  if (FillDatumGroups(*m_Datums, Sheet().GetDocument(), ZoneEntry(), true) == 0) return false;
  Item<framework::CCustomComboBox>(kDatum).InsertString(kNoneIndex, platform::LoadResource(kNone));
  return true;
}

void CEditZone::SelectDatum() {
  const tZoneRecord* zone = Zone();
  const tDatumConversionRecord* datum = zone ? zone->GetDatum() : nullptr;
  if (!datum && m_NewRecord) {
    if (const CVARNUDatumMethodRecord* standard = Sheet().GetDocument().FindDefaultDatum()) {
      datum = standard->GetDatumRecord();
    }
  }
  m_Datums->Select(kNoneIndex);
  // Only the index chosen: a name not listed leaves the selection as it was, for the surveyor to choose.
  if (datum) (void)m_Datums->SelectPrefix(datum->GetName());
  m_DatumIndex = m_Datums->GetSelection();
}

bool CEditZone::IsGroupChosen() const {
  return m_Datums->GetSelection() > kNoneIndex;
}

void CEditZone::FillMethods() {
  m_Methods->Clear();
  if (m_Datums->GetSelection() < 0) return;
  if (!IsGroupChosen()) {
    EnableDlgItem(kMethod, false);
    return;
  }
  EnableDlgItem(kMethod, !IsReadOnly());
  const tZoneRecord* zone = Zone();
  (void)FillDatumMethods(*m_Methods, *m_Datums->GetSelected(), zone ? zone->GetDatum() : nullptr, true);
}

void CEditZone::OnViewDatum() {
  ViewDatumMethod(Sheet().GetDocument(), IsGroupChosen(), *m_Methods, *this);
}

bool CEditZone::NamesAreUnique() {
  const CVARNUZoneGroupRecord* group = ZoneEntry().GetGroup();
  return !group || cscore::NamesAreUnique(*this, group->GetMembers(), &ZoneEntry(), m_Name, m_ExportName, kName,
                                          kExportName, kNameTaken);
}

bool CEditZone::ValidatePage() {
  m_ChosenMethod = nullptr;
  if (m_Name.isEmpty() || m_ExportName.isEmpty()) {
    ReportFieldError(m_Name.isEmpty() ? kName : kExportName, kNameMissing);
    return false;
  }
  if (!NamesAreUnique()) return false;
  if (m_DatumIndex < 0) {
    ReportFieldError(kDatum, kDatumMissing);
    return false;
  }
  if (IsGroupChosen() && m_MethodIndex < 0) {
    ReportFieldError(kMethod, kMethodMissing);
    return false;
  }
  if (m_HorizontalUnit < 0 || m_VerticalUnit < 0) {
    const bool horizontal = m_HorizontalUnit < 0;
    ReportFieldError(horizontal ? kHorizontalUnits : kVerticalUnits,
                     horizontal ? kCoordinateUnitsMissing : kAltitudeUnitsMissing);
    return false;
  }
  if (IsGroupChosen()) m_ChosenMethod = m_Methods->GetSelected();
  return true;
}

void CEditZone::StorePage() {
  tZoneRecord* zone = Zone();
  if (!zone) return;
  if (auto* method = static_cast<CVARNUDatumMethodRecord*>(m_ChosenMethod)) {
    zone->SetDatum(method->GetDatumRecord());
  } else if (m_DatumIndex == kNoneIndex) {
    // The sites on this system keep the datum that it loses.
    if (tDatumConversionRecord* datum = zone->GetDatum()) Sheet().GetDocument().SetDatumOfDependentSites(*zone, datum);
    zone->SetDatum(nullptr);
  }
  tAziParameters units = zone->GetDefaultParameters();
  units.SetHorizontalUnit(m_HorizontalUnit);
  units.SetVerticalUnit(m_VerticalUnit);
  zone->SetDefaultParameters(units);
  ZoneEntry().SetNames(m_Name, m_ExportName);
  if (m_NewRecord) {
    if (const CVARNUZoneGroupRecord* group = ZoneEntry().GetGroup()) {
      zone->SetZoneGroup(dynamic_cast<tZoneGroupRecord*>(group->GetDatabaseRecord()));
    }
  }
}

}  // namespace cscore
