#pragma once

#include "roadfmt/namespace.h"

namespace roadfmt {

/// The host under which the road and exchange formats publish their schemas. The formats name none of their own, so it
/// is a reserved example domain.
inline constexpr const char* kSchemaHost = "schemas.example.com";

}  // namespace roadfmt
