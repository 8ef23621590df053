#pragma once

#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/setup/rep_set.h"
#include "corvane/setup/smart_target.h"
#include "support/program/job_builder.h"

namespace corvane {

/// A job with a faultless total station, whose readings are worked out from coordinates by plane trigonometry.
///
///     StationJob job;
///     job.AddPoint("1", {5000, 2000, 100});
///     job.Occupy("1");
///     job.Shoot("2", {5030, 2040, 101});
class StationJob : public JobBuilder {
 public:
  static constexpr double kInstrumentHeight = 1.55;
  static constexpr double kTargetHeight = 1.8;
  static constexpr double kPrismConstant = -0.03;
  static constexpr double kBacksightCircle = 0.25;

  StationJob();

  /// Puts a setup in force; without a backsight point it is oriented on grid north.
  void Occupy(const QString& station, const QString& backsight = {}, SetupFlags flags = {});
  /// Makes `m_target` the target of the setup in force; false when the target store refuses it.
  [[nodiscard]] bool SelectPoleAsTarget();

  /// What the instrument reads on face 1 to a target that stands on the mark.
  [[nodiscard]] CShotData Sight(const CLocation& mark, double targetHeight = kTargetHeight) const;
  [[nodiscard]] static CShotData OnFace2(CShotData shot);

  /// A builder with the sight to the mark and with `m_target`.
  template <class Builder = CNewTrssPoint>
  [[nodiscard]] Builder Aim(const QString& name, const CLocation& mark) const {
    Builder builder(*this);
    builder.m_name = name;
    builder.m_shot = Sight(mark);
    builder.m_target = &m_target;
    return builder;
  }
  /// Stores a sideshot.
  CPointRecord& Shoot(const QString& name, const CLocation& mark);
  /// Stores a set on both faces, to the backsight and to where the face-1 shot points.
  CRepSet MeasureSet(const CShotData& foresight);

  CSmartTarget m_target{"Pole", TargetTypes::Prism};

 private:
  CLocation m_station;
  double m_backsightAzimuth = 0;
};

}  // namespace corvane
