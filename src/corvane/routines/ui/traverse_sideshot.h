#pragma once

#include <memory>

#include "corvane/controls/clever_edit.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/routines/ui/solution_input.h"

namespace corvane {

class CNewTrssPoint;
class CResultListControl;

/// The main measuring screen of a traverse: from the current setup the surveyor shoots and stores sideshots, measures
/// the next station and moves the setup onto it, the traverse growing station by station.
class CTraverseSideshot : public CSolutionInput {
 public:
  /// How a shot is taken, which decides what it asks for and how the point is stored.
  enum class ShotKind { Sideshot = 0, Foresight = 1 };

  explicit CTraverseSideshot(const QString& pointName);
  ~CTraverseSideshot() override;

  [[nodiscard]] QString GetTitle() const override;

  /// Takes one shot into the builder; false when there is none.
  [[nodiscard]] bool TakeShot(CNewTrssPoint& point, ShotKind kind);
  /// Stores the builder's point, and says so in the page's summary; null when nothing was stored.
  CPointRecord* StoreBuiltPoint(CNewTrssPoint& point);
  void RefreshSetupText();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool CanCloseAll(bool opening) override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnStore();
  void OnTraverse();
  void OnStationSetup();
  void MoveSetupTo(CPointRecord& next);
  /// The traverse ends on the station in force, and starts anew from one that is not on it.
  void KeepTraverseOnStation();
  void PrepareShot(CNewTrssPoint& point, ShotKind kind);
  void ShowStoredPoint(const CPointRecord& point, const CNewTrssPoint& builder);
  void RefreshAfterStore();
  void SetExistingPointCheck(bool on);
  void ShowTarget();
  void RedrawTraverse();

  QString m_setupText;
  QString m_pointName;
  ExistingPointAction m_pointEntryMode = ExistingPointAction::None;
  QString m_descriptionText;
  CCompoundForesightControl m_pointRow;
  CCleverEditDescription m_descriptionEdit;
  std::unique_ptr<CResultListControl> m_summary;
};

/// The main frame's command: the screen, unless the survey is with GNSS.
void RunTraverseSideshot();

}  // namespace corvane
