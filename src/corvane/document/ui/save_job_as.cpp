/*
 * Saves the open job to a new path and then brings along the files that it names. The save comes
 * first, and a failed one ends everything before a file is copied. The feature library follows,
 * then, for another folder only, the base map images with their world files, and last the
 * document's companions are told of both folders. A refusal to replace the library ends the run
 * early, while stopping among the base maps still lets the companions hear of the move.
 */
#include "corvane/document/ui/save_job_as.h"

#include <QDir>
#include <QFileInfo>

#include "branding/branding_info.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_file_copy.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/format/ui/file_copy.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/message_box.h"
#include "platform/files/file.h"

namespace corvane {
namespace {

constexpr TextId kCopyOverBasemap{1282};
constexpr TextId kUntitled{1861};
constexpr TextId kReplaceCompanion{1906};
constexpr TextId kCannotCreate{2217};
constexpr TextId kBasemapNotCopied{4223};
constexpr TextId kCopyOtherBasemaps{4225};
constexpr TextId kJobFilter{6576};

/// A world file's extension for each image extension, in the order in which they are looked for.
struct WorldFileRule {
  QStringView image;
  QStringView world;
};
constexpr WorldFileRule kWorldFiles[] = {{u"TIF", u"TFW"}, {u"JPG", u"JGW"}, {u"JPG", u"JPW"}};

// Compares the cleaned texts without regard to case, so "C:/Jobs/" and "c:/jobs" are one folder.
bool IsSameFolder(const QString& first, const QString& second) {
  return QDir::cleanPath(first).compare(QDir::cleanPath(second), Qt::CaseInsensitive) == 0;
}

/// A name that the job gives, which must stay inside the folder that it is joined to.
bool StaysInFolder(const QString& name) {
  // Cleaning resolves inner steps before the tests: "maps/../../a.tif" becomes "../a.tif" and is
  // refused, while "maps/../a.tif" becomes "a.tif" and passes. The colon test refuses a drive
  // letter even where Qt would call the path relative.
  const QString clean = QDir::cleanPath(NormalizeSeparators(name));
  return !clean.isEmpty() && QDir::isRelativePath(clean) && clean != u".." && !clean.startsWith(u"../") &&
         !clean.contains(u':');
}

/// A linked file may bear the name of a job that is open, even the one just saved: copied over it, the job would go on
/// writing to a file that had lost its name.
bool IsHeldForWriting(const QString& target) {
  return IsJobFileInUse(target);
}

/// Where the surveyor wants the job; nothing when cancelled.
std::optional<QString> ChooseTarget(const QString& jobPath) {
  QString name = QFileInfo(jobPath).completeBaseName();
  if (name.isEmpty()) name = LoadResourceString(kUntitled);
  CFileDialogCE dialog(/*open=*/false, branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension(), name,
                       FileDialogFlags::AskBeforeOverwriting | FileDialogFlags::FolderMustExist,
                       LoadResourceString(kJobFilter) + "|");
  dialog.m_strInitialFolder = GetFolderFromPath(jobPath);
  if (dialog.DoModal() != DialogResult::Ok) return std::nullopt;
  return dialog.GetPathName();
}

/// False when the surveyor would rather stop.
bool CopyCompanionFile(const QString& name, const QString& oldFolder, const QString& newFolder) {
  // True means only that the caller may go on, not that a file was copied: a job without such a
  // file, or with a name that leads out of the folder, is no reason to stop.
  if (name.isEmpty() || !StaysInFolder(name)) return true;
  const QString source = JoinPath(oldFolder, name);
  const QString target = JoinPath(newFolder, name);
  // After a save in the same folder, source and target are one file, which must be neither asked
  // about nor copied onto itself.
  if (!FileExists(source) ||
      QFileInfo(source).absoluteFilePath().compare(QFileInfo(target).absoluteFilePath(), Qt::CaseInsensitive) == 0) {
    return true;
  }
  // Tested before the question below, so that the surveyor is not asked to replace a file that
  // will be left alone anyway.
  if (IsHeldForWriting(target)) {
    MessageBoxTextType(FormatResourceStringValue(kBasemapNotCopied, name), MessageStyle::Error);
    return true;
  }
  if (FileExists(target)) {
    const MessageStyle style = MessageStyle::YesNo | MessageStyle::Warning;
    if (MessageBoxTextType(FormatResourceStringValue(kReplaceCompanion, name), style) != DialogResult::Yes) {
      return false;
    }
  }
  // A failed copy is reported but does not stop the base maps from following.
  if (!CopyFileWithProgress(source, target, /*failIfExists=*/false)) {
    MessageBoxTextType(GetLastErrorText(), MessageStyle::Error);
  }
  return true;
}

// Copies the image first and its world file after it. False can therefore also mean that the image
// has arrived and only the world file has not; an image without a world file counts as done.
bool CopyBasemapFiles(const QString& image, const QString& oldFolder, const QString& newFolder) {
  if (IsHeldForWriting(JoinPath(newFolder, image))) return false;
  if (!CopyFileWithProgress(JoinPath(oldFolder, image), JoinPath(newFolder, image), /*failIfExists=*/false)) {
    return false;
  }
  const QString world = FindWorldFile(oldFolder, image);
  return world.isEmpty() ||
         CopyFileWithProgress(JoinPath(oldFolder, world), JoinPath(newFolder, world), /*failIfExists=*/false);
}

void CopyBasemaps(const CBasemapDatabase& basemaps, const QString& oldFolder, const QString& newFolder) {
  // The names are gathered before any copying, so that the loop knows which image is the last and
  // asks about going on only while others remain.
  std::vector<QString> images;
  for (const CBasemapRecord* basemap : basemaps.Records()) {
    if (StaysInFolder(basemap->GetFileName())) images.push_back(basemap->GetFileName());
  }
  for (std::size_t index = 0; index < images.size(); ++index) {
    const QString& image = images[index];
    // A target that is held gets no question here: it falls through to CopyBasemapFiles, which
    // refuses it, and is then reported as not copied.
    if (FileExists(JoinPath(newFolder, image)) && !IsHeldForWriting(JoinPath(newFolder, image))) {
      const DialogResult answer = MessageBoxTextType(FormatResourceStringValue(kCopyOverBasemap, image),
                                                     MessageStyle::YesNoCancel | MessageStyle::Question);
      // Cancel gives up all the images that are left, whereas No passes over this one alone.
      if (answer == DialogResult::Cancel) return;
      if (answer != DialogResult::Yes) continue;
    }
    if (CopyBasemapFiles(image, oldFolder, newFolder)) continue;
    QString problem = FormatResourceStringValue(kBasemapNotCopied, image);
    // With three images, a failure at index 2 gives 2 + 1 == 3 and a plain error; at index 0 or 1
    // the surveyor chooses whether to go on.
    if (index + 1 == images.size()) {
      MessageBoxTextType(problem, MessageStyle::Error);
      return;
    }
    problem += "\n\n" + LoadResourceString(kCopyOtherBasemaps);
    if (MessageBoxTextType(problem, MessageStyle::YesNo | MessageStyle::Warning) != DialogResult::Yes) return;
  }
}

}  // namespace

QString FindWorldFile(const QString& folder, const QString& imageName) {
  const QString extension = GetFileExtension(imageName);
  for (const WorldFileRule& rule : kWorldFiles) {
    // An extension may have more than one rule, so the search goes on after a miss: "site.jpg" is
    // tried with JGW and then with JPW. An extension without a rule gives an empty name.
    if (extension.compare(rule.image, Qt::CaseInsensitive) != 0) continue;
    QString world = imageName;
    ChangeFileExtension(world, rule.world.toString());
    if (FileExists(JoinPath(folder, world))) return world;
  }
  return {};
}

void OnFileSaveAs() {
  if (const std::optional<QString> target = ChooseTarget(GetJobDocument()->GetJobFilePath())) SaveJobAs(*target);
}

void SaveJobAs(const QString& target) {
  CCorvaneDoc& document = *GetJobDocument();
  // Taken before the save, since the document's path is read again below as the new one.
  const QString oldPath = document.GetJobFilePath();
  // The job's own files go along only with a job that was saved.
  if (!JobLifeCycle(document).SaveAs(target)) {
    MessageBoxTextType(FormatResourceStringValue(kCannotCreate, target), MessageStyle::Error);
    return;
  }
  const QString oldFolder = GetFolderFromPath(oldPath);
  const QString newFolder = GetFolderFromPath(document.GetJobFilePath());
  // Stands before the folder test because it settles the case of one folder itself, by comparing
  // the full paths.
  if (!CopyCompanionFile(document.FeatureRecords().GetFeatureLibraryFileName(), oldFolder, newFolder)) return;
  if (IsSameFolder(oldFolder, newFolder)) return;
  CopyBasemaps(GetBasemapDatabase(document), oldFolder, newFolder);
  document.TellCompanions([&](JobCompanion& each) { each.JobSavedAs(oldFolder, newFolder); });
}

}  // namespace corvane
