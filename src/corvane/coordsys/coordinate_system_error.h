#pragma once

#include <QString>

#include "components/result_code.h"
#include "corvane/namespace.h"

namespace corvane {

using components::Failed;
using components::ResultCode;
using components::Succeeded;

/// What was being done with a coordinate system when it failed.
enum class ProjectionErrorKind {
  None = 0,
  General = 1,
  NoCoordinateSystem = 2,
  RecordNotBuilt = 3,
  NoRecordSelected = 4,
  DatabaseNotRead = 5,
  DatabaseNotWritten = 6,
  RecordNotFound = 7,
  NoDatum = 8,
  DatumNotFound = 9,
  CalibrationNotApplied = 10,
  OutsideGrid = 11,
  GridUnreadable = 12,
  GeoidNotRemoved = 13,
  GeoidFileDeclined = 14,
  OrientationConflict = 15,
  ZoneNotRead = 16,
  DatumNotRead = 17,
  TransformerNotSetUp = 18,
  ZoneFilesMissing = 19,
  DatumFilesMissing = 20,
  GeoidFileMissing = 21,
  BlockRefused = 22,
  ConversionFailed = 23,
  NoHorizontalPairs = 28,
  NoVerticalPairs = 29,
  NoRotationAndScale = 30,
  NoInclinedPlane = 31,
  CalibrationConversionFailed = 32,
  RecordNotCopiedToJob = 33,
};

/// The last failure of an engine, a transformer or a calibration. Callers copy it upwards.
struct ProjectionError {
  ProjectionErrorKind kind = ProjectionErrorKind::None;
  ResultCode result = ResultCode::Ok;

  bool operator==(const ProjectionError&) const = default;
};

/// What a component's result means. Empty for success, for the general failure and for an unknown code.
[[nodiscard]] QString GetCoordinateSystemErrorText(ResultCode result);

/// What failed, and for most kinds what the component said about it.
[[nodiscard]] QString FormatCoordinateSystemError(ProjectionErrorKind kind, ResultCode result);

}  // namespace corvane
