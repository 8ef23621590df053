#pragma once

#include <optional>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "framework/ui/dialog.h"
#include "rtk/antennas/antenna.h"
#include "rtk/records/output_data.h"

namespace corvane {

class CProjectionTransformer;
enum class GnssControlPairing;

/// Asks, before a control point is measured with the rover, for the point, whether it is used horizontally and
/// vertically, and for the rover antenna and its height; OK then measures the point: on the control occupation screen,
/// which pairs it for the calibration, or in check mode on the check screen. Kind 0 is the receiver setup's, 2 the
/// calibration settings'. The prompt ends with the measuring screen's result.
class CGpsEasySetupControlPrompt : public CDialogCE {
 public:
  CGpsEasySetupControlPrompt(const JobHandle& job, int kind, Window* parent = nullptr);
  ~CGpsEasySetupControlPrompt() override;

  /// Checks the point against a GNSS measurement through the transformer, which the caller keeps.
  void SetCheckMode(CProjectionTransformer* transformer, bool checkMode);
  /// Gives the receiver the antenna unless it has it already.
  [[nodiscard]] bool ApplyAntenna();

  [[nodiscard]] const QString& GetControlPointName() const { return m_controlPointName; }
  [[nodiscard]] bool UsesHorizontal() const { return m_useHorizontal; }
  [[nodiscard]] bool UsesVertical() const { return m_useVertical; }
  [[nodiscard]] int GetKind() const { return m_kind; }
  [[nodiscard]] bool IsCheckMode() const { return m_checkMode; }
  [[nodiscard]] CProjectionTransformer* GetTransformer() const { return m_transformer; }
  /// The position that the measuring screen accepted.
  [[nodiscard]] const CRtkPositionOutputData& GetPosition() const { return m_position; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  /// The point named in the prompt, made a point of the job first when it comes from a linked file; none when the
  /// surveyor declined that.
  [[nodiscard]] CPointRecord* ResolveControlPoint();
  /// Says why not when a use asked for needs a coordinate that the point lacks.
  [[nodiscard]] bool CanBeUsedAsAsked(const CPointRecord& point) const;
  [[nodiscard]] std::optional<DialogResult> OccupyPoint(CPointRecord& point, const QString& gnssName,
                                                        GnssControlPairing pairing);
  [[nodiscard]] std::optional<DialogResult> CheckPoint(CPointRecord& point, const QString& gnssName,
                                                       GnssControlPairing pairing);
  /// Stores the point in the job where it must be, and occupies or checks it; the dialog ends when that is done.
  void MeasureConfirmedPoint();
  void OnPointChanged(const CPointRecord* point);
  void OnAntennaHeight();
  void RefreshAntenna();
  void ShowAntennaName();

  JobHandle m_job;
  CCompoundExistingPointControl m_pointRow;
  QString m_controlPointName;
  /// The point whose coordinates set the use boxes last.
  std::optional<QString> m_usesFollow;
  /// While the point confirmed is stored and measured: the row may tell of it again then, which changes no use.
  bool m_usesConfirmed = false;
  bool m_useHorizontal = true;
  bool m_useVertical = true;
  CAntenna m_antenna;
  int m_kind;
  bool m_checkMode = false;
  CProjectionTransformer* m_transformer = nullptr;
  CRtkPositionOutputData m_position;
};

}  // namespace corvane
