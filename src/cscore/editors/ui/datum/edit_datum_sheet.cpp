#include "cscore/editors/ui/datum/edit_datum_sheet.h"

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/editors/ui/datum/edit_datum_files.h"
#include "cscore/editors/ui/datum/edit_datum_methods.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/record_array.h"
#include "cscore/ui/field_exchange.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/resources.h"

namespace cscore {
namespace {

constexpr TextId kCaption{147};
constexpr TextId kNoEllipsoids{312};
constexpr TextId kNoEllipsoidChosen{166};
constexpr TextId kNameMissing{143};
constexpr TextId kDatumNameTaken{210};
constexpr TextId kEllipsoidMissing{169};
constexpr TextId kViewEllipsoidTip{300};
constexpr TextId kExportNameTip{301};
constexpr TextId kNameTip{302};

constexpr ControlId kName{1039};
constexpr ControlId kEllipsoid{1041};
constexpr ControlId kExportName{1042};
constexpr ControlId kViewEllipsoid{2222};
constexpr ControlId kTranslationLabels[] = {ControlId{2004}, ControlId{2005}, ControlId{2188}};

std::unique_ptr<CEditDatumPage> MakePage(tEntryKind kind, CEditDatumSheet& sheet) {
  switch (kind) {
    case tEntryKind::NoDatumTransformation:
      return std::make_unique<CEditWGS84>(sheet);
    case tEntryKind::Molodensky:
      return std::make_unique<CEditMolodensky>(sheet);
    case tEntryKind::SevenParameter:
      return std::make_unique<CEditSevenParameters>(sheet);
    case tEntryKind::MultipleRegression:
      return std::make_unique<CEditMultipleRegression>(sheet);
    case tEntryKind::DatumGrid:
      return std::make_unique<CEditDatumGrid>(sheet);
    default:
      return nullptr;
  }
}

/// The WGS 1984 method has nothing to edit, and kinds without a page nothing to show.
bool HasValuesToEdit(tEntryKind kind) {
  return kind == tEntryKind::Molodensky || kind == tEntryKind::SevenParameter ||
         kind == tEntryKind::MultipleRegression || kind == tEntryKind::DatumGrid;
}

}  // namespace

CEditDatumSheet::CEditDatumSheet(CVARNUDoc& document, CVARNUDatumMethodRecord& entry, bool readOnly, Window* parent)
    : CVARNUPropertySheet(kCaption, document, &entry, readOnly || !HasValuesToEdit(entry.GetKindCode()), parent),
      m_Page(MakePage(entry.GetKindCode(), *this)) {
  if (m_Page) AddPage(*m_Page);
}

CEditDatumSheet::~CEditDatumSheet() = default;

CVARNUDatumMethodRecord& CEditDatumSheet::GetMethod() const {
  return static_cast<CVARNUDatumMethodRecord&>(*GetEntry());
}

CEditDatumPage::CEditDatumPage(DialogId layout, CEditDatumSheet& sheet)
    : CVARNUPropertyPage(layout, sheet), m_DatumSheet(sheet) {
  OnClick(kViewEllipsoid, [this] { OnViewEllipsoid(); });
}

void CEditDatumPage::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Control(dx, kExportName, m_ExportNameEdit);
  AttachUnicodeEdit(dx, kName, m_NameEdit, &m_ExportNameEdit);
  ExchangeName(dx, kName, m_Name);
  ExchangeExportName(dx, kExportName, m_ExportName);
}

void CEditDatumPage::OnInitDialog() {
  CVARNUPropertyPage::OnInitDialog();
  m_Ellipsoids = std::make_unique<tEntryList>(Item<framework::CCustomComboBox>(kEllipsoid));
  FillEllipsoids();
  if (m_Ellipsoids->GetCount() == 0) {
    ShowError(kNoEllipsoids);
    CloseSheet();
    return;
  }
  m_Name = Method().GetRecordName();
  m_ExportName = Method().GetExportName();
  if (const auto& font = GetAppManager().GetAsciiFont()) m_ExportNameEdit.setFont(*font);
  m_NewDatum = m_Name.isEmpty();
  if (!m_NewDatum || IsReadOnly()) EnableDlgItems({kName, kExportName, kEllipsoid}, false);
  Item<Window>(kViewEllipsoid).Widget().setToolTip(platform::LoadResource(kViewEllipsoidTip));
  m_NameEdit.setToolTip(platform::LoadResource(kNameTip));
  m_ExportNameEdit.setToolTip(platform::LoadResource(kExportNameTip));
  LoadControls();
}

void CEditDatumPage::FillEllipsoids() {
  CVARNURecordArray visible;
  const CVARNUDoc& document = Sheet().GetDocument();
  (void)document.GetVisibleRecords(document.GetEllipsoids(), visible, !Method().IsHidden());
  for (const auto& ellipsoid : visible) m_Ellipsoids->Add(ellipsoid->GetDisplayName(), *ellipsoid);
  m_Ellipsoids->SelectRecord(Method().GetEllipsoid());
}

void CEditDatumPage::CloseSheet() {
  m_Open = false;
  CancelSheet(Sheet());
}

void CEditDatumPage::AddTranslationUnits() {
  for (const ControlId label : kTranslationLabels) {
    AppendUnitToLabel(*this, label, GetAppManager().GetDistanceUnitLabel());
  }
}

void CEditDatumPage::OnViewEllipsoid() {
  CVARNURecord* ellipsoid = m_Ellipsoids ? m_Ellipsoids->GetSelected() : nullptr;
  if (!ellipsoid) {
    Warn(kNoEllipsoidChosen);
    return;
  }
  ViewRecord(Sheet().GetDocument(), *ellipsoid, *this);
}

bool CEditDatumPage::ValidatePage() {
  if (m_Name.isEmpty() || m_ExportName.isEmpty()) {
    ReportFieldError(m_Name.isEmpty() ? kName : kExportName, kNameMissing);
    return false;
  }
  if (m_NewDatum && !NamesAreUnique(*this, Sheet().GetDocument().GetDatumGroups(), nullptr, m_Name, m_ExportName, kName,
                                    kExportName, kDatumNameTaken)) {
    return false;
  }
  if (!m_Ellipsoids->GetSelected()) {
    ReportFieldError(kEllipsoid, kEllipsoidMissing);
    return false;
  }
  return true;
}

void CEditDatumPage::StorePage() {
  if (CVARNURecord* ellipsoid = m_Ellipsoids->GetSelected()) (void)Method().SetEllipsoid(*ellipsoid);
  if (m_NewDatum) Method().SetNames(m_Name, m_ExportName);
}

}  // namespace cscore
