#include "corvane/editors/description_list.h"

#include "corvane/jobdata/description_database.h"
#include "framework/files/buffered_file.h"

namespace corvane {

bool SaveDescriptions(const CDescriptionDatabase& descriptions, const QString& path) {
  CFileCE file;
  if (path.isEmpty() || !file.Open(path, OpenMode::Create)) return false;
  bool written = true;
  for (const QString& description : descriptions.Descriptions()) written = file.BufferString(description) && written;
  return file.Close() && written;
}

void ReplaceDescription(CDescriptionDatabase& descriptions, const QString& before, const QString& after) {
  if (after == before) return;
  descriptions.Remove(before);
  descriptions.AddDescription(after);
}

}  // namespace corvane
