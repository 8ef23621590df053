#include "cscore/editors/ui/datum/edit_datum_files.h"

#include "cscore/document/app_manager.h"
#include "cscore/editors/resource_files.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/field_routines.h"
#include "cscore/records/datum_records.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/resources.h"
#include "platform/text/format.h"

namespace cscore {
namespace {

constexpr DialogId kRegressionLayout{1069};
constexpr DialogId kGridLayout{1068};

constexpr ControlId kParametersFile{1023};
constexpr ControlId kLatitudeFile{1054};
constexpr ControlId kLongitudeFile{1055};
constexpr ControlId kHeightFile{1056};

constexpr TextId kFileNotAccessible{170};
constexpr TextId kNameTooLong{336};
constexpr TextId kNoRegressionFiles{254};
constexpr TextId kNoGridFiles{255};
constexpr TextId kRegressionFileMissing{253};
constexpr TextId kGridFileMissing{256};

}  // namespace

CEditDatumFilePage::CEditDatumFilePage(DialogId layout, CEditDatumSheet& sheet, QString pattern, TextId noFiles,
                                       TextId fileMissing)
    : CEditDatumPage(layout, sheet), m_Pattern(std::move(pattern)), m_NoFiles(noFiles), m_FileMissing(fileMissing) {}

void CEditDatumFilePage::OnInitDialog() {
  ReadRecord();
  m_Directory = GetAppManager().GetResourceDirectory();
  const QStringList names = ListResourceFiles(m_Directory, m_Pattern, tFileChoice::Writable);
  FillLists(names);
  CEditDatumPage::OnInitDialog();
  if (!IsOpen()) return;
  if (names.isEmpty()) {
    WarnText(platform::Format(platform::LoadResource(m_NoFiles), m_Directory));
    CloseSheet();
    return;
  }
  WarnOfMissingFiles();
  if (IsReadOnly()) {
    for (const tFileField& file : m_Files) EnableDlgItem(file.m_List, false);
  }
}

void CEditDatumFilePage::FillLists(const QStringList& names) {
  for (const tFileField& file : m_Files) {
    auto& list = Item<framework::CCustomComboBox>(file.m_List);
    list.ResetContent();
    if (file.m_Optional) list.AddString(QString());
    for (const QString& name : names) list.AddString(name);
  }
}

void CEditDatumFilePage::DoDataExchange(framework::CDataExchange& dx) {
  CEditDatumPage::DoDataExchange(dx);
  for (tFileField& file : m_Files) {
    auto& list = Item<framework::CCustomComboBox>(file.m_List);
    if (dx.IsSaving()) {
      file.m_Name = list.GetWindowText();
    } else {
      // The stored name picks the first file that begins with it, in any letter case.
      tEntryList(list).Select(-1);
      // Only the index chosen: a name not listed leaves the selection as it was, for the surveyor to choose.
      (void)tEntryList(list).SelectPrefix(file.m_Name);
    }
  }
}

void CEditDatumFilePage::WarnOfMissingFiles() {
  // A record without its first file is a new one, and has nothing to find.
  if (m_Files.empty() || m_Files.front().m_Name.isEmpty()) return;
  for (const tFileField& file : m_Files) {
    if (file.m_Name.isEmpty() || Item<framework::CCustomComboBox>(file.m_List).GetCurSel() >= 0) continue;
    WarnText(platform::Format(platform::LoadResource(m_FileMissing), FileInDirectory(m_Directory, file.m_Name)));
  }
}

bool CEditDatumFilePage::ValidatePage() {
  if (!CEditDatumPage::ValidatePage()) return false;
  for (const tFileField& file : m_Files) {
    if (file.m_Optional && file.m_Name.isEmpty()) continue;
    if (!IsPlainFile(FileInDirectory(m_Directory, file.m_Name))) {
      ReportFieldError(file.m_List, kFileNotAccessible);
      return false;
    }
  }
  for (const tFileField& file : m_Files) {
    if (file.m_Optional && file.m_Name.isEmpty()) continue;
    if (!IsShortFileName(file.m_Name)) {
      ReportFieldError(file.m_List, kNameTooLong);
      return false;
    }
  }
  return true;
}

CEditMultipleRegression::CEditMultipleRegression(CEditDatumSheet& sheet)
    : CEditDatumFilePage(kRegressionLayout, sheet, "*.mrp", kNoRegressionFiles, kRegressionFileMissing) {
  m_Files = {{kParametersFile, {}, false}};
}

void CEditMultipleRegression::ReadRecord() {
  if (const auto* record = dynamic_cast<const tMultipleRegressionRecord*>(Method().GetDatumRecord())) {
    m_Files[0].m_Name = record->GetFileName();
  }
}

void CEditMultipleRegression::StorePage() {
  CEditDatumPage::StorePage();
  if (auto* record = dynamic_cast<tMultipleRegressionRecord*>(Method().GetDatumRecord())) {
    record->SetFileName(m_Files[0].m_Name);
  }
}

CEditDatumGrid::CEditDatumGrid(CEditDatumSheet& sheet)
    : CEditDatumFilePage(kGridLayout, sheet, "*.dgf", kNoGridFiles, kGridFileMissing) {
  m_Files = {{kLatitudeFile, {}, false}, {kLongitudeFile, {}, false}, {kHeightFile, {}, true}};
}

void CEditDatumGrid::ReadRecord() {
  if (const auto* record = dynamic_cast<const tDatumGridRecord*>(Method().GetDatumRecord())) {
    m_Files[0].m_Name = record->GetLatitudeFile();
    m_Files[1].m_Name = record->GetLongitudeFile();
    m_Files[2].m_Name = record->GetHeightFile();
  }
}

void CEditDatumGrid::StorePage() {
  CEditDatumPage::StorePage();
  if (auto* record = dynamic_cast<tDatumGridRecord*>(Method().GetDatumRecord())) {
    record->SetLatitudeFile(m_Files[0].m_Name);
    record->SetLongitudeFile(m_Files[1].m_Name);
    record->SetHeightFile(m_Files[2].m_Name);
  }
}

}  // namespace cscore
