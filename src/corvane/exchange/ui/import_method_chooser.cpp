#include "corvane/exchange/ui/import_method_chooser.h"

#include <QFileInfo>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/exchange/exchange_folders.h"
#include "corvane/exchange/ui/ascii_import_wizard.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/routines/ui/generic_results_dialog.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr DialogId kChooserLayout{21381};
constexpr DialogId kLayerLayout{2140};
constexpr ControlId kMethodList{3983};
constexpr ControlId kImportByMethod{3984};
constexpr ControlId kPrompt{1465};
constexpr ControlId kLayer{1467};

constexpr TextId kChooseFileTitle{3099};
constexpr TextId kCannotImport{3385};
constexpr TextId kImportTitle{1692};

struct ImportMethod {
  TextId name;
  TextId filter;
};

// TODO(exchange): jobs of this program and legacy jobs, legacy coordinate files, DC files and the custom import
// definitions, as their imports are built. TODO(converter): exchange-XML jobs. TODO(landxml): XML point files.
constexpr ImportMethod kMethods[] = {
    {TextId{7486}, TextId{3536}},
    {TextId{7487}, TextId{3865}},
    {TextId{7490}, TextId{1264}},
};

// Kept for the next import of this run.
QString g_lastMethod;

/// The kinds of file whose import is not built yet, which must not be read as text.
bool IsOtherKindOfFile(const QString& extension) {
  const QString jobExtension = branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension();
  for (const QString& other : {jobExtension, QStringLiteral("job"), QStringLiteral("xml"), QStringLiteral("qwf"),
                               QStringLiteral("cr5"), QStringLiteral("dc")}) {
    if (extension.compare(other, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

std::optional<QString> ChooseImportFile(TextId filter) {
  CFileDialogCE dialog(/*open=*/true, branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension(), {},
                       FileDialogFlags::FileMustExist | FileDialogFlags::FolderMustExist,
                       LoadResourceString(filter) + "|");
  dialog.m_strTitle = LoadResourceString(kChooseFileTitle);
  dialog.m_strInitialFolder = GetImportStartFolder();
  if (dialog.DoModal() != DialogResult::Ok) return std::nullopt;
  return dialog.GetPathName();
}

void ShowImportSummary(const QStringList& summary) {
  CGenericResultsDlg results;
  results.SetWindowText(LoadResourceString(kImportTitle));
  for (const QString& line : summary) results.GetList().AddLine(line);
  results.DoModal();
}

}  // namespace

bool RunAsciiImport(const QString& path, const CDbId& layer) {
  CAsciiImportWizard wizard(path, layer);
  if (wizard.DoModal() != DialogResult::Ok) return false;
  const QStringList& summary = wizard.GetSummary();
  GetJobDocument()->AddNote(NoteType::Program, summary.join(", "));
  ShowImportSummary(summary);
  return true;
}

CImportMethodChooser::CImportMethodChooser(Window* owner) : CDialogCE(kChooserLayout, owner) {
  ShowCancelButtonOnly();
  OnClick(kImportByMethod, &CImportMethodChooser::OnImportByMethod);
}

void CImportMethodChooser::OnInitDialog() {
  auto& methods = Item<CCustomComboBox>(kMethodList);
  for (const ImportMethod& method : kMethods) methods.AddString(method.name);
  const int last = methods.FindStringExact(-1, g_lastMethod);
  if (last >= 0) m_method = last;
  CDialogCE::OnInitDialog();
}

void CImportMethodChooser::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kMethodList, m_method);
}

void CImportMethodChooser::OnImportByMethod() {
  if (!UpdateData() || m_method < 0 || m_method >= static_cast<int>(std::size(kMethods))) return;
  g_lastMethod = LoadResourceString(kMethods[m_method].name);
  const std::optional<QString> path = ChooseImportFile(kMethods[m_method].filter);
  if (!path) return;

  const QString extension = QFileInfo(*path).suffix();
  if (IsOtherKindOfFile(extension)) {
    MessageBoxTextType(FormatResourceStringValue(kCannotImport, *path), MessageStyle::Error);
    return;
  }
  CImportChooseLayer layer;
  if (layer.DoModal() != DialogResult::Ok) return;
  RememberImportFolder(*path);
  if (!RunAsciiImport(*path, layer.m_layerId)) {
    MessageBoxTextType(FormatResourceStringValue(kCannotImport, *path), MessageStyle::Error);
  }
  EndDialog(DialogResult::Cancel);
}

CImportChooseLayer::CImportChooseLayer(TextId prompt, Window* owner)
    : CDialogCE(kLayerLayout, owner),
      m_layerId(GetJobDocument()->GetLayerDatabase().GetDefaultLayerId()),
      m_prompt(prompt) {
  ShowOkCancelButtons();
}

void CImportChooseLayer::OnInitDialog() {
  CDialogCE::OnInitDialog();
  if (static_cast<bool>(m_prompt)) SetDlgItemText(kPrompt, LoadResourceString(m_prompt));
  ShowDlgItem(kPrompt, static_cast<bool>(m_prompt));
}

void CImportChooseLayer::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundDbId(dx, kLayer, m_layerRow, m_layerId);
}

}  // namespace corvane
