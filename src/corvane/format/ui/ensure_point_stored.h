#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CPointRecord;
class JobHandle;

/// Makes sure that `point` is a point of `job`: one that lies outside it, a temporary or a reference point, is keyed
/// in first, and `point` and `name` then name the stored point. False when the surveyor cancels or nothing was stored.
[[nodiscard]] bool EnsurePointStored(const JobHandle& job, CPointRecord*& point, QString& name);

}  // namespace corvane
