#pragma once

#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include <QString>

#include "corvane/cogo/building_corners.h"
#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/routines/ui/measured_point_input.h"
#include "instruments/shot_data.h"

namespace corvane {

class CResultListControl;

/// What the routines for a corner that cannot be sighted share. The surveyor measures shots in two groups, each on
/// its own button: the faces or plane and line that meet at the corner. Once each group has its shots, the corner is
/// solved, shown with the residuals of the fit and stored as a computed point, with a note of every shot.
class CCornerRoutine : public CMeasuredPointInput {
 public:
  ~CCornerRoutine() override;

  [[nodiscard]] QString GetTitle() const override;

 protected:
  /// A group of shots: what its button and its lines are called, and how many it takes.
  struct ShotGroup {
    TextId name;
    std::size_t fewest = 2;
    std::size_t most = 0;  ///< none when 0
    std::vector<CLocation> shots;
  };

  CCornerRoutine(const JobHandle& job, const QString& pointName, TextId title, ShotGroup first, ShotGroup second);

  void OnInitDialog() override;

  /// The corner of the shots measured, or nothing when they give none.
  [[nodiscard]] virtual std::optional<CornerSolution> Solve(const std::vector<CLocation>& first,
                                                            const std::vector<CLocation>& second) const = 0;
  /// The routine's own row, shown beside the common ones; none by default.
  [[nodiscard]] virtual std::optional<ControlId> OwnRow() const { return std::nullopt; }
  /// Whether the corner needs elevations from the setup.
  [[nodiscard]] virtual bool NeedsElevations() const { return false; }

 private:
  void OnMeasure(std::size_t group);
  void OnStore();
  void OnStartAgain();
  /// Shots from another setup do not mix with those of this one.
  void OnSetupChanged() override { OnStartAgain(); }
  void EnableButtons();
  [[nodiscard]] CLocation LocationOf(const CShotData& shot) const;
  [[nodiscard]] QString ShotNote(std::size_t group, const CShotData& shot) const;
  [[nodiscard]] bool StoreCorner(const CornerSolution& solution);
  void ShowCorner(const CPointRecord& point, const CornerSolution& solution);
  void ShowMap(const CLocation* corner);

  TextId m_title;
  std::vector<ShotGroup> m_groups;
  QStringList m_notes;
};

/// Two faces, each measured with two or more shots.
class CCornerAnd2Lines : public CCornerRoutine {
 public:
  CCornerAnd2Lines(const JobHandle& job, const QString& pointName);

 protected:
  std::optional<CornerSolution> Solve(const std::vector<CLocation>& first,
                                      const std::vector<CLocation>& second) const override;
};

/// One face measured with two or more shots, and one shot on the other face, which meets it at the angle keyed in.
class CCornerAndAngle : public CCornerRoutine {
 public:
  CCornerAndAngle(const JobHandle& job, const QString& pointName);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  std::optional<CornerSolution> Solve(const std::vector<CLocation>& first,
                                      const std::vector<CLocation>& second) const override;
  std::optional<ControlId> OwnRow() const override;

 private:
  CCompoundAngleControl m_angleRow;
  double m_angle = std::numbers::pi / 2;  // the square corner of most buildings
};

/// One face measured with two or more shots, and the corner a taped distance beyond the last of them.
class CCornerAndDistance : public CCornerRoutine {
 public:
  CCornerAndDistance(const JobHandle& job, const QString& pointName);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  std::optional<CornerSolution> Solve(const std::vector<CLocation>& first,
                                      const std::vector<CLocation>& second) const override;
  std::optional<ControlId> OwnRow() const override;

 private:
  CCompoundHorizontalDistanceControl m_distanceRow;
  double m_distance = 0;
};

/// A plane through three shots, and the line through two more, which meets it at the corner.
class CCornerAndPlane : public CCornerRoutine {
 public:
  CCornerAndPlane(const JobHandle& job, const QString& pointName);

 protected:
  std::optional<CornerSolution> Solve(const std::vector<CLocation>& first,
                                      const std::vector<CLocation>& second) const override;
  bool NeedsElevations() const override { return true; }
};

}  // namespace corvane
