#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CNewStillPicturePrompter;
class JobHandle;
enum class PictureNamingKind;

/// Asks for a picture's name, point and note, then has the surveyor pick the picture among the computer's files, as
/// the program has no camera, and copies it into the job's folder under that name. False when cancelled, or when the
/// copy failed, which the surveyor is told. The picture's file is named as the job names its pictures.
bool TakeStillPicture(const JobHandle& job, const QString& jobFolder, CNewStillPicturePrompter& prompter,
                      PictureNamingKind kind);

/// Adds a picture to the job: the surveyor names it, says which point it shows and adds a note, then picks the picture
/// from the computer's files, as the program has no camera. It is copied into the job's folder under its name and
/// filed under the point, or under no point. False when nothing was filed, or when no job is open.
bool TakeNewStillPicture(const JobHandle& job);

}  // namespace corvane
