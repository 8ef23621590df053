/*
 * Lists the receiver profiles of the rtk library and copies chosen ones in from a profile file or
 * out to one. Import and export are chains of prompts, in which a cancelled step ends the chain
 * silently and a refusal by the library ends it with a sound and a message. The library holds the
 * profiles, so the list is filled again after an import and on activation. The only settings
 * written here are the two folders in which the file choosers open next time.
 */
#include "corvane/settings/ui/gnss_receivers_page.h"

#include "corvane/controls/prompters/check_list_prompt.h"
#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/settings/receiver_import_names.h"
#include "corvane/settings/settings.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/message_box.h"
#include "platform/files/paths.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20953};
constexpr ControlId kImport{3876};
constexpr ControlId kExport{3906};
constexpr ControlId kListPlace{3534};
constexpr int kRowHeight = 48;
/// The library's receiver of a registration under way.
constexpr auto kTemporaryReceiver = "__TEMP_RECEIVER";

constexpr TextId kProfileFiles{7180};
constexpr TextId kChooseProfiles{6463};
constexpr TextId kImportButton{6464};
constexpr TextId kExportButton{1741};
constexpr TextId kRenameTitle{6212};
constexpr TextId kNameTaken{7080};
constexpr TextId kNothingToImport{2238};
constexpr TextId kImportRefused{7117};
constexpr TextId kNothingToExport{7118};
constexpr TextId kExportRefused{7119};

const QString kProfileExtension = "cvr";

QString ProfileFilter() {
  return LoadResourceString(kProfileFiles) + u'|';
}

/// The remembered folder while it is there, otherwise the open job's.
QString StartFolder(const QString& remembered) {
  // With neither an existing remembered folder nor an open job, the result is an empty string.
  if (!remembered.isEmpty() && FolderExists(remembered)) return remembered;
  const CCorvaneDoc* document = GetJobDocument();
  return document ? GetFolderOrPath(document->GetJobFilePath()) : QString();
}

void Refuse(TextId text, MessageStyle icon) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(text, icon);
}

// No value means that the surveyor cancelled, while an empty list means that the prompt was
// accepted with nothing ticked. Callers stop only on the former. The caption of the accept button
// is what tells import from export.
std::optional<QStringList> ChooseProfiles(const QStringList& names, TextId acceptCaption) {
  CCheckListPrompt prompt(LoadResourceString(kChooseProfiles), LoadResourceString(acceptCaption));
  prompt.SetItems(names);
  if (prompt.DoModal() != DialogResult::Ok) return std::nullopt;
  QStringList checked;
  prompt.GetCheckedItems(checked);
  return checked;
}

// The prompt opens with the taken name already filled in, so that it can be altered rather than
// keyed again. The answer is returned as keyed, without a check here; no value means cancelled.
std::optional<QString> AskForAnotherName(const QString& taken) {
  CPrompter prompter(PromptKind::Text);
  prompter.m_strTitle = LoadResourceString(kRenameTitle);
  prompter.m_strPrompt = FormatResourceStringValue(kNameTaken, taken);
  prompter.m_strValue = taken;
  if (prompter.DoModal() != DialogResult::Ok) return std::nullopt;
  return prompter.m_strValue;
}

}  // namespace

CProgramSettingsGnssReceivers::CProgramSettingsGnssReceivers()
    : CProgramSettingsPage(kLayout), m_list(*this, "Receiver Profiles") {
  // Excluded before OnInitDialog first fills the list, so that a registration under way does not
  // appear as a profile.
  m_list.AddExcludedName(kTemporaryReceiver);
  OnClick(kImport, [this] { OnImportReceivers(); });
  OnClick(kExport, [this] { OnExportReceivers(); });
}

void CProgramSettingsGnssReceivers::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  m_list.CreateInPlaceOf(kListPlace, kRowHeight);
  m_list.FillList();
}

void CProgramSettingsGnssReceivers::OnActivate(bool active) {
  CProgramSettingsPage::OnActivate(active);
  // Receivers imported or registered elsewhere since the page was last shown.
  if (active && m_list.IsWindow()) m_list.FillList();
}

// The file comes first here, because the names to choose from are read out of it. The library's
// receivers stay untouched until rtkImportInstruments, so cancelling any prompt before that
// imports nothing.
void CProgramSettingsGnssReceivers::OnImportReceivers() {
  FileSettings& files = GetSettings().m_files;
  CFileDialogCE chooser(true, kProfileExtension, {}, FileDialogFlags::FolderMustExist, ProfileFilter());
  chooser.m_strInitialFolder = StartFolder(files.importDirectory);
  if (chooser.DoModal() != DialogResult::Ok) return;
  const QString path = chooser.GetPathName();
  // Remembered as soon as a file is chosen, so the next chooser opens there even if this import is
  // cancelled later or refused.
  files.importDirectory = GetFolderOrPath(path);
  QStringList names;
  if (!rtkGetInstrumentListForImport(path, names) || names.isEmpty())
    return Refuse(kNothingToImport, MessageStyle::Information);
  const std::optional<QStringList> chosen = ChooseProfiles(names, kImportButton);
  if (!chosen) return;
  // The names to import under are settled separately from the names in the file: the library
  // judges whether a name is valid, and AskForAnotherName asks the surveyor for a different one.
  // The import call then needs both lists, the names in the file and the names to give them.
  const std::optional<QStringList> targets = ChooseImportNames(
      *chosen, [](const QString& name) { return rtkIsValidInstrumentName(name); }, AskForAnotherName);
  if (!targets) return;
  if (!rtkImportInstruments(path, *chosen, *targets)) return Refuse(kImportRefused, MessageStyle::Error);
  m_list.FillList();
  PlayFeedbackSound(FeedbackSound::Success);
}

// The reverse order of import: the profiles come from the library, so they are chosen before the
// file, and nothing is asked about a file when there is nothing to export. The list is not filled
// again, since the export only writes a file.
void CProgramSettingsGnssReceivers::OnExportReceivers() {
  QStringList names;
  if (!rtkGetInstrumentListForExport(names) || names.isEmpty())
    return Refuse(kNothingToExport, MessageStyle::Information);
  const std::optional<QStringList> chosen = ChooseProfiles(names, kExportButton);
  if (!chosen) return;
  FileSettings& files = GetSettings().m_files;
  CFileDialogCE chooser(false, kProfileExtension, {},
                        FileDialogFlags::FolderMustExist | FileDialogFlags::AskBeforeOverwriting, ProfileFilter());
  chooser.m_strInitialFolder = StartFolder(files.exportDirectory);
  if (chooser.DoModal() != DialogResult::Ok) return;
  const QString path = chooser.GetPathName();
  files.exportDirectory = GetFolderOrPath(path);
  if (!rtkExportInstruments(path, *chosen)) return Refuse(kExportRefused, MessageStyle::Error);
  PlayFeedbackSound(FeedbackSound::Success);
}

}  // namespace corvane
