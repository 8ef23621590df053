#pragma once

#include <map>

#include "corvane/namespace.h"

namespace framework {
class CEasyListCtrl;
}

namespace corvane {

class CPointRecord;

/// The icons that lists of points show for each point's role (GetPointIconId), added once to one list.
class PointIconImages {
 public:
  void AddTo(framework::CEasyListCtrl& list);
  /// The image of the point's icon; the plain point's for a point without one.
  [[nodiscard]] int ImageOf(const CPointRecord& point) const;
  /// The image of a plain point, for a row that names no point of the job.
  [[nodiscard]] int PlainImage() const { return m_plainPoint; }

 private:
  std::map<unsigned, int> m_images;
  int m_plainPoint = -1;
};

}  // namespace corvane
