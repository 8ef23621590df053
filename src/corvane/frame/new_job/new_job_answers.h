#pragma once

#include <array>
#include <optional>

#include "corvane/core/job_context.h"
#include "corvane/document/new_job_options.h"

namespace corvane {

/// What the surveyor tells the new-job wizard. It starts as the answers given for the last job.
struct NewJobAnswers {
  [[nodiscard]] static NewJobAnswers Recall();
  void Remember() const;

  [[nodiscard]] QString GetJobPath() const;
  [[nodiscard]] bool HasControlFile() const { return controlFileUse != ControlFileUse::None; }
  /// Whether the coordinate system is chosen in the wizard, and not taken from the control file or left out.
  [[nodiscard]] bool UseSelectedProjection() const {
    return HasControlFile() ? !useControlFileProjection : selectProjection;
  }
  /// That of the chosen distance unit.
  [[nodiscard]] CLocation& FirstPoint() { return firstPoints.at(static_cast<std::size_t>(units.distance)); }

  QString folder;  ///< With its trailing separator.
  QString jobName;
  JobUnits units;
  bool southAzimuth = false;
  bool southWestGrid = false;
  /// Whether the zone chosen on the projection page counts south and west; nothing until one is chosen there.
  std::optional<bool> zoneSouthWestGrid;

  ControlFileUse controlFileUse = ControlFileUse::None;
  QString controlFile;  ///< A name in the new job's folder.
  bool useControlFileProjection = false;
  bool selectProjection = false;

  bool enterFirstPoint = true;
  QString firstPointName;
  QString firstPointDescription;
  /// In metres. Each distance unit has its own, so that each offers round numbers.
  std::array<CLocation, 3> firstPoints;
};

/// The names of the coordinates in the order in which they are shown.
struct CoordinateLabels {
  bool eastingFirst = false;
  QString first;
  QString second;
  QString elevation;
};

[[nodiscard]] CoordinateLabels GetCoordinateLabels(bool southWestGrid);

/// While it lives, distances are shown and read in the new job's unit instead of the open job's.
class DistanceUnitScope {
 public:
  explicit DistanceUnitScope(DistanceUnit unit);
  DistanceUnitScope(const DistanceUnitScope&) = delete;
  DistanceUnitScope& operator=(const DistanceUnitScope&) = delete;
  ~DistanceUnitScope();

 private:
  DistanceUnit m_before;
};

}  // namespace corvane
