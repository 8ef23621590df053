#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CDescriptionDatabase;

/// Writes the descriptions, one a line in their order. False when the file could not be written.
[[nodiscard]] bool SaveDescriptions(const CDescriptionDatabase& descriptions, const QString& path);
/// Puts the changed text in the place of the old one; an empty text or one that is there already adds nothing.
void ReplaceDescription(CDescriptionDatabase& descriptions, const QString& before, const QString& after);

}  // namespace corvane
