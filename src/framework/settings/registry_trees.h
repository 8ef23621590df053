#pragma once

#include <QString>

#include "framework/namespace.h"

namespace platform {
class Registry;
}

namespace framework {

enum class RegistryResult { Ok = 0, EmptyName = -1, NotFound = 2, WriteFailed = 29 };

/// Deletes a subkey with everything under it.
RegistryResult DeleteRegistryTree(Registry& registry, const QString& parentKey, const QString& subkey);
/// Copies a key's values and subkeys into a subkey, which is created when missing and may lie inside the source.
[[nodiscard]] RegistryResult CopyRegistryTree(Registry& registry, const QString& sourceKey,
                                              const QString& targetParentKey, const QString& targetSubkey);

}  // namespace framework
