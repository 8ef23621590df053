/*
 * Asks the surveyor for a method and a file, then starts the import that fits. The method sets
 * only the filter of the file dialog; after that the extension of the chosen file selects the
 * import. XML and job files go straight to their importers, while the other kinds first ask for
 * the layer that takes the points. Definitions from the IXL folder have a list and a button of
 * their own. The layer and unit dialogs hand their answers back in public members, to be read
 * after they close with Ok.
 */
#include "corvane/exchange/ui/import_method_chooser.h"

#include <QFileInfo>

#include "branding/branding_info.h"
#include "corvane/document/dc_file_import.h"
#include "corvane/document/exchange_xml_import.h"
#include "corvane/document/import_cancel.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/legacy_job_import.h"
#include "corvane/exchange/dc_file.h"
#include "corvane/exchange/exchange_folders.h"
#include "corvane/exchange/landxml_options.h"
#include "corvane/exchange/legacy_coordinate_file.h"
#include "corvane/exchange/ui/ascii_import_wizard.h"
#include "corvane/exchange/ui/landxml_import_wizard.h"
#include "corvane/format/unit_names.h"
#include "corvane/frame/dialogs/unit_conflict_dialog.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/routines/ui/generic_results_dialog.h"
#include "corvane/settings/settings.h"
#include "framework/files/path_names.h"
#include "framework/run_memory.h"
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
constexpr ControlId kDefinitionList{3982};
constexpr ControlId kCustomImport{3985};
constexpr ControlId kDefinitionDivider{3986};
constexpr ControlId kPrompt{1465};
constexpr ControlId kLayer{1467};
constexpr DialogId kCr5Layout{1954};
constexpr ControlId kCr5FileName{858};
constexpr ControlId kCr5Unit{425};

constexpr TextId kChooseFileTitle{3099};
constexpr TextId kCannotImport{3385};
constexpr TextId kImportedNote{1784};

/// A file of another job merged into the open one, with the surveyor told of all that it does.
constexpr ImportOptions kMergeReported{.mode = ImportMode::Merge, .offerSystem = true, .report = true};
constexpr TextId kCr5Failed{1974};
constexpr TextId kAsciiSummaryTitle{4271};
constexpr TextId kCr5SummaryTitle{4272};
constexpr TextId kCustomSummaryTitle{4266};
constexpr TextId kNoDefinition{7508};
constexpr TextId kAllFiles{1264};

struct ImportMethod {
  TextId name;
  TextId filter;
};

// The row number in the list is the index into this table: OnInitDialog adds the names in this
// order and OnImportByMethod looks up m_method here, so the list must not reorder its rows.
constexpr ImportMethod kMethods[] = {
    {TextId{7483}, TextId{6576}}, {TextId{7484}, TextId{3664}}, {TextId{7485}, TextId{2246}},
    {TextId{7486}, TextId{3536}}, {TextId{7487}, TextId{3865}}, {TextId{7488}, TextId{3625}},
    {TextId{7489}, TextId{3878}}, {TextId{7781}, TextId{7755}}, {TextId{7490}, TextId{1264}},
};

// Kept for the next import of this run.
/// The names chosen last, for the next import of this run.
struct ImportMemory {
  QString method;
  QString definition;
};

ImportMemory& Memory() {
  static framework::RunMemory<ImportMemory> memory;
  return *memory;
}

// Serves both as the row in the list and as the remembered key, so RestoreChoices finds it again
// only while both come from here. Points.ixl with the patterns *.txt and *.csv reads "Points
// (*.txt;*.csv)".
QString DescribeDefinition(const CIXLCustomImporter& definition) {
  return Format("%s (%s)", QFileInfo(definition.GetDefinitionPath()).completeBaseName(),
                definition.GetFileSpecification().join(';'));
}

/// One entry for each of the definition's patterns.
QString DefinitionFilter(const CIXLCustomImporter& definition) {
  // Points.ixl with *.txt and *.csv gives "Points (*.txt)|*.txt|Points (*.csv)|*.csv|".
  // completeBaseName drops only the last suffix, so Points.v2.ixl is named Points.v2.
  const QString name = QFileInfo(definition.GetDefinitionPath()).completeBaseName();
  QString filter;
  for (const QString& pattern : definition.GetFileSpecification())
    filter += Format("%s (%s)|%s|", name, pattern, pattern);
  return filter.isEmpty() ? LoadResourceString(kAllFiles) : filter;
}

std::optional<QString> ChooseImportFile(const QString& filter) {
  CFileDialogCE dialog(/*open=*/true, branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension(), {},
                       FileDialogFlags::FileMustExist | FileDialogFlags::FolderMustExist, filter + "|");
  dialog.m_strTitle = LoadResourceString(kChooseFileTitle);
  dialog.m_strInitialFolder = GetImportStartFolder();
  if (dialog.DoModal() != DialogResult::Ok) return std::nullopt;
  return dialog.GetPathName();
}

// Takes the extension without its dot, as suffix() returns it. SITE.JOB matches "job", and only
// the part after the last dot counts, so site.dc.txt is a txt file.
bool HasExtension(const QString& path, QStringView extension) {
  return QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0;
}

/// An import that failed says so; one that the surveyor stopped has nothing more to say.
void ReportFailedImport(const QString& path) {
  if (WasImportCancelled()) return;
  MessageBoxTextType(FormatResourceStringValue(kCannotImport, path), MessageStyle::Error);
}

void ShowImportSummary(const QStringList& summary, TextId title) {
  CGenericResultsDlg results;
  results.SetWindowText(LoadResourceString(title));
  for (const QString& line : summary) results.GetList().AddLine(line);
  results.DoModal();
}

}  // namespace

bool RunAsciiImport(const JobHandle& job, const QString& path, const CDbId& layer) {
  CAsciiImportWizard wizard(job, path, layer);
  // Two endings come here without Ok: a cancelled wizard answers true and the caller stays silent,
  // a failed one answers false and the caller shows the message.
  if (wizard.DoModal() != DialogResult::Ok) return !wizard.ImportFailed();
  const QStringList& summary = wizard.GetSummary();
  if (!summary.isEmpty()) ShowImportSummary(summary, kAsciiSummaryTitle);
  // A history note; the points are stored.
  std::ignore = job.Document().AddNote(
      NoteType::Program,
      FormatResourceStringValue(kImportedNote, QFileInfo(path).fileName(),
                                GetDistanceUnitNameFor(static_cast<DistanceUnit>(wizard.m_options.fileUnit))));
  return true;
}

/// Reads the file into the job on the layer, notes it, and compacts and recalculates the job after it. A file that
/// fails part of the way leaves the points before the failure in the job, which is then brought in line as well.
bool ImportCr5File(CCorvaneDoc& document, CCR5File& file, const QString& path, const CDbId& layer, DistanceUnit unit) {
  // True in the end only when the file was read and the delayed writes were finished. Finish
  // stands first in the && below, so it runs even when Open failed part of the way. When Open
  // succeeds and Finish does not, the result is false although the note was already added.
  bool isImported = false;
  {
    // The points wait for the disk once, at the end.
    CSurveyFileDelayWriteHelper writes(document);
    // With import set, Open does all the reading and stores the points, which is why Close can
    // follow at once.
    isImported = file.Open(path, layer, /*import=*/true);
    if (isImported) {
      // The file was only read.
      std::ignore = file.Close();
      // A history note; the points are stored.
      std::ignore = document.AddNote(
          NoteType::Program,
          FormatResourceStringValue(kImportedNote, QFileInfo(path).fileName(), GetDistanceUnitNameFor(unit)));
    }
    // Until here nothing of the import was known to be on the disk.
    isImported = writes.Finish() && isImported;
  }
  // Stands after the block, so the helper is gone and the delayed writes are over before the job
  // is compacted.
  JobLifeCycle(document).CompactAndRecalculate();
  return isImported;
}

bool RunCr5Import(const JobHandle& job, const QString& path, const CDbId& layer) {
  CImportCr5 units(job, path);
  if (units.DoModal() != DialogResult::Ok) return false;
  CCR5File file(job.Document(), units.m_unit);
  // Must be set before ImportCr5File, because the points are stored, and existing ones met, inside
  // Open.
  file.SetExistingPointQuestion(AskAboutExistingAsciiPoint);
  if (ImportCr5File(job.Document(), file, path, layer, static_cast<DistanceUnit>(units.m_unit))) {
    ShowImportSummary(file.GetSummary(), kCr5SummaryTitle);
  } else {
    MessageBoxTextType(LoadResourceString(kCr5Failed) + path, MessageStyle::Error);
  }
  return true;
}

// m_unit is declared before m_job and so is initialised first; it has to read the parameter, as
// the member is not constructed at that point.
CImportCr5::CImportCr5(const JobHandle& job, QString path, Window* owner)
    : CDialogCE(kCr5Layout, owner),
      m_unit(static_cast<int>(job.Settings().GetSurveyUnits())),
      m_job(job),
      m_path(std::move(path)) {
  ShowOkCancelButtons();
}

void CImportCr5::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kCr5FileName, QFileInfo(m_path).fileName());
}

void CImportCr5::DoDataExchange(CDataExchange& dx) {
  // kCr5Unit is the first button of its group and m_unit the position of the checked one, so the
  // buttons have to stand in the order of the DistanceUnit values: the third button gives 2, US
  // survey feet.
  DDX_Radio(dx, kCr5Unit, m_unit);
}

void CImportCr5::OnOK() {
  if (!UpdateData()) return;
  // A unit other than the job's has to be confirmed. In a job in metres, 0, choosing 0 closes the
  // dialog at once, while choosing 2 opens the conflict dialog; cancelling that one leaves this
  // one open.
  if (m_unit != static_cast<int>(m_job.Settings().GetSurveyUnits())) {
    CUnitConflictDlg conflict(QFileInfo(m_path).fileName(), static_cast<DistanceUnit>(m_unit));
    if (conflict.DoModal() != DialogResult::Ok) return;
  }
  EndDialog(DialogResult::Ok);
}

CImportMethodChooser::CImportMethodChooser(const JobHandle& job, Window* owner)
    : CDialogCE(kChooserLayout, owner), m_job(job) {
  ShowCancelButtonOnly();
  OnClick(kImportByMethod, &CImportMethodChooser::OnImportByMethod);
  OnClick(kCustomImport, &CImportMethodChooser::OnCustomImport);
  // Read before the dialog opens, because OnInitDialog and DoDataExchange go by this list. The
  // folder name is appended without a separator, so the program folder has to end with one.
  m_definitions = LoadImportDefinitions(GetProgramFolder() + "IXL");
}

void CImportMethodChooser::OnInitDialog() {
  auto& methods = Item<CCustomComboBox>(kMethodList);
  for (const ImportMethod& method : kMethods) methods.AddString(method.name);
  auto& definitions = Item<CCustomComboBox>(kDefinitionList);
  for (const CIXLCustomImporter& definition : m_definitions) definitions.AddString(DescribeDefinition(definition));
  // Needs the filled lists to search in, and comes before the base call, which loads the controls
  // from m_method and m_definition.
  RestoreChoices();
  CDialogCE::OnInitDialog();
  const bool hasDefinitions = !m_definitions.empty();
  for (const ControlId id : {kDefinitionList, kCustomImport, kDefinitionDivider}) ShowDlgItem(id, hasDefinitions);
}

void CImportMethodChooser::RestoreChoices() {
  const int method = Item<CCustomComboBox>(kMethodList).FindStringExact(-1, Memory().method);
  // FindStringExact gives -1 for a text that is not in the list; the index then keeps its starting
  // value 0, the first row.
  if (method >= 0) m_method = method;
  const int definition = Item<CCustomComboBox>(kDefinitionList).FindStringExact(-1, Memory().definition);
  if (definition >= 0) m_definition = definition;
}

void CImportMethodChooser::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kMethodList, m_method);
  if (!m_definitions.empty()) DDX_ComboIndex(dx, kDefinitionList, m_definition);
}

void CImportMethodChooser::OnCustomImport() {
  if (!UpdateData() || m_definition < 0) return;
  const CIXLCustomImporter* definition = GetImportDefinitionAt(m_definitions, m_definition);
  if (!definition) {
    MessageBoxTextType(LoadResourceString(kNoDefinition), MessageStyle::Error);
    return;
  }
  // Stored before the file is chosen, so the definition is remembered even when the file dialog is
  // cancelled.
  Memory().definition = DescribeDefinition(*definition);
  const std::optional<QString> path = ChooseImportFile(DefinitionFilter(*definition));
  if (!path) return;
  CImportChooseLayer layer(m_job);
  if (layer.DoModal() != DialogResult::Ok) return;
  RememberImportFolder(*path);
  if (const std::optional<QStringList> summary =
          definition->Import(m_job.Document(), *path, layer.m_layerId, AskAboutExistingAsciiPoint)) {
    ShowImportSummary(*summary, kCustomSummaryTitle);
  }
  // Cancel is the result after a finished import as well, so it does not tell the chooser's caller
  // whether anything was imported.
  EndDialog(DialogResult::Cancel);
}

void CImportMethodChooser::OnImportByMethod() {
  if (!UpdateData() || m_method < 0 || m_method >= static_cast<int>(std::size(kMethods))) return;
  Memory().method = LoadResourceString(kMethods[m_method].name);
  const std::optional<QString> path = ChooseImportFile(LoadResourceString(kMethods[m_method].filter));
  if (!path) return;

  // Stands before the layer question because the XML wizard asks for layers on its own pages. The
  // extension outweighs the method: an xml file picked under another method comes here too.
  if (HasExtension(*path, u"xml")) {
    // The chooser stays open when XML cannot be read here; the check says why. The wizard reports for itself.
    if (!IsXmlDomAvailable()) return;
    RememberImportFolder(*path);
    CXMLImportWizard wizard(m_job, *path, QFileInfo(*path).fileName());
    wizard.DoModal();
    EndDialog(DialogResult::Cancel);
    return;
  }
  if (HasExtension(*path, branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension()) ||
      HasExtension(*path, u"qwf") || HasExtension(*path, u"job")) {
    // The chooser stays open when exchange XML cannot be read here; the check says why.
    if (HasExtension(*path, u"qwf") && !IsXmlDomAvailable()) return;
    RememberImportFolder(*path);
    CCorvaneDoc& document = m_job.Document();
    // The last arm takes what is neither qwf nor job, which by the test above is the survey file
    // extension. A further extension added to that test needs an arm of its own here, or its file
    // is handed to JobFileMerge.
    const bool isImported =
        HasExtension(*path, u"qwf")   ? ExchangeXmlImport(document, kMergeReported).Import(*path, *path)
        : HasExtension(*path, u"job") ? LegacyJobImport(document).Import(*path, /*intoOpenJob=*/true, *path)
                                      : JobFileMerge(document, kMergeReported).Merge(*path, *path);
    if (!isImported) ReportFailedImport(*path);
    EndDialog(DialogResult::Cancel);
    return;
  }
  CImportChooseLayer layer(m_job);
  if (layer.DoModal() != DialogResult::Ok) return;
  if (HasExtension(*path, u"dc")) {
    RememberImportFolder(*path);
    if (!DcFileImport(m_job.Document(), kMergeReported).Import(*path, layer.m_layerId)) ReportFailedImport(*path);
    EndDialog(DialogResult::Cancel);
    return;
  }
  if (HasExtension(*path, u"cr5")) {
    // False means that the unit question was cancelled. The folder is remembered only after this,
    // so such a cancel leaves the chooser open and the folder as it was.
    if (!RunCr5Import(m_job, *path, layer.m_layerId)) return;
    RememberImportFolder(*path);
    EndDialog(DialogResult::Cancel);
    return;
  }
  // An extension not matched above is read as ASCII, so points.csv and points.txt both end here
  // whatever method was chosen.
  RememberImportFolder(*path);
  if (!RunAsciiImport(m_job, *path, layer.m_layerId)) {
    MessageBoxTextType(FormatResourceStringValue(kCannotImport, *path), MessageStyle::Error);
  }
  EndDialog(DialogResult::Cancel);
}

CImportChooseLayer::CImportChooseLayer(const JobHandle& job, TextId prompt, Window* owner)
    : CDialogCE(kLayerLayout, owner),
      m_layerId(job.Document().GetLayerDatabase().GetDefaultLayerId()),
      m_prompt(prompt) {
  ShowOkCancelButtons();
}

void CImportChooseLayer::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // The default TextId counts as false; the prompt control is then hidden and its text left alone.
  if (static_cast<bool>(m_prompt)) SetDlgItemText(kPrompt, LoadResourceString(m_prompt));
  ShowDlgItem(kPrompt, static_cast<bool>(m_prompt));
}

void CImportChooseLayer::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundDbId(dx, kLayer, m_layerRow, m_layerId);
}

}  // namespace corvane
