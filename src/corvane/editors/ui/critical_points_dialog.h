#pragma once

#include <optional>

#include <QStringList>

#include "corvane/editors/point_editing.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CPolyRecord;
class CurrentSetup;
class CSelection;

/// Which kind of point the critical-points dialog lists, and so what it asks.
enum class CriticalPointsKind {
  SetupCritical = 0,        ///< the station or GNSS setup, or other points, rest on them: go on?
  CalibrationCritical = 1,  ///< control and calibration points: go on?
  Temporary = 2,            ///< not stored, so they cannot be changed: the surveyor is only told
};

/// Lists points that a change would reach further than themselves, with what each is, before the change is made.
class CCriticalPointsDlg : public CDialogCE {
 public:
  CCriticalPointsDlg(QStringList messages, CriticalPointsKind kind, Window* owner = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  QStringList m_messages;
  CriticalPointsKind m_kind;
};

/// Asks, with the critical-points dialog, before the points of the selection are changed or deleted; other records
/// are passed by. A temporary point refuses the change. Consent for the points of `setup` ends the setups they are in.
/// True to go on; always without `ask`.
[[nodiscard]] bool ConfirmCriticalPointsChange(CurrentSetup& setup, const CSelection& selection, bool ask);
/// The same for every point of the polyline's plan and profile.
[[nodiscard]] bool ConfirmPolylinePointsChange(CurrentSetup& setup, const CPolyRecord& polyline, bool ask);
/// Asks the same for a change that is made later, and ends nothing: the setups to end once it is made, or nothing when
/// the surveyor declines.
[[nodiscard]] std::optional<SetupsToClear> AskPolylinePointsChange(const CPolyRecord& polyline);

}  // namespace corvane
