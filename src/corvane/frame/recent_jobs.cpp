/*
 * Holds the recent job paths in memory and, after a change, rewrites the whole profile section
 * from them. Load stops at the first empty entry, which Save's unbroken numbering from "File1"
 * allows for.
 */
#include "corvane/frame/recent_jobs.h"

#include <tuple>

#include "corvane/frame/job_files.h"
#include "framework/system/profile.h"
#include "platform/files/paths.h"
#include "platform/system/registry.h"

namespace corvane {
namespace {

constexpr char kSection[] = "5.0 - Recent File List";

QString KeyOf(int index) {
  return "File" + QString::number(index + 1);
}

}  // namespace

void RecentJobs::Load() {
  m_paths.clear();
  for (int index = 0; index < kCapacity; ++index) {
    const QString path = GetProfileString(kSection, KeyOf(index));
    if (path.isEmpty()) break;
    m_paths.append(path);
  }
}

void RecentJobs::Add(const QString& path) {
  // Removing the path first keeps it from appearing twice and moves a reopened job to the front:
  // adding C to A, B, C gives C, A, B.
  m_paths.removeAll(path);
  m_paths.prepend(path);
  // An eleventh path pushes out the oldest.
  m_paths = m_paths.mid(0, kCapacity);
  Save();
}

void RecentJobs::Remove(const QString& path) {
  if (m_paths.removeAll(path) > 0) Save();
}

void RecentJobs::Prune() {
  if (m_paths.removeIf([](const QString& path) { return !IsJobPath(path) || !FileExists(path); }) > 0) Save();
}

void RecentJobs::Save() const {
  const Registry::Batch batch(Registry::User());
  // Remembered for convenience only; a failure costs the surveyor nothing but choosing again.
  std::ignore = DeleteProfileSection(kSection);
  for (int index = 0; index < m_paths.size(); ++index) {
    // As above, for convenience only.
    std::ignore = WriteProfileString(kSection, KeyOf(index), m_paths[index]);
  }
}

}  // namespace corvane
