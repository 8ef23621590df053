/*
 * Builds file names for new pictures from a base name and a counter that all callers share, and
 * asks or informs the surveyor when a picture is taken, missing or removed. MakeNewPictureFileName
 * chooses the scheme; its helpers clean the base name, add the job's title where the scheme wants
 * it, and step the counter until no file has the name. No file is created while naming, so a name
 * counts as taken only once its file exists. Setting the base name or the counter affects later
 * names, as far as the scheme does not choose them anew.
 */
#include "corvane/format/picture_naming.h"

#include <algorithm>

#include <QFileInfo>

#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/pictures/still_picture_buffer.h"
#include "corvane/settings/settings_groups.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/devices/still_camera.h"
#include "platform/files/paths.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr QStringView kForbiddenCharacters = u"\\/:*?'<>!\"|";
constexpr auto kExtension = ".jpg";
constexpr auto kMarker = "PIC_";
constexpr TextId kPictureFileMissing{5084};
constexpr TextId kDeleteOfPoint{5093};
constexpr TextId kDeletePicture{5094};
constexpr TextId kTakeSharedOffPoint{5095};
constexpr TextId kTakeSharedOut{5096};
constexpr TextId kCameraNotSupported{7536};
constexpr TextId kNoCamera{7559};
constexpr TextId kCameraFailed{7560};

struct NamingState {
  QString baseName;
  int counter = 0;
};

NamingState& State() {
  static NamingState state;
  return state;
}

// The setting is a plain number, so it is checked before the cast: 3 gives Description, while 4 or
// -1 falls back to PointName.
PictureNameSource SourceOf(const StillPictureSettings& settings) {
  const int setting = settings.suffixType;
  return setting >= 0 && setting <= static_cast<int>(PictureNameSource::Description)
             ? static_cast<PictureNameSource>(setting)
             : PictureNameSource::PointName;
}

QString JobTitle(const QString& jobFile) {
  // Only the last extension goes: "Site.North.job" gives "Site.North".
  return QFileInfo(NormalizeSeparators(jobFile)).completeBaseName();
}

QString InJobFolder(const QString& jobFile, const QString& fileName) {
  const QString job = NormalizeSeparators(jobFile);
  // Without a job the bare file name is returned, which then refers to the current folder.
  return job.isEmpty() ? fileName : QFileInfo(job).absolutePath() + '/' + fileName;
}

/// Takes the base name that the surveyor's choice asks for, and restarts the numbering unless it runs on.
void ChooseBaseName(PictureNameSource source, const CStillPictureBuffer& pictures,
                    const std::optional<QString>& fieldText) {
  NamingState& state = State();
  switch (source) {
    case PictureNameSource::Number:
      // Returning here skips the restart of the counter, so numbers run on from picture to
      // picture. A base name of "12" stays and with counter 7 gives "12007.jpg"; one with other
      // characters is cleared.
      if (!IsAllDigits(SanitizeFileNameText(state.baseName))) state.baseName.clear();
      return;
    case PictureNameSource::PointName:
      // The callback, when set, takes precedence over the stored point name.
      state.baseName = pictures.m_pointNameSource ? pictures.m_pointNameSource() : pictures.m_pointName;
      break;
    case PictureNameSource::FeatureCodes:
      state.baseName = pictures.m_codesText;
      break;
    case PictureNameSource::Description:
      // A field text that is present but empty still wins over the description.
      state.baseName = fieldText.value_or(pictures.m_description);
      break;
  }
  // The unnumbered first try also uses up a count, so the next try carries 2: "P1.jpg", "P1
  // 2.jpg", "P1 3.jpg".
  state.counter = 1;
}

/// One try at a name after the job and the base name; the first try of a named picture goes without a number.
NewPictureFile TryJobPictureName(const QString& jobFile, PictureNameSource source, bool firstTry) {
  NamingState& state = State();
  // The cleaned text is stored back, so GetPictureBaseName returns it in this form afterwards.
  state.baseName = SanitizeFileNameText(state.baseName);
  NewPictureFile file;
  if (source == PictureNameSource::Number) {
    file.shortName = Format("%s%03d%s", state.baseName, state.counter, kExtension);
  } else if (firstTry) {
    file.shortName = state.baseName + kExtension;
  } else {
    file.shortName = Format("%s %d%s", state.baseName, state.counter, kExtension);
  }
  file.fileName = JobTitle(jobFile) + '_' + file.shortName;
  file.fullPath = InJobFolder(jobFile, file.fileName);
  // The counter moves on whether or not the name is free. The caller's loop depends on this, as it
  // would otherwise try the same name for ever.
  ++state.counter;
  return file;
}

/// A numbered name, tried until no file has it; `prefix` goes before the number's part in the file's name.
NewPictureFile NextNumberedName(const QString& jobFile, const QString& prefix) {
  // The base name is used as it stands, whatever the settings name as its source, and the counter
  // is not restarted. With an empty base name, counter 4 and the prefix "Site_PIC_", the file is
  // "Site_PIC_004.jpg" and its short name "004.jpg".
  NamingState& state = State();
  state.baseName = SanitizeFileNameText(state.baseName);
  NewPictureFile file;
  do {
    // Three digits are a minimum: after 999 comes 1000. The counter rises with each try and is
    // left one past the number used.
    file.shortName = Format("%s%03d%s", state.baseName, state.counter++, kExtension);
    file.fileName = prefix + file.shortName;
    file.fullPath = InJobFolder(jobFile, file.fileName);
  } while (FileExists(file.fullPath));
  return file;
}

}  // namespace

QString GetPictureBaseName() {
  return State().baseName;
}

void SetPictureBaseName(const QString& name) {
  State().baseName = name;
}

int GetPictureCounter() {
  return State().counter;
}

void SetPictureCounter(int counter) {
  State().counter = counter;
}

bool IsAllDigits(const QString& text) {
  // Only the ASCII digits pass; digits of other scripts do not.
  return std::ranges::all_of(text, [](QChar c) { return c >= '0' && c <= '9'; });
}

bool IsAllLetters(const QString& text) {
  return std::ranges::all_of(text, [](QChar c) { return c.isLetter(); });
}

QString SanitizeFileNameText(const QString& text) {
  QString clean = text;
  for (QChar& c : clean) {
    if (kForbiddenCharacters.contains(c)) c = ' ';
  }
  return clean.trimmed();
}

QString RemoveJpgExtension(const QString& path) {
  return path.endsWith(kExtension, Qt::CaseInsensitive) ? path.chopped(QStringView(u".jpg").size()) : path;
}

NewPictureFile MakeNewPictureFileName(const StillPictureSettings& settings, const QString& jobFile,
                                      const CStillPictureBuffer& pictures, const std::optional<QString>& fieldText,
                                      int& kind) {
  // The cast may give a value that matches no case; it then leaves the switch just as Job does.
  switch (static_cast<PictureNamingKind>(kind)) {
    case PictureNamingKind::JobAndMarker:
      return NextNumberedName(jobFile, JobTitle(jobFile) + '_' + kMarker);
    case PictureNamingKind::NameOnly:
      return NextNumberedName(jobFile, {});
    case PictureNamingKind::Job:
      break;
  }
  // The caller's variable is corrected here, while the two kinds that return above leave it as it
  // was.
  kind = static_cast<int>(PictureNamingKind::Job);
  const PictureNameSource source = SourceOf(settings);
  ChooseBaseName(source, pictures, fieldText);
  NewPictureFile file = TryJobPictureName(jobFile, source, /*firstTry=*/true);
  while (FileExists(file.fullPath)) file = TryJobPictureName(jobFile, source, /*firstTry=*/false);
  return file;
}

bool CaptureCameraPicture(const QString& path) {
  platform::StillCamera& camera = platform::GetStillCamera();
  // Each outcome but Taken shows its own message and ends in false; only a failure adds the
  // camera's error text.
  switch (camera.Capture(path)) {
    case platform::CameraResult::Taken:
      return true;
    case platform::CameraResult::NotSupported:
      MessageBoxByIdType(kCameraNotSupported, MessageStyle::Information);
      break;
    case platform::CameraResult::NoCamera:
      MessageBoxByIdType(kNoCamera, MessageStyle::Information);
      break;
    case platform::CameraResult::Failed:
      MessageBoxTextType(FormatResourceToString(kCameraFailed, camera.LastError()), MessageStyle::Error);
      break;
  }
  return false;
}

bool CheckPictureFileExists(const QString& path) {
  const QFileInfo file(path);
  if (file.exists()) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(FormatResourceStringValue(kPictureFileMissing, file.absolutePath(), file.fileName()),
                     MessageStyle::Warning);
  return false;
}

std::optional<PictureState> ConfirmAttachPicture(const CPictureDatabase& pictures, const QString& pictureName,
                                                 const QString& fileName, const QString& pointName) {
  // The answer picks both the question and the result, so the surveyor agrees to exactly what is
  // returned: a picture shared with another point keeps its file.
  const bool shared = pictures.IsNameUsedByOtherPoint(pictureName, pointName);
  const bool ofPoint = !pointName.isEmpty();
  const TextId question =
      shared ? (ofPoint ? kTakeSharedOffPoint : kTakeSharedOut) : (ofPoint ? kDeleteOfPoint : kDeletePicture);
  const QString text = ofPoint ? FormatResourceStringValue(question, fileName, pointName)
                               : FormatResourceStringValue(question, fileName);
  // Any reply other than Yes counts as a refusal. Nothing is removed here in either case; the
  // caller has to act on the returned state.
  if (MessageBoxTextType(text, MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault) !=
      DialogResult::Yes) {
    return std::nullopt;
  }
  return shared ? PictureState::RemoveKeepFile : PictureState::RemoveDeleteFile;
}

}  // namespace corvane
