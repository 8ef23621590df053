#pragma once

#include <QString>

#include "corvane/namespace.h"

// What the levelling screens look up in the job they work on, and how they refuse.
namespace corvane {

class CPointRecord;
class JobHandle;
class LevelRun;

/// The level loops of the job.
[[nodiscard]] LevelRun& LevelRunOf(const JobHandle& job);
/// The job's point of that very name, or null.
[[nodiscard]] const CPointRecord* FindJobPoint(const JobHandle& job, const QString& name);
/// An error message after the error sound.
void ShowLevelError(const QString& text);

}  // namespace corvane
