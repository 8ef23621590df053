#pragma once

#include <numbers>

#include <QString>

#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/core/location.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CCorvaneDoc;

/// The staking reference last chosen, which the staking screens read; held for as long as the program runs.
struct StakeReference {
  QString pointName;
  bool pointMode = true;
  double direction = std::numbers::pi / 2;  ///< Radians counter-clockwise from east; north until one is chosen.
  bool option = false;
};
[[nodiscard]] const StakeReference& GetStakeReference();

/// The reference that staking is measured against: a point of the job, or a direction, with one option. The choices
/// are offered again the next time.
class CPickReferenceDlg : public CDialogCE {
 public:
  /// `ownLocation` is where the staked point lies, which a reference point of the job may not share.
  CPickReferenceDlg(const CCorvaneDoc& job, const QString& pointName, double direction, const CLocation& ownLocation,
                    Window* owner = nullptr);

  QString m_pointName;
  bool m_pointMode;
  double m_direction;
  bool m_option;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  const CCorvaneDoc& m_job;
  CCompoundPointOrDirectionControl m_referenceRow;
  CLocation m_ownLocation;
};

}  // namespace corvane
