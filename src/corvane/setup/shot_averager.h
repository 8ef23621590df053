#pragma once

#include "corvane/namespace.h"
#include "instruments/shot_data.h"

namespace corvane {

class CurrentSetup;

/// Averages repeated shots to one target. From the fifth on, a shot more than three standard deviations from the mean
/// in any of its values is refused.
class CShotAverager {
 public:
  explicit CShotAverager(bool outlierTestOff = false) : m_outlierTestOff(outlierTestOff) {}

  /// Forgets the shots, but not the acceptance rule.
  void Reset();
  /// The largest standard deviation of the distance may be unset; it is not tested with fewer than four shots.
  void SetAcceptance(int minimumCount, double largestDeviation);
  [[nodiscard]] bool IsAcceptable() const;

  bool AddShot(const CShotData& shot);
  /// Reduced with the setup.
  [[nodiscard]] CShotData GetAverageShot(const CurrentSetup& setup) const;

 private:
  /// The running mean and spread of one value, by Welford's method. Unset values are passed over.
  class Series {
   public:
    explicit Series(bool circular = false) : m_circular(circular) {}

    void Add(double value);
    [[nodiscard]] double Mean() const;
    [[nodiscard]] double Deviation() const;
    [[nodiscard]] bool IsOutlier(double value) const;

   private:
    [[nodiscard]] double FromMean(double value) const;

    bool m_circular;
    int m_count = 0;
    double m_mean = 0;
    double m_squares = 0;
  };

  bool m_outlierTestOff;
  int m_minimumCount = 0;
  double m_largestDeviation = kUnset;

  int m_count = 0;
  std::uint32_t m_wantedValues = 0;
  Series m_circle{true};
  Series m_zenith;
  Series m_distance;
};

}  // namespace corvane
