#include "framework/settings/registry_trees.h"

#include "platform/system/registry.h"

namespace framework {
namespace {

QString JoinKey(const QString& parent, const QString& subkey) {
  return parent.isEmpty() || subkey.isEmpty() ? parent + subkey : parent + u'\\' + subkey;
}

/// `copyRoot` is passed over, so that a copy made inside its source is not copied into itself.
bool CopyKey(Registry& registry, const QString& source, const QString& target, const QString& copyRoot) {
  if (source.compare(copyRoot, Qt::CaseInsensitive) == 0) return true;
  bool copied = registry.CreateKey(target);
  for (const QString& name : registry.ValueNames(source)) {
    if (const auto value = registry.Get(source, name)) copied = copied && registry.Set(target, name, *value);
  }
  for (const QString& subkey : registry.SubKeys(source)) {
    copied = copied && CopyKey(registry, JoinKey(source, subkey), JoinKey(target, subkey), copyRoot);
  }
  return copied;
}

}  // namespace

RegistryResult DeleteRegistryTree(Registry& registry, const QString& parentKey, const QString& subkey) {
  if (subkey.isEmpty()) return RegistryResult::EmptyName;
  const QString key = JoinKey(parentKey, subkey);
  if (!registry.HasKey(key)) return RegistryResult::NotFound;
  return registry.DeleteKey(key) ? RegistryResult::Ok : RegistryResult::WriteFailed;
}

RegistryResult CopyRegistryTree(Registry& registry, const QString& sourceKey, const QString& targetParentKey,
                                const QString& targetSubkey) {
  if (!registry.HasKey(sourceKey)) return RegistryResult::NotFound;
  const QString target = JoinKey(targetParentKey, targetSubkey);
  Registry::Batch batch(registry);
  const bool copied = CopyKey(registry, sourceKey, target, target);
  return batch.Commit() && copied ? RegistryResult::Ok : RegistryResult::WriteFailed;
}

}  // namespace framework
