#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "corvane/controls/rows/scale_params.h"
#include "corvane/document/job_handle.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/stakeout/wizard/stake_target.h"
#include "framework/ui/wizard.h"
#include "jobfile/db_id.h"

namespace instruments {
struct CShotData;
}
namespace rtk {
struct CRtkPositionOutputData;
}

namespace corvane {

class CMiniPreviewMapCtrl;
class CNewGpsStakeoutPoint;
class CNewStakeoutPoint;
class CPointRecord;

/// The base of every stake wizard. Its input page fills the target, its measuring page stakes it and hands the
/// measured point to `StoreStakedPoint`, which stores it with the stake record of the target's kind. The members are
/// what the pages share; the design point is borrowed from the job.
class CStakeWizardBaseClass : public CWizardCE {
 public:
  explicit CStakeWizardBaseClass(const JobHandle& job, Window* owner = nullptr);
  ~CStakeWizardBaseClass() override;
  CStakeWizardBaseClass(const CStakeWizardBaseClass&) = delete;
  CStakeWizardBaseClass& operator=(const CStakeWizardBaseClass&) = delete;

  /// The job that the wizard stakes on, which its pages work on too.
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  /// Fills the turn values that point the instrument at the location. The caller makes sure that a conventional
  /// setup exists; in the GNSS mode nothing is written.
  bool ComputeTurnValues(const CLocation& location, double& horizontalAngle, double& zenith, double& horizontalDistance,
                         double& verticalDistance) const;
  /// Turns a servo instrument to `m_turnAngle` as the "TurnGun" setting says, or whatever it says when forced.
  void TurnToDesign(bool force);
  /// Whether the measuring page may follow the input page directly.
  [[nodiscard]] bool SkipsSolutionPage() const;

  /// Stores the measuring page's point with the stake record of the target; the builder then holds the stored id.
  /// False when nothing was stored.
  bool StoreStakedPoint(CNewStakeoutPoint& measured);
  bool StoreStakedGnssPoint(CNewGpsStakeoutPoint& measured,
                            const std::shared_ptr<const rtk::CRtkPositionOutputData>& position);

  /// Stations are shown with the zone of the road's station equations.
  [[nodiscard]] virtual bool UsesRoadStations() const { return false; }
  virtual void OnGnssPointStored(CNewGpsStakeoutPoint& /*measured*/) {}
  virtual void OnPointStored(CNewStakeoutPoint& /*measured*/) {}
  /// Writes the description texts of the target.
  virtual void UpdateDescription() {}
  /// The tool bar's settings: the stakeout, point naming and compass pages.
  virtual void OnProgramSettings();

  CPointRecord* m_designPoint = nullptr;
  CLocation m_designLocation = CLocation::InitNull();
  double m_lineDirection = kUnset;  ///< Of the design line at the design station.
  QString m_description;            ///< Of stored stake points.
  StakeTargetRecord m_target;
  bool m_allowStoreWithoutShot = true;
  bool m_showResults = false;
  double m_turnAngle = 0;
  double m_turnZenith = kUnset;
  bool m_forgetSetupOnClose = false;  ///< The circle was re-oriented for this run only.
  /// The setup that the re-orientation stored; only while it is still in force is it forgotten on closing, so that a
  /// setup the surveyor made since stays.
  CDbId m_reorientedSetup;
  bool m_pointTarget = true;  ///< The solution page shows names rather than station and offset.

  QString m_captionLine1;
  QString m_captionLine2;
  QString m_textLine1;
  QString m_textLine2;
  QString m_stationCaption;
  QString m_stationText;
  QString m_offsetCaption;
  QString m_verticalCaption;
  QString m_offsetText;
  QString m_verticalText;

  CPolyRecord m_line;
  /// Of the latest conventional measurement; -9.99e7 counts as unset.
  double m_lastElevation = -9.99e7;
  /// Written to the job just before the next stored point.
  std::deque<QString> m_pendingNotes;

 protected:
  /// Notes of kind 2 with no record, in queue order.
  void WritePendingNotes();

 private:
  template <class Builder>
  bool StoreByKind(Builder& measured);
  [[nodiscard]] CurrentSetup& Setup() const { return m_job.Setup(); }

  JobHandle m_job;
  void AfterStore(const QString& name, const CDbId& designId, const QString& designName);
};

/// The wizards that stake a station and offset along a line.
class CStakeWizardOffsetBaseClass : public CStakeWizardBaseClass {
 public:
  explicit CStakeWizardOffsetBaseClass(const JobHandle& job, Window* owner = nullptr);

  void UpdateDescription() override;
  /// The reference point of the offset line, for a pick on the map and as the place where the pages' distances are
  /// scaled from ground to grid.
  virtual bool GetLineReferencePoint(CLocation& /*location*/, QString& /*name*/) { return false; }
  /// The reference point as a place for the pages' rows; none without one.
  [[nodiscard]] std::optional<DistancePlace> GetLineReferencePlace();

  /// A grade, or a vertical distance.
  struct VerticalOffset {
    double value = 0;
    bool isGrade = false;
  };

  double m_offsetStation = kUnset;
  CLocation m_offsetBase{0, 0};
  double m_offsetDistance = 0;  ///< Positive to the right.
  VerticalOffset m_verticalOffset;
  QString m_offsetText1;
  QString m_offsetText2;
  /// The points that the line was built from, which the maps show; empty when there is none.
  QString m_startReferenceName;
  QString m_endReferenceName;
};

/// The base of the pages that show the target before the surveyor measures, with a small map. Each entry copies the
/// wizard's design point and location.
class CStakeSolutionBaseClass : public CWizardCEPage {
 public:
  explicit CStakeSolutionBaseClass(DialogId layout);
  ~CStakeSolutionBaseClass() override;

  PageChoice OnWizardNext() override = 0;
  bool IsPageAvailable(bool forward) override;

  virtual void RefreshSolution() = 0;
  virtual void ShowDesignTexts();
  virtual void RefreshMap();
  virtual void ArrangeDescriptionLines();

  /// After a plain measurement on the stake page: the rod's shot towards `design`, which the measured summary
  /// describes while the page stakes that location.
  void SetMeasuredShot(const CShotData& shot, const CLocation& design);
  /// Shows where the design location lies from the rod measured towards it; false when there is no such
  /// measurement, as once the wizard has moved on to another point.
  bool UpdateMeasuredSummary();
  /// The circle was set to read `change` more in every direction: the rod measured before stands where it stood.
  void TurnMeasuredShot(double change);

  CPointRecord* m_designPoint = nullptr;
  CLocation m_designLocation = CLocation::InitNull();
  /// Further labelled places that a derived page draws on the map.
  struct LabelledLocation {
    CLocation location;
    QString label;
  };
  std::vector<LabelledLocation> m_extraLocations;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  [[nodiscard]] CStakeWizardBaseClass* GetStakeWizard() const;
  /// The job of the stake wizard that the page belongs to.
  [[nodiscard]] const JobHandle& Job() const;
  [[nodiscard]] CMiniPreviewMapCtrl& GetMap() { return *m_map; }

  QString m_captionLine1;
  QString m_captionLine2;
  QString m_textLine1;
  QString m_textLine2;
  QString m_stationCaption;
  QString m_stationText;
  QString m_offsetCaption;
  QString m_verticalCaption;
  QString m_offsetText;
  QString m_verticalText;

 private:
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
  std::unique_ptr<CShotData> m_shot;
  CLocation m_shotDesign = CLocation::InitNull();
};

}  // namespace corvane
