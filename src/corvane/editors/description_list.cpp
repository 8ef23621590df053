#include "corvane/editors/description_list.h"

#include "corvane/jobdata/description_database.h"
#include "framework/files/buffered_file.h"
#include "framework/text/locale_settings.h"
#include "platform/text/code_pages.h"

namespace corvane {

bool SaveDescriptions(const CDescriptionDatabase& descriptions, const QString& path) {
  QString text;
  for (const QString& description : descriptions.Descriptions()) text += description + u'\n';
  text.replace(u'\n', QStringLiteral("\r\n"));
  // A letter that the code page lacks would be saved as "?", and the list would come back so.
  CFileCE file;
  if (path.isEmpty() || !file.Open(path, OpenMode::Create)) return false;
  const bool written = file.Write(platform::EncodeTextWhole(text, framework::GetCodePage()));
  return file.Close() && written;
}

void ReplaceDescription(CDescriptionDatabase& descriptions, const QString& before, const QString& after) {
  if (after == before) return;
  descriptions.Remove(before);
  descriptions.AddDescription(after);
}

}  // namespace corvane
