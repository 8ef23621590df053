/*
 * Runs a row that edits its own copy of a picture buffer, in which an entry is found by picture
 * name and point name together. Capturing or attaching ends in AddPicture, which lists the name
 * and adds a New entry; removing only changes the entry's state. ShowEntry brings the description
 * field into line with the selected entry. The menu goes by a state shared by all such rows, so
 * code that changes the selection must refresh it. Files the row creates are noted apart, so that
 * a cancelled screen can delete just those.
 */
#include "corvane/controls/pictures/still_picture_row.h"

#include <algorithm>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QUrl>

#include "corvane/document/job_document.h"
#include "corvane/format/picture_naming.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/settings/settings.h"
#include "framework/files/file_operations.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/easy_edit.h"
#include "framework/ui/message_box.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20847};
constexpr MenuId kMenu{20839};
constexpr ControlId kPictures{3358};
constexpr ControlId kDescription{299};
constexpr ControlId kDescriptionLabel{3385};
constexpr ControlId kCapture{3359};
constexpr ControlId kAttach{3831};
constexpr ControlId kView{33182};
constexpr ControlId kRemove{33183};

constexpr TextId kNoPicture{5055};
constexpr TextId kPictureFilter{6484};
constexpr TextId kRemoveStored{3453};
constexpr TextId kRemoveNew{3454};
constexpr TextId kCopyFailed{1523};
/// What a name's last letter may ink beyond its advance, as an italic or a round letter does.
constexpr int kInkOverhang = 2;
/// The widest the list asks to be, so that with its three buttons and a short caption it still fits the smallest
/// window; a longer name is shortened rather than make the screen scroll sideways.
constexpr int kWidestList = 240;

/// Makes the list at least as wide as its longest picture name needs beside the arrow, so that on a small screen the
/// row takes the room from its caption rather than shorten the name.
void KeepNamesWhole(QComboBox& combo) {
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.frame = combo.hasFrame();
  option.subControls = QStyle::SC_All;
  // The style says how much of the list is left for text; the rest is frame and arrow.
  const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
  int widest = 0;
  for (int index = 0; index < combo.count(); ++index)
    widest = std::max(widest, combo.fontMetrics().horizontalAdvance(combo.itemText(index)));
  // If the list is 150 wide with a text field of 120, a longest name of 100 asks for 30 + 100 + 2
  // = 132. A name of 230 would ask for 262 and is held to 240.
  combo.setMinimumWidth(std::min(kWidestList, option.rect.width() - field.width() + widest + kInkOverhang));
}

/// The longest path that a new picture's file may have.
constexpr qsizetype kLongestPath = 260;

constexpr auto kMarker = "PIC_";
constexpr auto kExtension = ".jpg";

/// The state of the picture chosen in the last picture row used, for the menus; none is -1.
int& StillPictureState() {
  // Being static, it outlives the row that set it, so ShowPlaceholder sets it back to -1.
  static int state = -1;
  return state;
}

/// The note typed last, offered for the next picture.
QString& RememberedDescription() {
  static QString description;
  return description;
}

QString JobFile() {
  const CCorvaneDoc* job = GetJobDocument();
  return job ? job->GetJobFilePath() : QString();
}

// Only the last extension is dropped, so a job file "Site.A.job" gives "Site.A". Without a job the
// name is empty.
QString JobName() {
  const CCorvaneDoc* job = GetJobDocument();
  return job ? QFileInfo(job->GetJobFilePath()).completeBaseName() : QString();
}

QString JobFolder() {
  const CCorvaneDoc* job = GetJobDocument();
  return job ? QFileInfo(job->GetJobFilePath()).absolutePath() : QString();
}

}  // namespace

// For job "Job1", "Job1_PIC_0003" gives "0003" with JobAndMarker, "Job1_0003" gives "0003" with
// Job, and "IMG_7" stays whole with NameOnly.
std::pair<QString, PictureNamingKind> CCompoundStillPictureControl::SplitPictureFileName(const QString& fileName,
                                                                                         const QString& jobName) {
  const QString withMarker = jobName + '_' + kMarker;
  const QString withJob = jobName + '_';
  const auto rest = [&](const QString& prefix) {
    // A file name that is nothing but the prefix is kept whole, as stripping it would leave an
    // empty picture name.
    return fileName.size() == prefix.size() ? fileName : fileName.mid(prefix.size());
  };
  // The longer prefix must be tried first: a name with the marker also starts with the job's name
  // and underscore, and would otherwise keep "PIC_" in the picture's name.
  if (fileName.startsWith(withMarker, Qt::CaseInsensitive)) return {rest(withMarker), PictureNamingKind::JobAndMarker};
  if (fileName.startsWith(withJob, Qt::CaseInsensitive)) return {rest(withJob), PictureNamingKind::Job};
  return {fileName, PictureNamingKind::NameOnly};
}

// The reverse of SplitPictureFileName, with the extension added: "0003" with JobAndMarker gives
// "Job1_PIC_0003.jpg". Changing one of the two means changing the other, or listed names no longer
// lead to their files.
QString CCompoundStillPictureControl::GetStillPictureFileName(PictureNamingKind kind, const QString& pictureName,
                                                              const QString& jobName) {
  switch (kind) {
    case PictureNamingKind::JobAndMarker:
      return jobName + '_' + kMarker + pictureName + kExtension;
    case PictureNamingKind::Job:
      return jobName + '_' + pictureName + kExtension;
    case PictureNamingKind::NameOnly:
      break;
  }
  return pictureName + kExtension;
}

CCompoundStillPictureControl::CCompoundStillPictureControl() : CCompoundControl(kLayout, kMenu) {
  OnClick(kCapture, &CCompoundStillPictureControl::Capture);
  OnClick(kAttach, &CCompoundStillPictureControl::Attach);
  OnClick(kView, &CCompoundStillPictureControl::View);
  OnClick(kRemove, &CCompoundStillPictureControl::Remove);
  OnChange(kDescription, [this] { OnDescriptionTyped(); });
  OnSelect(kPictures, [this] { OnSelectionChanged(); });
}

void CCompoundStillPictureControl::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  DDX_Text(dx, kDescription, m_strDescription);
  DDV_MaxChars(dx, m_strDescription, kMaxDescription);
}

void CCompoundStillPictureControl::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  Item<CEasyEdit>(kDescription).setMaxLength(kMaxDescription);
  // The list starts from the placeholder, so a buffer without pictures needs no more work.
  // Otherwise the names are added first and the placeholder is taken out after, before the first
  // picture is selected.
  ShowPlaceholder();
  for (const QString& name : m_pictures.GetPictureNames()) Item<CCustomComboBox>(kPictures).AddString(name);
  if (HasPictures()) {
    auto& combo = Item<CCustomComboBox>(kPictures);
    combo.DeleteString(combo.FindStringExact(-1, LoadResourceString(kNoPicture)));
    combo.EnableWindow(true);
    combo.SetCurSel(0);
    ShowEntry(SelectedName());
  }
  KeepNamesWhole(Item<CCustomComboBox>(kPictures));
}

void CCompoundStillPictureControl::OnDestroy() {
  RememberedDescription() = m_strDescription.trimmed().left(kMaxDescription);
  CCompoundControl::OnDestroy();
}

void CCompoundStillPictureControl::PrepareMenu(Menu& menu) {
  CCompoundControl::PrepareMenu(menu);
  const int state = StillPictureState();
  menu.EnableItem(kView, state != -1);
  // Only a New or Stored picture can be removed, while viewing needs just some state other than
  // -1.
  menu.EnableItem(kRemove,
                  state == static_cast<int>(PictureState::New) || state == static_cast<int>(PictureState::Stored));
}

// The placeholder counts as no selection, so callers need only test for an empty name.
QString CCompoundStillPictureControl::SelectedName() const {
  const auto* combo = dynamic_cast<const CCustomComboBox*>(GetDlgItem(kPictures));
  if (!combo || combo->GetCurSel() < 0) return {};
  const QString name = combo->GetLBText(combo->GetCurSel());
  return name.compare(LoadResourceString(kNoPicture), Qt::CaseInsensitive) == 0 ? QString() : name;
}

// A single item may be the placeholder and is compared with it; two or more items must include a
// picture.
bool CCompoundStillPictureControl::HasPictures() const {
  const auto* combo = dynamic_cast<const CCustomComboBox*>(GetDlgItem(kPictures));
  if (!combo || combo->GetCount() == 0) return false;
  if (combo->GetCount() > 1) return true;
  return combo->GetLBText(0).compare(LoadResourceString(kNoPicture), Qt::CaseInsensitive) != 0;
}

// The file name is rebuilt from the naming kind kept in the entry, so a name without an entry for
// this point gives an empty path.
QString CCompoundStillPictureControl::PathOf(const QString& pictureName) const {
  const auto kind = m_pictures.m_entries.GetNamingKind(pictureName, m_strPointName);
  if (!kind) return {};
  return QDir(JobFolder()).filePath(GetStillPictureFileName(*kind, pictureName, JobName()));
}

void CCompoundStillPictureControl::Capture() {
  // A screen that names no point for its pictures has them named after the point that the row shows them for.
  CStillPictureBuffer naming = m_pictures;
  if (naming.m_pointName.isEmpty()) naming.m_pointName = m_strPointName;
  int kind = static_cast<int>(PictureNamingKind::Job);
  // The kind goes in as Job and is read again after the call, when the entry is made.
  const NewPictureFile file =
      MakeNewPictureFileName(GetSettings().m_stillPictures, JobFile(), naming, std::nullopt, kind);
  // The length is checked before the camera is used, so no picture is taken that could not be kept
  // under its path.
  if (file.fullPath.size() > kLongestPath) return;
  if (!CaptureCameraPicture(file.fullPath)) return;
  const QString name = RemoveJpgExtension(file.shortName);
  // A name already listed gets no second item, since the list and the entries tell pictures apart
  // by name.
  if (Item<CCustomComboBox>(kPictures).FindStringExact(-1, name) >= 0) return;
  m_createdFiles << file.fullPath;
  AddPicture(name, static_cast<PictureNamingKind>(kind));
}

void CCompoundStillPictureControl::Attach() {
  CFileDialogCE chooser(/*open=*/true, "jpg", {}, FileDialogFlags::FileMustExist | FileDialogFlags::FolderMustExist,
                        LoadResourceString(kPictureFilter) + '|');
  chooser.m_strInitialFolder = JobFolder();
  if (chooser.DoModal() != DialogResult::Ok) return;
  const QFileInfo chosen(chooser.GetPathName());
  // The name is split just as the job would build it, so a file that already follows the job's
  // naming keeps its short name in the list.
  auto [name, kind] = SplitPictureFileName(chosen.completeBaseName(), JobName());
  if (Item<CCustomComboBox>(kPictures).FindStringExact(-1, name) >= 0) {
    // The listed picture of that name may be the one chosen; another, as cards number theirs alike, needs a name of
    // its own.
    if (IsListedPicture(name, kind, chosen)) return;
    name = FreePictureName(kind, name);
  }

  // The job finds a picture by its name in its own folder, so a file from elsewhere is copied there first.
  const QDir folder(JobFolder());
  if (QFileInfo(folder.absolutePath()) != QFileInfo(chosen.absolutePath())) {
    QString target = folder.filePath(GetStillPictureFileName(kind, name, JobName()));
    // Cards number their pictures alike: a file of that name in the job folder is another picture, unless it is this
    // one, so the chosen file goes in under a free name rather than take the other's place or its file.
    if (QFile::exists(target) && !HaveSameContents(target, chosen.absoluteFilePath())) {
      name = FreePictureName(kind, name);
      target = folder.filePath(GetStillPictureFileName(kind, name, JobName()));
    }
    // A file already there with the same contents is used as it is. It is not noted as created, so
    // a cancelled screen leaves it in place.
    if (!QFile::exists(target)) {
      // QFile::copy does not overwrite a file. When it fails, the user is told and nothing is
      // listed, so no entry points to a file that was not copied.
      if (!QFile::copy(chosen.absoluteFilePath(), target)) {
        MessageBoxTextType(FormatResourceToString(kCopyFailed, target), MessageStyle::Error);
        return;
      }
      m_createdFiles << target;
    }
  }
  AddPicture(name, kind);
}

bool CCompoundStillPictureControl::IsListedPicture(const QString& name, PictureNamingKind kind,
                                                   const QFileInfo& chosen) const {
  QString listed = PathOf(name);
  // Without an entry for this point there is no stored naming kind, so the path is built with the
  // chosen file's kind instead.
  if (listed.isEmpty()) listed = QDir(JobFolder()).filePath(GetStillPictureFileName(kind, name, JobName()));
  return QFileInfo(listed) == chosen || HaveSameContents(listed, chosen.absoluteFilePath());
}

// A file that cannot be opened counts as different. Comparing the sizes first spares reading most
// unlike files, and lets both files reach their end together in the loop; two empty files are the
// same.
bool CCompoundStillPictureControl::HaveSameContents(const QString& first, const QString& second) {
  QFile one(first);
  QFile other(second);
  if (!one.open(QIODevice::ReadOnly) || !other.open(QIODevice::ReadOnly) || one.size() != other.size()) return false;
  // Reads 65536 bytes at a time, so that a large picture is not held in memory whole.
  constexpr qint64 kChunk = 1 << 16;
  while (!one.atEnd()) {
    if (one.read(kChunk) != other.read(kChunk)) return false;
  }
  return true;
}

QString CCompoundStillPictureControl::FreePictureName(PictureNamingKind kind, const QString& name) {
  const QDir folder(JobFolder());
  const auto& combo = Item<CCustomComboBox>(kPictures);
  // Numbering starts at 2, the unnumbered name being the first. If "IMG_1_2" is listed and
  // "IMG_1_3.jpg" is in the folder, the result is "IMG_1_4".
  for (int number = 2;; ++number) {
    const QString candidate = QStringLiteral("%1_%2").arg(name).arg(number);
    if (combo.FindStringExact(-1, candidate) < 0 &&
        !QFile::exists(folder.filePath(GetStillPictureFileName(kind, candidate, JobName()))))
      return candidate;
  }
}

void CCompoundStillPictureControl::AddPicture(const QString& name, PictureNamingKind kind) {
  auto& combo = Item<CCustomComboBox>(kPictures);
  const QString placeholder = LoadResourceString(kNoPicture);
  // The placeholder goes before the new name is added, so that the index AddString returns is
  // still right when it is selected.
  for (int index; (index = combo.FindStringExact(-1, placeholder)) >= 0;) combo.DeleteString(index);
  combo.SetCurSel(combo.AddString(name));
  KeepNamesWhole(combo);
  combo.EnableWindow(true);
  m_strDescription = RememberedDescription().left(kMaxDescription);
  // The entry must be in the buffer before ShowEntry runs, which reads the state and the
  // description back from it.
  m_pictures.m_entries.AddOrUpdate({kind, PictureState::New, m_strPointName, name, m_strDescription});
  StillPictureState() = static_cast<int>(PictureState::New);
  ShowEntry(name);
  FocusDlgItem(kDescription);
  // The remembered note is selected whole, so typing replaces it and leaving it alone keeps it for
  // this picture too.
  Item<CEasyEdit>(kDescription).selectAll();
}

// The description is shown for New and Stored pictures but can be edited only for New ones. For a
// name without an entry the field is hidden, and the shared menu state stays as it was.
void CCompoundStillPictureControl::ShowEntry(const QString& name) {
  const auto state = m_pictures.m_entries.GetState(name, m_strPointName);
  const bool listed = state == PictureState::New || state == PictureState::Stored;
  if (state) StillPictureState() = static_cast<int>(*state);
  // Kept in the member as well, which the row's data exchange puts into the edit.
  m_strDescription = listed ? m_pictures.m_entries.GetDescription(name, m_strPointName).value_or(QString()) : QString();
  SetDlgItemText(kDescription, m_strDescription);
  ShowDlgItems({kDescription, kDescriptionLabel}, listed);
  EnableDlgItem(kDescription, state == PictureState::New);
}

void CCompoundStillPictureControl::ShowPlaceholder() {
  auto& combo = Item<CCustomComboBox>(kPictures);
  combo.ResetContent();
  combo.SetCurSel(combo.AddString(LoadResourceString(kNoPicture)));
  combo.EnableWindow(false);
  StillPictureState() = -1;
  m_strDescription.clear();
  SetDlgItemText(kDescription, QString());
  ShowDlgItems({kDescription, kDescriptionLabel}, false);
}

void CCompoundStillPictureControl::View() {
  const QString name = SelectedName();
  if (name.isEmpty()) return;
  const QString path = PathOf(name);
  if (path.isEmpty()) return;
  // The path comes from the entry and not from the disk, so the file itself is checked before the
  // system's default program is asked to open it.
  if (!CheckPictureFileExists(path)) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CCompoundStillPictureControl::Remove() {
  const QString name = SelectedName();
  if (name.isEmpty()) {
    // Nothing is selected, so the shared state is reset, which also disables the menu items the
    // next time the menu is prepared.
    StillPictureState() = -1;
    PlayFeedbackSound(FeedbackSound::Warning);
    return;
  }
  const auto state = m_pictures.m_entries.GetState(name, m_strPointName);
  if (!state) return;
  const bool stored = *state == PictureState::Stored;
  if (MessageBoxByIdType(stored ? kRemoveStored : kRemoveNew, MessageStyle::YesNo | MessageStyle::Question) !=
      DialogResult::Yes)
    return;
  auto& combo = Item<CCustomComboBox>(kPictures);
  const int index = combo.GetCurSel();
  combo.DeleteString(index);
  // The entry stays in the buffer and its state carries the decision: a stored picture keeps its
  // file, while a new one is marked to have its file deleted. No file is touched here.
  m_pictures.m_entries.SetState(name, m_strPointName,
                                stored ? PictureState::RemoveKeepFile : PictureState::RemoveDeleteFile);
  m_pictures.m_entries.SetDescription(name, m_strPointName, {});
  if (combo.GetCount() == 0) {
    ShowPlaceholder();
    return;
  }
  // The picture that moved up into the gap is selected. If the last of three is removed, index 2
  // is held to 1, the new last one.
  combo.SetCurSel(std::min(index, combo.GetCount() - 1));
  ShowEntry(SelectedName());
}

void CCompoundStillPictureControl::OnDescriptionTyped() {
  const QString name = SelectedName();
  // UpdateDataWithMode brings the edit's text into m_strDescription, so it must succeed before the
  // text is stored below.
  if (name.isEmpty() || !UpdateDataWithMode(true)) return;
  // The entry gets the text as typed, while the copy offered for the next picture is trimmed and
  // cut to the limit.
  m_pictures.m_entries.SetDescription(name, m_strPointName, m_strDescription);
  RememberedDescription() = m_strDescription.trimmed().left(kMaxDescription);
}

void CCompoundStillPictureControl::OnSelectionChanged() {
  const QString name = SelectedName();
  if (!name.isEmpty()) ShowEntry(name);
}

void CCompoundStillPictureControl::DeleteListedPictureFiles() {
  // The list is emptied as it is taken, so a second call finds nothing to delete.
  for (const QString& path : std::exchange(m_createdFiles, {})) {
    // No record names these files, so one left behind takes only room on the disk.
    if (QFile::exists(path)) std::ignore = DeleteFileWithRetry(path);
  }
}

// The row works on its own copy: loading fills it before the row is attached, and saving copies it
// back after the row's own exchange. Until a save, the screen's buffer does not see what was added
// or removed.
void DDX_CompoundStillPicture(CDataExchange& dx, ControlId id, CCompoundStillPictureControl& row,
                              CStillPictureBuffer& pictures) {
  if (dx.IsLoading()) row.GetPictures() = pictures;
  AttachCompoundControl(dx, id, row);
  row.ExchangeWithin(dx);
  if (dx.IsSaving()) pictures = row.GetPictures();
}

}  // namespace corvane
