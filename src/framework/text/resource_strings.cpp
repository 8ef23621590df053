#include "framework/text/resource_strings.h"

#include "platform/files/file.h"
#include "platform/resources.h"

namespace framework {

QString LoadResourceString(TextId id) {
  return id ? LoadResource(id) : QString();
}

QString GetLastErrorText() {
  return SystemErrorText(LastSystemError());
}

}  // namespace framework
