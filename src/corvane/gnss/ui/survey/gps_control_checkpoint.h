#pragma once

#include "corvane/core/location.h"
#include "corvane/gnss/ui/survey/gps_control_screen.h"

namespace corvane {

class CProjectionTransformer;

/// The screen on which the rover checks a known control point: each position is put on the grid and compared with the
/// point's known coordinates, and on acceptance the measurement is stored beside the point as a check, with a note of
/// the differences. With a calibration transformer from the caller the grid comes from it, and the screen only
/// confirms the check: the caller reads the position and stores what it needs.
class CGpsControlCheckpoint : public CGpsControlScreen {
 public:
  CGpsControlCheckpoint(const JobHandle& job, const QString& pointName, const QString& description,
                        Window* parent = nullptr);
  ~CGpsControlCheckpoint() override;

  /// Borrowed; null for the job's own coordinate system.
  void SetTransformer(CProjectionTransformer* transformer);
  /// Which differences the caller of a transformer check wants to see.
  void SetComponentFlags(bool horizontal, bool vertical) {
    m_showHorizontal = horizontal;
    m_showVertical = vertical;
  }
  /// Northing, easting and elevation; the elevation may be unset.
  void SetKnownCoordinates(const CLocation& known) { m_known = known; }

  /// Known minus measured, as x east, y north and z elevation; unset where either is.
  [[nodiscard]] const CLocation& GetDifferences() const { return m_differences; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  [[nodiscard]] bool StorePosition() override;
  [[nodiscard]] bool ShowPosition() override;
  void ClearPosition(bool clearAll) override;

 private:
  void SetLabelsByOrder();
  [[nodiscard]] std::optional<CLocation> GridOf(const CRtkPositionOutputData& position);
  void AddCheckNote(const CDbId& record);

  QString m_firstText;
  QString m_secondText;
  QString m_elevationText;
  QString m_firstDifferenceText;
  QString m_secondDifferenceText;
  QString m_elevationDifferenceText;
  QString m_pointName;
  QString m_description;
  CLocation m_known = CLocation::InitNull();
  CLocation m_differences = CLocation::InitNull();
  CProjectionTransformer* m_transformer = nullptr;
  bool m_showHorizontal = true;
  bool m_showVertical = true;
};

}  // namespace corvane
