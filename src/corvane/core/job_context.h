#pragma once

#include "corvane/namespace.h"
#include "jobfile/units.h"

namespace corvane {

// The instrument library has units of the same names; in the field program they are the job's.
using jobfile::AngleUnit;
using jobfile::DistanceUnit;

/// The correction of sights for earth curvature and refraction, named by its refraction coefficient.
enum class CurvatureRefraction { None = 0, Coefficient014 = 1, Coefficient02 = 2 };

struct JobUnits {
  DistanceUnit distance = DistanceUnit::Metres;
  AngleUnit angle = AngleUnit::Degrees;
  CurvatureRefraction curvature = CurvatureRefraction::None;
};

/// Which way a job's grid and azimuths run.
struct GridOrientation {
  bool southAzimuth = false;
  bool growsSouth = false;
  bool growsWest = false;
  bool fixedByProjection = false;  ///< The job has a projection, so the surveyor cannot choose otherwise.
};

/// How the surveyor has asked to see a job's lengths in feet, as the settings that the job follows say.
struct FeetInchesDisplay {
  bool feetAndInches = false;  ///< Feet and inches in place of decimal feet.
  int fixedDenominator = 0;    ///< Every fraction of an inch is rounded to this one; 0 for the finest.
};

/// What formatting, parsing and the settings need to know of the open job. The job document implements it.
class JobContext {
 public:
  virtual ~JobContext() = default;

  [[nodiscard]] virtual JobUnits GetUnits() const = 0;
  virtual void SetUnits(const JobUnits& units) = 0;
  [[nodiscard]] virtual GridOrientation GetGridOrientation() const = 0;
  /// Decimal feet, unless the job follows settings that ask for feet and inches.
  [[nodiscard]] virtual FeetInchesDisplay GetFeetInchesDisplay() const { return {}; }
};

/// Makes `job` the job whose units every formatter and parser follows; null when there is none. Not owned.
void SetJobContext(JobContext* job);
[[nodiscard]] JobContext* GetJobContext();

/// While it lives, formatters and parsers follow `units` in place of the open job's, as a job that is still being
/// set up shows its values in the units chosen for it. The orientation and the display of feet stay the open job's.
class ScopedJobUnits final : public JobContext {
 public:
  explicit ScopedJobUnits(const JobUnits& units);
  ~ScopedJobUnits() override;
  ScopedJobUnits(const ScopedJobUnits&) = delete;
  ScopedJobUnits& operator=(const ScopedJobUnits&) = delete;

  [[nodiscard]] JobUnits GetUnits() const override { return m_units; }
  void SetUnits(const JobUnits& units) override { m_units = units; }
  [[nodiscard]] GridOrientation GetGridOrientation() const override;
  [[nodiscard]] FeetInchesDisplay GetFeetInchesDisplay() const override;

 private:
  JobUnits m_units;
  JobContext* m_previous;
};

/// The open job's units; metres and degrees without a job.
[[nodiscard]] JobUnits GetJobUnits();

/// The open job's orientation; north azimuths on a north-east grid without a job.
[[nodiscard]] GridOrientation GetJobOrientation();

/// How the open job shows lengths in feet; decimal feet without a job.
[[nodiscard]] FeetInchesDisplay GetJobFeetInchesDisplay();

}  // namespace corvane
