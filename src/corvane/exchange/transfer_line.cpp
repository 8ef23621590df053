/*
 * Completes a typed file name before sending: plan typed for site.dxf gives plan.dxf, while
 * plan.txt stays as typed.
 */
#include "corvane/exchange/transfer_line.h"

#include "framework/files/path_names.h"

namespace corvane {

QString RenamedToSend(const QString& oldName, const QString& typedName) {
  const QString extension = framework::GetFileExtension(oldName);
  if (extension.isEmpty() || typedName.contains(u'.')) return typedName;
  return typedName + u'.' + extension;
}

}  // namespace corvane
