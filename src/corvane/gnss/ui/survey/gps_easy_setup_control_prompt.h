#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "framework/ui/dialog.h"
#include "rtk/antennas/antenna.h"

namespace corvane {

class CProjectionTransformer;

/// Asks, before a control point is measured with the rover, for the point, whether it is used horizontally and
/// vertically, and for the rover antenna and its height. Kind 0 is the receiver setup's, 2 the calibration settings'.
class CGpsEasySetupControlPrompt : public CDialogCE {
 public:
  explicit CGpsEasySetupControlPrompt(int kind, Window* parent = nullptr);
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

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnPointChanged(const CPointRecord* point);
  void OnAntennaHeight();
  void RefreshAntenna();
  void ShowAntennaName();

  CCompoundExistingPointControl m_pointRow;
  QString m_controlPointName;
  bool m_useHorizontal = true;
  bool m_useVertical = true;
  CAntenna m_antenna;
  int m_kind;
  bool m_checkMode = false;
  CProjectionTransformer* m_transformer = nullptr;
};

}  // namespace corvane
