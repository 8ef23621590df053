#pragma once

#include <QIcon>

#include "corvane/features/feature_library.h"

namespace corvane {

/// The small icon of a feature's kind: line, point or polygon; a general one for none or another kind.
[[nodiscard]] QIcon GetFeatureKindIcon(const CKdlFeatureDefinition* feature);
/// The icon of a linework action; for none, the icon of a line or polygon code without a command.
[[nodiscard]] QIcon GetLineworkActionIcon(LineworkAction action);
/// The icon of a code given without a command that draws no line.
[[nodiscard]] QIcon GetNoCommandIcon();
/// The icon of a code whose kind is not known.
[[nodiscard]] QIcon GetOtherCommandIcon();
/// The icon that shows what a command text asks of a code of this kind, and its action: the library's control codes
/// are looked for in the text, the last first.
[[nodiscard]] QIcon GetLineworkCommandIcon(const CKdlData* library, FeatureType type, const QString& command,
                                           LineworkAction& action);

}  // namespace corvane
