#pragma once

#include <QString>

#include "corvane/core/location.h"

namespace corvane {

enum class ControlFileUse { Import = 0, Link = 1, None = 2 };

/// What the surveyor chose for a new job. Its units are those that the document has when it is created.
struct NewJobOptions {
  QString jobPath;
  bool selectProjection = false;  ///< Take the coordinate system of the remembered new-job settings.
  bool enterFirstPoint = false;
  QString firstPointName;
  QString firstPointDescription;
  CLocation firstPointPosition = CLocation::InitNull();  ///< Without an easting the point is a benchmark.
  ControlFileUse controlFileUse = ControlFileUse::None;
  QString controlFile;  ///< Its path; the new-job wizard's lies in the folder of the new job.
};

}  // namespace corvane
