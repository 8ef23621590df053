#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// The name under which a file is sent after the surveyor typed another for it: a typed name without a dot keeps the
/// old name's extension.
[[nodiscard]] QString RenamedToSend(const QString& oldName, const QString& typedName);

}  // namespace corvane
