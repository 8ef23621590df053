#pragma once

#include "corvane/namespace.h"
#include "corvane/setup/last_level_reading.h"
#include "framework/ui/dialog.h"
#include "instruments/shot_data.h"

namespace corvane {

/// The surveyor keys in one level reading with a manual level: three stadia wires, the middle wire, an electronic
/// reading with its distance, or a zenith angle and slope distance for trigonometric levelling. The entry becomes a
/// staff reading and a horizontal distance in the shot and in the program's last level reading. Metres and radians.
class CLevelManualShot : public CDialogCE {
 public:
  /// For that method.
  explicit CLevelManualShot(LevelMethod method, Window* owner = nullptr);
  /// For the method in force, with the prompt shown above the fields.
  explicit CLevelManualShot(const QString& prompt, Window* owner = nullptr);

  /// Copies the last level reading.
  static bool GetLastReading(LevelShotRecord& record);
  static bool RecordElectronicReading(double reading, double distance);
  static bool RecordTrigReading(double zenith, double slopeDistance, double verticalDistance,
                                double horizontalDistance);

  CShotData m_shot{31};
  double m_upper = 0;
  double m_middle = 0;
  double m_lowerOrDistance = 0;
  double m_zenith = kHalfPi;
  double m_slopeDistance = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void Initialise(LevelMethod method);
  void ShowFieldsOfMethod();
  void ExchangeReading(CDataExchange& dx, ControlId id, double& value);
  void RecordTrigEntry();

  QString m_prompt;
  LevelMethod m_method = LevelMethod::ThreeWire;
};

}  // namespace corvane
