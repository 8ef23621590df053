/*
 * Runs the two-page wizard that reads a LandXML file into the job. The wizard owns the choices and
 * both pages hold a reference to them, so what a page stores is there for the other page and for
 * the import without copying. Finish on the second page checks the chosen layer, then ImportFile
 * turns the choices into reader options and runs the import, with callbacks that ask about point
 * names.
 */
#include "corvane/exchange/ui/landxml_import_wizard.h"

#include "corvane/document/job_document.h"
#include "corvane/editors/ui/point_name_conflicts.h"
#include "corvane/exchange/landxml/landxml_import.h"
#include "corvane/exchange/ui/ascii_import_wizard.h"
#include "corvane/jobdata/layer_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayersPage{20543};
constexpr DialogId kContentsPage{20544};

constexpr ControlId kOneLayer{2490};
constexpr ControlId kFileLayers{2491};
constexpr ControlId kLayer{1467};
constexpr ControlId kReadSection{2487};
constexpr ControlId kSectionOnOwnLayer{2488};
constexpr ControlId kNameAttribute{2489};
// Has the same number as kOneLayer, which is no clash: that button is on the layers page, this
// control on the contents page, and each page uses only its own controls.
constexpr ControlId kDescriptionAttribute{2490};

constexpr TextId kTitle{3626};
constexpr TextId kLayerIsGone{3629};

std::optional<ValidPointNameReply> AskForValidName(const QString& invalidName, const QString& proposal,
                                                   const QString& label) {
  CReplaceInvalidPointNameDlg dialog(invalidName, proposal);
  dialog.m_message = label;
  const DialogResult result = dialog.DoModal();
  // Anything but the two rename buttons, closing the dialog included, gives no name.
  if (result != CReplaceInvalidPointNameDlg::kRename && result != CReplaceInvalidPointNameDlg::kRenameAll)
    return std::nullopt;
  return ValidPointNameReply{dialog.m_newName, result == CReplaceInvalidPointNameDlg::kRenameAll};
}

}  // namespace

// Runs while the wizard itself is still being built, as the page is its member. Only references
// may be taken here: the wizard's constructor body, which sets pointLayerId, has not run yet.
CXMLImportSetting::CXMLImportSetting(CXMLImportWizard& wizard)
    : CWizardCEPage(kLayersPage), m_choices(wizard.GetChoices()) {
  OnClick(kOneLayer, [this] { EnableLayer(); });
  OnClick(kFileLayers, [this] { EnableLayer(); });
}

void CXMLImportSetting::DoDataExchange(CDataExchange& dx) {
  DDX_Choice(dx, kOneLayer, m_choices.allPointsOnOneLayer);
  DDX_CompoundDbId(dx, kLayer, m_layerRow, m_choices.pointLayerId);
}

bool CXMLImportSetting::IsPageAvailable(bool) {
  // Must come before EnableLayer, which reads the state of the buttons and not the stored choices.
  LoadControls();
  EnableLayer();
  return true;
}

void CXMLImportSetting::EnableLayer() {
  EnableDlgItem(kLayer, IsDlgButtonChecked(kOneLayer));
}

CXMLImportSetting1::CXMLImportSetting1(CXMLImportWizard& wizard)
    : CWizardCEPage(kContentsPage), m_wizard(wizard), m_choices(wizard.GetChoices()) {
  OnClick(kReadSection, [this] { EnableLayer(); });
  OnClick(kSectionOnOwnLayer, [this] { EnableLayer(); });
}

void CXMLImportSetting1::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kReadSection, m_choices.readSection);
  DDX_Check(dx, kSectionOnOwnLayer, m_choices.sectionOnOwnLayer);
  DDX_CompoundDbId(dx, kLayer, m_layerRow, m_choices.sectionLayerId);
  DDX_Choice(dx, kNameAttribute, m_choices.name);
  DDX_Choice(dx, kDescriptionAttribute, m_choices.description);
}

bool CXMLImportSetting1::IsPageAvailable(bool) {
  LoadControls();
  EnableLayer();
  return true;
}

void CXMLImportSetting1::EnableLayer() {
  const bool readSection = IsDlgButtonChecked(kReadSection);
  EnableDlgItem(kSectionOnOwnLayer, readSection);
  // With the section box clear, both controls are disabled even when the own-layer box is still
  // checked.
  EnableDlgItem(kLayer, readSection && IsDlgButtonChecked(kSectionOnOwnLayer));
}

bool CXMLImportSetting1::OnWizardFinish() {
  if (!UpdateData()) return false;
  // The layer chosen on the first page may have been deleted since, from its row's menu.
  if (m_choices.allPointsOnOneLayer &&
      !m_wizard.Job().Document().GetLayerDatabase().FindLayerById(m_choices.pointLayerId)) {
    MessageBoxTextType(LoadResourceString(kLayerIsGone), MessageStyle::Error);
    // Leads to the layers page, which was added just before this one; false keeps the wizard open
    // there.
    m_wizard.OnBack();
    return false;
  }
  return m_wizard.ImportFile();
}

CXMLImportWizard::CXMLImportWizard(const JobHandle& job, QString path, QString readerName)
    : m_job(job), m_path(std::move(path)), m_readerName(std::move(readerName)) {
  m_choices.pointLayerId = m_job.Document().GetLayerDatabase().GetDefaultLayerId();
  SetTitle(LoadResourceString(kTitle));
  AddPage(m_layersPage);
  AddPage(m_contentsPage);
}

bool CXMLImportWizard::ImportFile() {
  // Every point of the file reaches the job, under its own name or another, so no point is skipped.
  CVDataFileLoadXML importer(m_job.Document(), AskAboutExistingPointWithoutSkipping, AskForValidName);
  importer.SetReaderOptions(MakeLandXmlReaderOptions(m_job.Document(), m_choices));
  // The import tells the surveyor what it did, or why it could not; either way the wizard has done its part.
  std::ignore = importer.Import(m_path, m_readerName);
  return true;
}

}  // namespace corvane
