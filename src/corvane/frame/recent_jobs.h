#pragma once

#include <QStringList>

#include "corvane/namespace.h"

namespace corvane {

/// The paths of the jobs last worked on, newest first. Every change is written to the profile at once.
class RecentJobs {
 public:
  static constexpr int kCapacity = 10;

  void Load();
  void Add(const QString& path);
  void Remove(const QString& path);
  /// Forgets the files that are gone, or are not jobs of our own format.
  void Prune();
  [[nodiscard]] const QStringList& Paths() const { return m_paths; }

 private:
  void Save() const;

  QStringList m_paths;
};

}  // namespace corvane
