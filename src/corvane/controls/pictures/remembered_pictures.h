#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// What the picture screens remember in the profile: the note last typed for a new picture, and how picture files are
/// named.
struct StillPictureValues {
  /// Cuts the texts to what a file name and a note can hold.
  void LimitTexts();

  int count = 0;
  int filePatternType = 1;
  QString fileSeed;
  QString customNote;
};

/// The pictures' remembered values, which `RememberStillPictures` has read and written with the globals.
[[nodiscard]] StillPictureValues& RememberedStillPictures();
/// Has the pictures' values read and written with the globals, and those of the last job forgotten for each new one.
void RememberStillPictures();

}  // namespace corvane
