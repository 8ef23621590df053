#pragma once

#include <array>
#include <memory>

#include "corvane/settings/gnss_criteria.h"
#include "corvane/settings/settings_groups.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// The kinds of GNSS measurement, each with criteria of its own.
enum class GnssMeasurementKind { Topo = 1, Data = 2, Check = 3, Control = 4, Stakeout = 5, Nvq = 6, NvqStakeout = 7 };

/// The criteria of one kind of GNSS measurement, on a tab of the criteria page. A value is read and checked only while
/// its criterion is ticked; an unticked one keeps what it held.
class CProgramSettingsGpsModeTypeTab : public CEasyTabPage {
 public:
  explicit CProgramSettingsGpsModeTypeTab(GnssMeasurementKind kind);

  [[nodiscard]] GnssMeasurementKind GetKind() const { return m_kind; }
  /// Writes the tab back into the stored criteria of its kind.
  void Apply(GnssCriteriaSettings& stored) const;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] bool IsTopo() const { return m_kind == GnssMeasurementKind::Topo; }
  void EnableFields();

  GnssMeasurementKind m_kind;
  GnssCriteria m_criteria;
  bool m_promptLevelBubble;
};

/// The acceptance criteria of every kind of GNSS measurement, one tab each. OK also tells the receiver how to count
/// epochs for the kind now measured.
class CProgramSettingsGpsMode : public CProgramSettingsPage {
 public:
  CProgramSettingsGpsMode();

  void Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnActivate(bool active) override;

 private:
  CEasyTab m_tabs;
  std::array<std::unique_ptr<CProgramSettingsGpsModeTypeTab>, 6> m_kinds;
};

/// When post-processing logging warns the surveyor, and what is stored of a position that is only autonomous.
class CProgramSettingsPostProcess : public CProgramSettingsPage {
 public:
  CProgramSettingsPostProcess();

  void Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  PostProcessSettings m_postProcess;
};

/// The criteria that a kind of measurement uses.
[[nodiscard]] GnssCriteria& CriteriaOfKind(GnssCriteriaSettings& settings, GnssMeasurementKind kind);

}  // namespace corvane
