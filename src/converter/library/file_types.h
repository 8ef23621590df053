#pragma once

#include <QString>

#include "converter/namespace.h"

// What kind of file the converter has been given, by its extension and a look at its content. Every test only reads,
// and a file that cannot be opened fails it.
namespace converter {

enum class FileType {
  None = 0,
  SurveyFile = 1,
  QwfJobFile = 2,
  RinexFile = 5,
  OlderJobFile = 6,
  RawDataFile = 7,
  PostProcessingFile = 8,
  LnxRoadFile = 11,
};

/// The extension chooses the test, without regard to case; the content decides, with regard to case.
[[nodiscard]] FileType GetFileType(const QString& path);

/// The release that wrote a job file, from its format version: 500 to 570, or 0 for no job file of a known release.
[[nodiscard]] int GetSurveyFileReleaseCode(const QString& path);
/// A job file of the current release, which the writers convert.
[[nodiscard]] bool IsCurrentSurveyFile(const QString& path);

[[nodiscard]] bool IsSurveyFile(const QString& path);
[[nodiscard]] bool IsQwfJobFile(const QString& path);
[[nodiscard]] bool IsLnxRoadFile(const QString& path);
[[nodiscard]] bool IsCv1File(const QString& path);
[[nodiscard]] bool IsCv2File(const QString& path);
[[nodiscard]] bool IsRinexFile(const QString& path);
[[nodiscard]] bool IsLegacyJobFile(const QString& path);
[[nodiscard]] bool IsAsjJobFile(const QString& path);
[[nodiscard]] bool IsRawDataFile(const QString& path);
[[nodiscard]] bool IsAsrFile(const QString& path);
[[nodiscard]] bool IsIljJobFile(const QString& path);

}  // namespace converter
