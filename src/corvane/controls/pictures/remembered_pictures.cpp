/*
 * Keeps one set of picture values for the run and registers two callbacks for it, one that
 * exchanges it with a profile section and one that resets it for a new job.
 */
#include "corvane/controls/pictures/remembered_pictures.h"

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

constexpr int kMaxPictureSeedLength = 32;
constexpr int kMaxPictureNoteLength = 127;

// The limits apply before the exchange so that no overlong text is saved, and again after reading,
// since the profile may hold a longer one.
void Exchange(const ProfileSection& section, StillPictureValues& values) {
  values.LimitTexts();
  section.Exchange("StillPicCount", values.count);
  section.Exchange("StillPicFilePatternType", values.filePatternType);
  section.Exchange("StillPicFileSeed", values.fileSeed);
  section.Exchange("StillPicCustomNote", values.customNote);
  if (!section.IsSaving()) values.LimitTexts();
}

/// The count and the naming start again with each job; the seed loses its blanks, and the note stays.
void ForgetJob(StillPictureValues& values) {
  // Members not named here fall back to their defaults: count to 0 and filePatternType to 1.
  values = {.fileSeed = values.fileSeed.trimmed(), .customNote = values.customNote};
}

}  // namespace

void StillPictureValues::LimitTexts() {
  fileSeed.truncate(kMaxPictureSeedLength);
  // Trimming comes first, so outer blanks do not use up the 127 characters.
  customNote = customNote.trimmed().left(kMaxPictureNoteLength);
}

StillPictureValues& RememberedStillPictures() {
  static framework::RunMemory<StillPictureValues> values;
  return *values;
}

void RememberStillPictures() {
  RememberWithTheGlobals(
      "still pictures",
      {.exchange = [](const ProfileSection& section) { Exchange(section, RememberedStillPictures()); },
       .forgetJob = [] { ForgetJob(RememberedStillPictures()); }});
}

}  // namespace corvane
