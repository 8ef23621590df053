/*
 * Takes the chosen names in their order and asks for another while one is not free.
 */
#include "corvane/settings/receiver_import_names.h"

namespace corvane {

std::optional<QStringList> ChooseImportNames(
    const QStringList& chosen, const std::function<bool(const QString& name)>& isFree,
    const std::function<std::optional<QString>(const QString& taken)>& askAgain) {
  QStringList targets;
  for (const QString& source : chosen) {
    QString name = source;
    // An answer is tested like the first name; after Base, a profile named base is asked for
    // again.
    while (!isFree(name) || targets.contains(name, Qt::CaseInsensitive)) {
      const std::optional<QString> other = askAgain(name);
      if (!other) return std::nullopt;
      name = *other;
    }
    targets.append(name);
  }
  return targets;
}

}  // namespace corvane
