#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// Saves the open job under a name that the surveyor chooses and, in another folder, takes along the files that the
/// job names relative to its folder: the feature library, and the base maps' images with their world files.
void OnFileSaveAs();
/// The same, to a path that has been chosen.
void SaveJobAs(const QString& target);

/// The world file that places a TIFF or JPEG image, beside it in the folder; empty when there is none.
[[nodiscard]] QString FindWorldFile(const QString& folder, const QString& imageName);

}  // namespace corvane
