#pragma once

#include <functional>
#include <optional>

#include <QStringList>

namespace corvane {

/// The names under which the chosen profiles of a file are registered: their own, or, where a receiver has that name
/// already or an earlier profile of the same import took it, one that `askAgain` gives for it. Nothing when
/// `askAgain` gives nothing.
[[nodiscard]] std::optional<QStringList> ChooseImportNames(
    const QStringList& chosen, const std::function<bool(const QString& name)>& isFree,
    const std::function<std::optional<QString>(const QString& taken)>& askAgain);

}  // namespace corvane
