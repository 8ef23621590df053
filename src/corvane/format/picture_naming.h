#pragma once

#include <optional>

#include <QString>

// How the files of new still pictures are named in the job's folder. The base name and the running number last for
// the whole run; the surveyor chooses in the picture manager what the base name is taken from.

namespace corvane {

class CPictureDatabase;
class CStillPictureBuffer;
struct StillPictureSettings;
enum class PictureNamingKind;
enum class PictureState;

/// Where the base name of a new picture comes from (the picture manager's choice).
enum class PictureNameSource {
  Number = 0,        ///< a running number, written with three digits, after a base name of digits only
  PointName = 1,     ///< the point being stored, then " 2", " 3" for the following pictures
  FeatureCodes = 2,  ///< the point's codes
  Description = 3,   ///< the text of the field that takes the picture, or else the point's description
};

/// A new picture's file: its path, its name in the job's folder, and its name without the job's.
struct NewPictureFile {
  QString fullPath;
  QString fileName;
  QString shortName;
};

[[nodiscard]] QString GetPictureBaseName();
void SetPictureBaseName(const QString& name);
[[nodiscard]] int GetPictureCounter();
void SetPictureCounter(int counter);

/// True for an empty text too.
[[nodiscard]] bool IsAllDigits(const QString& text);
[[nodiscard]] bool IsAllLetters(const QString& text);
/// Blanks in place of the characters that a file name cannot hold, trimmed: "12/3:A" gives "12 3 A".
[[nodiscard]] QString SanitizeFileNameText(const QString& text);
/// The path without a final ".jpg" in any case; ".jpeg" stays.
[[nodiscard]] QString RemoveJpgExtension(const QString& path);

/// A name for a new picture of the point whose buffer is given that no file in the folder of the job at `jobFile` has
/// yet, made as the settings ask. `fieldText` is the text of the field that takes the picture, when it has one. An
/// unknown `kind` becomes the job's own kind.
[[nodiscard]] NewPictureFile MakeNewPictureFileName(const StillPictureSettings& settings, const QString& jobFile,
                                                    const CStillPictureBuffer& pictures,
                                                    const std::optional<QString>& fieldText, int& kind);

/// Takes a picture with the computer's camera into the new file at `path`. When it could not, the surveyor is told
/// why, and that a picture can be attached from a file instead.
[[nodiscard]] bool CaptureCameraPicture(const QString& path);

/// Whether the picture's file is there; when it is not, the surveyor is told which file is missing from which folder.
bool CheckPictureFileExists(const QString& path);

/// Asks the surveyor before the picture of that name is taken off the point (out of the job, without a point name),
/// saying whether its file stays because another point of the job has the same picture. No is the default. What then
/// becomes of the picture, `RemoveKeepFile` or `RemoveDeleteFile`, when the surveyor agrees; none when not.
[[nodiscard]] std::optional<PictureState> ConfirmAttachPicture(const CPictureDatabase& pictures,
                                                               const QString& pictureName, const QString& fileName,
                                                               const QString& pointName);

}  // namespace corvane
