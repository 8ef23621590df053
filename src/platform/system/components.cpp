/*
 * Keeps the factories in one table for the whole process, under a mutex and keyed by the
 * identifier in lower case. A look-up returns a copy, so the caller runs the factory with the lock
 * released, and a factory may itself create or register components.
 */
#include "platform/system/components.h"

#include <mutex>

#include <QHash>

namespace platform::detail {
namespace {

std::mutex factoriesMutex;

QHash<QString, std::any>& Factories() {
  static QHash<QString, std::any> factories;
  return factories;
}

}  // namespace

void StoreComponentFactory(const QString& programId, std::any factory) {
  const std::scoped_lock lock(factoriesMutex);
  Factories().insert(programId.toLower(), std::move(factory));
}

std::any FindComponentFactory(const QString& programId) {
  const std::scoped_lock lock(factoriesMutex);
  return Factories().value(programId.toLower());
}

}  // namespace platform::detail
