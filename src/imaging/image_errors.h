#pragma once

#include "imaging/format_plugin.h"

// The plug-in's last error code, which FF_GetLastError reports. One for the whole process, as the host reads it right
// after a failed open.
namespace imaging {

FFImageError GetLastImageError();
void SetLastImageError(FFImageError error);

}  // namespace imaging
