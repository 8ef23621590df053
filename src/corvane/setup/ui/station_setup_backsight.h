#pragma once

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/backsight_row.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/wizard.h"
#include "instruments/shot_data.h"

namespace corvane {

class CStationSetupWizard;
class CStationSetupBacksight;

/// What the circle is oriented on. The values are those of the "LastBacksightType" memory.
enum class BacksightType { Azimuth = 0, Point = 1, NewPoint = 2, LastUsed = 3, Traverse = 4 };

/// A tab of the backsight page. `Measure` orients the circle and stores the setup, or says why not.
class BacksightTab : public CEasyTabPage {
 public:
  [[nodiscard]] virtual bool Measure() = 0;
  /// The same through a backsight set on both faces, whose first pointing orients the circle.
  [[nodiscard]] virtual bool MeasureSets() = 0;
  /// The working values have changed.
  virtual void Refresh() { LoadControls(); }
  void OnActivate(bool active) override;

 protected:
  BacksightTab(DialogId layout, CStationSetupWizard& wizard);

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  /// Whether the backsight takes a target of its own, the one current as the circle is oriented.
  void TakeTargetChoice();

  /// Sets the circle, or reads it from an instrument whose circle cannot be set.
  [[nodiscard]] bool OrientAndStore();
  /// One backsight set, of the kind and under the name, which orients the circle on its first pointing.
  [[nodiscard]] bool MeasureOneSet(BacksightType type, const QString& name);
  void ShowCircle();

  CStationSetupWizard& m_wizard;

 private:
  void ChooseOwnTarget(bool own);

  CDescriptiveMenuButton m_targetChoice;
};

/// A point of the job, whose direction from the station the circle is oriented on.
class CBacksightPointTab : public BacksightTab {
 public:
  explicit CBacksightPointTab(CStationSetupWizard& wizard);

  [[nodiscard]] bool Measure() override;
  [[nodiscard]] bool MeasureSets() override;
  /// Works out the azimuth from the station to the named point, and with "TrueAz" the circle.
  void Recompute(const QString& backsightName);
  void Refresh() override;
  /// Shows the target's height, or says that the new setup works without heights.
  void ShowTargetHeight(bool withoutHeights) { m_targetRow.Layout(withoutHeights); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  CCompoundSmartTargetsCtrl m_targetRow;
};

/// An azimuth that the surveyor gives.
class CBacksightAzimuthTab : public BacksightTab {
 public:
  explicit CBacksightAzimuthTab(CStationSetupWizard& wizard);

  [[nodiscard]] bool Measure() override;
  [[nodiscard]] bool MeasureSets() override;
  /// With "TrueAz", the circle follows the azimuth.
  void FollowAzimuth(double azimuth);
  void Refresh() override;

  /// The last azimuth given, for as long as the program runs.
  [[nodiscard]] static double& LastAzimuth();
};

/// A backsight point that does not exist yet: the surveyor gives the azimuth to it, the instrument measures it, and
/// it is stored as a new point that becomes the setup's backsight.
class CBacksightNewPointTab : public BacksightTab {
 public:
  explicit CBacksightNewPointTab(CStationSetupWizard& wizard);

  [[nodiscard]] bool Measure() override;
  [[nodiscard]] bool MeasureSets() override;
  void Refresh() override;
  /// Shows the target's height, or says that the new setup works without heights.
  void ShowTargetHeight(bool withoutHeights) { m_targetRow.Layout(withoutHeights); }
  /// With "TrueAz", the circle follows the azimuth.
  void FollowAzimuth();

  /// The last azimuth given, for as long as the program runs.
  [[nodiscard]] static double& LastAzimuth();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  /// The shot to the new point, with the circle oriented on the azimuth as it is taken.
  [[nodiscard]] bool TakeBacksightShot(CShotData& shot);
  /// Stores the measured point and makes it the setup's backsight.
  [[nodiscard]] bool StoreBacksightPoint(const CShotData& shot, bool asked = false);

  CCompoundDirectionControl m_azimuthRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  double m_azimuth = 0;
};

/// The backsight of the setup in force, taken again.
class CBacksightLastUsedTab : public BacksightTab {
 public:
  explicit CBacksightLastUsedTab(CStationSetupWizard& wizard);

  [[nodiscard]] bool Measure() override { return OrientAndStore(); }
  [[nodiscard]] bool MeasureSets() override;
  void Refresh() override;
};

/// The previous station of a traverse, from the point that the instrument has moved to.
class CBacksightTraverseTab : public BacksightTab {
 public:
  explicit CBacksightTraverseTab(CStationSetupWizard& wizard);

  [[nodiscard]] bool Measure() override;
  [[nodiscard]] bool MeasureSets() override;
  void Refresh() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CCompound_HI_Control m_heightRow;
};

/// The backsight, and the orientation of the circle on it.
class CStationSetupBacksight : public CWizardCEPage {
 public:
  explicit CStationSetupBacksight(CStationSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  void OnLeave() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void SelectType(BacksightType type);
  /// The surveyor chose another kind of backsight in the row's menu.
  void ChooseType(BacksightType type);
  [[nodiscard]] BacksightTab& TabOf(BacksightType type);
  void OnBacksightPointChosen();
  void OnAzimuthEdited();

  CStationSetupWizard& m_wizard;
  bool m_measureSets = false;
  CCompoundBacksightControl m_backsightRow;
  CEasyTab m_tabs{TabPresentation::Invisible};
  CBacksightPointTab m_pointTab;
  CBacksightNewPointTab m_newPointTab;
  CBacksightAzimuthTab m_azimuthTab;
  CBacksightLastUsedTab m_lastUsedTab;
  CBacksightTraverseTab m_traverseTab;
};

}  // namespace corvane
