/*
 * Edits a geoid model in a sheet with a single page, chosen by the exact type of the entry's
 * record. The common page handles the two names; the grid page adds a file from the resource
 * directory, and the calibrated page adds seven numbers. Each page copies the entry into members
 * when it opens, exchanges them with the controls, checks them in ValidatePage and writes them in
 * StorePage. StorePage checks nothing itself, so it relies on a ValidatePage that has passed.
 * Derived pages call the common page's version of each step and add their own part.
 */
#include "cscore/editors/ui/geoid/edit_geoid_sheet.h"

#include <array>

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/editors/grid_file_wrapper.h"
#include "cscore/editors/resource_files.h"
#include "cscore/entries/field_routines.h"
#include "cscore/entries/record_array.h"
#include "cscore/records/geoid_records.h"
#include "cscore/ui/field_exchange.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/resources.h"
#include "platform/system/components.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"
#include "platform/ui/wait_cursor.h"

namespace cscore {
namespace {

constexpr TextId kCaption{173};
constexpr TextId kNameMissing{143};
constexpr TextId kNameTaken{168};
constexpr TextId kFileNotAccessible{170};
constexpr TextId kNoGridFiles{252};
constexpr TextId kGridFileMissing{251};
constexpr TextId kExportNameTip{301};
constexpr TextId kNameTip{302};
constexpr TextId kNameTooLong{336};
constexpr TextId kFileUnreadable{366};

constexpr DialogId kGridLayout{1018};
constexpr DialogId kCalibratedLayout{1095};

constexpr ControlId kName{1058};
constexpr ControlId kExportName{1059};
constexpr ControlId kFile{1023};
constexpr ControlId kOriginX{1094};
constexpr ControlId kOriginY{2170};
constexpr ControlId kOriginZ{1096};
constexpr ControlId kTranslationZ{1048};
constexpr ControlId kRotationX{1050};
constexpr ControlId kRotationY{1052};
constexpr ControlId kScale{1012};
// The labels that get a unit appended when the page opens: four lengths and two angles. The scale
// has no unit and so no entry here.
constexpr std::array kDistanceLabels{ControlId{2197}, ControlId{2198}, ControlId{2199}, ControlId{2188}};
constexpr std::array kAngleLabels{ControlId{2189}, ControlId{2190}};

// Runs parallel to kCalibratedKinds and follows the argument order of CheckSiteCalibratedGeoid.
// The fifth entry, for example, is kRotationX here and Angle there; reordering one list alone
// would report an error on the wrong field or in the wrong unit.
constexpr std::array kCalibratedFields{kOriginX, kOriginY, kOriginZ, kTranslationZ, kRotationX, kRotationY, kScale};
constexpr std::array kCalibratedKinds{tValueKind::Distance, tValueKind::Distance, tValueKind::Distance,
                                      tValueKind::Distance, tValueKind::Angle,    tValueKind::Angle,
                                      tValueKind::Plain};

// Compares exact types, so a record class derived from one of these two gets no page.
std::unique_ptr<CEditGeoidPage> MakePage(const tGeolibDatabaseRecord* record, CVARNUPropertySheet& sheet) {
  if (!record) return nullptr;
  if (typeid(*record) == typeid(tGeoidGridRecord)) return std::make_unique<CEditGeoidGrid>(sheet);
  if (typeid(*record) == typeid(tSiteCalibrationGeoidRecord)) return std::make_unique<CEditSiteCalibratedGeoid>(sheet);
  return nullptr;
}

// Has to accept the same record types as MakePage. A type known only to MakePage would get a page
// in a read-only sheet, and one known only here would give an editable sheet without a page.
bool HasPage(const CVARNURecord& entry) {
  const tGeolibDatabaseRecord* record = entry.GetDatabaseRecord();
  return record &&
         (typeid(*record) == typeid(tGeoidGridRecord) || typeid(*record) == typeid(tSiteCalibrationGeoidRecord));
}

}  // namespace

// The read-only state is settled through HasPage because the base class is constructed before
// m_Page exists. MakePage then receives a sheet whose own constructor is still running, so a page
// constructor may keep the reference but should not expect a finished sheet.
CEditGeoidSheet::CEditGeoidSheet(CVARNUDoc& document, CVARNURecord& entry, bool readOnly, Window* parent)
    : CVARNUPropertySheet(kCaption, document, &entry, readOnly || !HasPage(entry), parent),
      m_Page(MakePage(entry.GetDatabaseRecord(), *this)) {
  if (m_Page) AddPage(*m_Page);
}

CEditGeoidSheet::~CEditGeoidSheet() = default;

// The link between the two names is off for a grid, whose export name is taken from the chosen
// file, and on for a calibrated geoid.
CEditGeoidPage::CEditGeoidPage(DialogId layout, CVARNUPropertySheet& sheet, bool linkNames)
    : CVARNUPropertyPage(layout, sheet), m_GeoidSheet(sheet), m_LinkNames(linkNames) {}

void CEditGeoidPage::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Control(dx, kExportName, m_ExportNameEdit);
  AttachUnicodeEdit(dx, kName, m_NameEdit, m_LinkNames ? &m_ExportNameEdit : nullptr);
  ExchangeName(dx, kName, m_Name);
  ExchangeExportName(dx, kExportName, m_ExportName);
}

// Ends by loading the controls from the members. A derived page must therefore fill the members
// that its DoDataExchange shows before it calls this method.
void CEditGeoidPage::OnInitDialog() {
  CVARNUPropertyPage::OnInitDialog();
  m_Name = Entry().GetDisplayName();
  m_ExportName = Entry().GetExportName();
  if (const auto& font = GetAppManager().GetAsciiFont()) m_ExportNameEdit.setFont(*font);
  m_NewRecord = m_Name.isEmpty();
  if (IsReadOnly()) EnableDlgItem(kName, false);
  m_NameEdit.setToolTip(platform::LoadResource(kNameTip));
  m_ExportNameEdit.setToolTip(platform::LoadResource(kExportNameTip));
  LoadControls();
}

// Checks the members, so the controls must have been read into them beforehand. Both names are
// required, and with both empty the display name is reported first.
bool CEditGeoidPage::ValidatePage() {
  if (m_Name.isEmpty() || m_ExportName.isEmpty()) {
    ReportFieldError(m_Name.isEmpty() ? kName : kExportName, kNameMissing);
    return false;
  }
  const auto& models = Sheet().GetDocument().GetGeoidModels();
  // Looks for a model other than the edited one that satisfies the given comparison. Leaving the
  // entry out by address lets it keep its own names.
  const auto taken = [&](auto same) {
    return std::ranges::any_of(models,
                               [&](const CVARNURecordPtr& model) { return model.get() != &Entry() && same(*model); });
  };
  if (taken([this](const CVARNURecord& model) { return model.GetDisplayName() == m_Name; })) {
    ReportFieldError(kName, kNameTaken);
    return false;
  }
  if (taken([this](const CVARNURecord& model) { return model.GetExportName() == m_ExportName; })) {
    ReportFieldError(kExportName, kNameTaken);
    return false;
  }
  return true;
}

void CEditGeoidPage::StorePage() {
  Entry().SetNames(m_Name, m_ExportName);
}

// m_Component can be null; OnFileChosen tests for that, and the rest of the page works without it.
CEditGeoidGrid::CEditGeoidGrid(CVARNUPropertySheet& sheet)
    : CEditGeoidPage(kGridLayout, sheet, false),
      m_Directory(GetAppManager().GetResourceDirectory()),
      m_Component(platform::CreateComponent<IGridFileWrapper>(kGridFileWrapperId)) {
  OnSelect(kFile, [this] { OnFileChosen(); });
}

CEditGeoidGrid::~CEditGeoidGrid() = default;

// Depends on m_FileName, which holds the stored name at first and follows the list only after the
// controls have been read.
QString CEditGeoidGrid::FilePath() const {
  return FileInDirectory(m_Directory, m_FileName);
}

void CEditGeoidGrid::OnInitDialog() {
  if (const auto* grid = dynamic_cast<const tGeoidGridRecord*>(Entry().GetDatabaseRecord())) {
    m_FileName = grid->GetFileName();
  }
  CEditGeoidPage::OnInitDialog();
  auto& files = Item<framework::CCustomComboBox>(kFile);
  // A read-only page shows the stored name as the sole entry and never looks in the directory, so
  // a missing file brings no warning here.
  if (IsReadOnly()) {
    files.AddString(m_FileName);
    files.SetCurSel(0);
    EnableDlgItem(kFile, false);
    return;
  }
  const QStringList names = ListResourceFiles(m_Directory, "*.ggf", tFileChoice::AnyPlain);
  // With no file to choose from, the page is of no use: it names the directory it searched and
  // cancels the sheet.
  if (names.isEmpty()) {
    WarnText(platform::Format(platform::LoadResource(kNoGridFiles), m_Directory));
    CancelSheet(Sheet());
    return;
  }
  for (const QString& name : names) files.AddString(name);
  // A new model has no file name yet and gets no warning. A stored file that is no longer listed
  // only brings a warning; the sheet stays open so that another can be chosen.
  if (!m_FileName.isEmpty() && tEntryList(files).SelectPrefix(m_FileName) < 0) {
    WarnText(platform::Format(platform::LoadResource(kGridFileMissing), FilePath()));
  }
}

void CEditGeoidGrid::DoDataExchange(framework::CDataExchange& dx) {
  CEditGeoidPage::DoDataExchange(dx);
  // The list keeps its own selection while the fields are shown; only saving reads it.
  if (dx.IsSaving()) m_FileName = Item<framework::CCustomComboBox>(kFile).GetWindowText();
}

void CEditGeoidGrid::OnFileChosen() {
  // Reading the controls first brings the new selection into m_FileName, on which FilePath
  // depends, and keeps a display name typed so far from being overwritten by LoadControls below.
  if (!UpdateData()) return;
  // Without the component the file cannot tell its text, and the export name stays as it is.
  if (!m_Component) return;
  const platform::CWaitCursor wait;
  QString text;
  // The text is asked for only if the file opened. After either failure the export name keeps its
  // value.
  if (components::Failed(m_Component->Open(FilePath())) || components::Failed(m_Component->GetText(text))) {
    Warn(kFileUnreadable);
    return;
  }
  m_ExportName = platform::EncodeText(text);
  LoadControls();
}

// The names are checked first, then the file, then the length of its name. The file is looked up
// again although it came from a list, since it may have disappeared after the page opened.
bool CEditGeoidGrid::ValidatePage() {
  if (!CEditGeoidPage::ValidatePage()) return false;
  if (m_FileName.isEmpty() || !IsPlainFile(FilePath())) {
    ReportFieldError(kFile, kFileNotAccessible);
    return false;
  }
  if (!IsShortFileName(m_FileName)) {
    ReportFieldError(kFile, kNameTooLong);
    return false;
  }
  return true;
}

// Stores the bare file name without its directory; FilePath joins the two whenever the file is
// needed.
void CEditGeoidGrid::StorePage() {
  CEditGeoidPage::StorePage();
  if (auto* grid = dynamic_cast<tGeoidGridRecord*>(Entry().GetDatabaseRecord())) grid->SetFileName(m_FileName);
}

CEditSiteCalibratedGeoid::CEditSiteCalibratedGeoid(CVARNUPropertySheet& sheet)
    : CEditGeoidPage(kCalibratedLayout, sheet, true) {}

void CEditSiteCalibratedGeoid::OnInitDialog() {
  // Read before the common OnInitDialog, which loads the controls; done afterwards, the fields
  // would show the zeros that the members start with.
  if (const auto* geoid = dynamic_cast<const tSiteCalibrationGeoidRecord*>(Entry().GetDatabaseRecord())) {
    m_Origin = geoid->GetOrigin();
    m_TranslationZ = geoid->GetTranslationZ();
    m_RotationX = geoid->GetRotationX();
    m_RotationY = geoid->GetRotationY();
    m_Scale = geoid->GetScaleFactor();
  }
  CEditGeoidPage::OnInitDialog();
  const auto& manager = GetAppManager();
  for (const ControlId label : kDistanceLabels) AppendUnitToLabel(*this, label, manager.GetDistanceUnitLabel());
  for (const ControlId label : kAngleLabels) AppendUnitToLabel(*this, label, manager.GetAngleUnitLabel());
  if (IsReadOnly()) {
    for (const ControlId field : kCalibratedFields) EnableDlgItem(field, false);
  }
}

// Lengths and angles pass through their own exchange routines, while the scale is a plain number.
// The members hold the values just as the record gives and takes them.
void CEditSiteCalibratedGeoid::DoDataExchange(framework::CDataExchange& dx) {
  CEditGeoidPage::DoDataExchange(dx);
  ExchangeDistance(dx, kOriginX, m_Origin.x);
  ExchangeDistance(dx, kOriginY, m_Origin.y);
  ExchangeDistance(dx, kOriginZ, m_Origin.z);
  ExchangeDistance(dx, kTranslationZ, m_TranslationZ);
  ExchangeAngle(dx, kRotationX, m_RotationX);
  ExchangeAngle(dx, kRotationY, m_RotationY);
  ExchangeNumber(dx, kScale, m_Scale);
}

bool CEditSiteCalibratedGeoid::ValidatePage() {
  if (!CEditGeoidPage::ValidatePage()) return false;
  // All seven values are checked in one call, in the order of kCalibratedFields, and a failure is
  // reported from that single result.
  const tRangeResult result =
      CheckSiteCalibratedGeoid(m_Origin.x, m_Origin.y, m_Origin.z, m_TranslationZ, m_RotationX, m_RotationY, m_Scale);
  if (result.IsValid()) return true;
  // It tells the surveyor; the control it gives is only for a caller that moves on to it.
  (void)ReportRangeError(*this, result, kCalibratedFields, kCalibratedKinds);
  return false;
}

void CEditSiteCalibratedGeoid::StorePage() {
  CEditGeoidPage::StorePage();
  // The cast guards the numbers only: with a record of another type, the names would still be
  // stored.
  if (auto* geoid = dynamic_cast<tSiteCalibrationGeoidRecord*>(Entry().GetDatabaseRecord())) {
    geoid->SetOrigin(m_Origin);
    geoid->SetTranslationZ(m_TranslationZ);
    geoid->SetRotationX(m_RotationX);
    geoid->SetRotationY(m_RotationY);
    geoid->SetScaleFactor(m_Scale);
  }
}

}  // namespace cscore
