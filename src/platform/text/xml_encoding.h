#pragma once

#include <QString>

namespace platform {

/// The name that an XML declaration gives to text in the code page, as the readers of exchange files know it.
[[nodiscard]] QString XmlEncodingName(int codePage);

}  // namespace platform
