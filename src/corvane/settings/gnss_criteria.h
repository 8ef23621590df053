#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// Which solutions a GNSS measurement accepts.
enum class AcceptedSolutions { AnyDifferential = 0, FixedOnly = 1 };

/// What a GNSS position must meet before it is stored. Precisions are metres.
struct GnssCriteria {
  AcceptedSolutions measureMode = AcceptedSolutions::FixedOnly;
  bool useDuration = false;
  int duration = 30;  ///< Seconds or epochs.
  bool useHrms = true;
  double hrms = 0.02;
  bool useVrms = true;
  double vrms = 0.03;
  bool usePdop = true;
  double pdop = 3.0;
  bool useMinSv = false;
  int minSv = 5;
  bool autoAccept = false;
  bool bubbleLevel = true;

  bool operator==(const GnssCriteria&) const = default;
};

/// The criteria of each kind of measurement.
struct GnssCriteriaSettings {
  /// A load first takes over the single set of criteria that older versions kept, if the profile still has it.
  void LoadSave(bool save);

  GnssCriteria topo{.duration = 0, .hrms = 0.04, .vrms = 0.06};  ///< Never timed or accepted automatically.
  GnssCriteria data;
  GnssCriteria check{.duration = 60};
  GnssCriteria control{.duration = 180};
  GnssCriteria stakeout;
  GnssCriteria nvq{.hrms = 0.05, .vrms = 0.09};  ///< Rovers on the correction service.
  bool promptLevelBubbleBeforeOccupy = true;     ///< For topographic points.
};

}  // namespace corvane
