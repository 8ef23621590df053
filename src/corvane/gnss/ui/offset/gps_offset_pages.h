#pragma once

#include <array>
#include <memory>

#include "corvane/core/location.h"
#include "corvane/gnss/ui/offset/offset_memory.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "framework/ui/easy_tab.h"
#include "rtk/records/output_data.h"

namespace corvane {

class CGpsDataOffsetShot;
class JobHandle;
class CMiniPreviewMapCtrl;
class ResultLines;

/// A method page of the GNSS offset routine: its reference points, each a point of the job or one measured from a
/// single position and kept on the page until the offset point is stored; the observations keyed in; the offset point
/// computed from them, shown on the page's map and in the routine's results; and the store of the offset point.
class CGpsOffsetPage : public CEasyTabPage {
 public:
  CGpsOffsetPage(DialogId layout, CGpsDataOffsetShot& routine);
  ~CGpsOffsetPage() override;

  void OnActivate(bool active) override;
  /// Computes, and shows the result on the page's map and in the routine's results.
  void Refresh();
  /// The offset point that the page's values give; unset without one.
  [[nodiscard]] virtual CLocation GetOffsetLocation() const = 0;
  [[nodiscard]] CPointRecord* GetReference(int index) const { return m_references[index].point; }
  /// Makes a point of the job a reference, as the reference menu does.
  void SetReference(int index, CPointRecord* point);

 protected:
  /// One reference point: a job point, or the page's own record of a measured position.
  struct Reference {
    CPointRecord* point = nullptr;
    CTemporaryPointRecord measured;
    CRtkPositionOutputData position;
    /// What a measured reference is called until it is stored.
    QString label;
    [[nodiscard]] bool IsMeasured() const { return point == &measured; }
    [[nodiscard]] QString Name() const { return IsMeasured() ? label : point->GetName(); }
  };

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

  /// True when the page's values give an offset point.
  virtual bool Compute() = 0;
  virtual void AddResults(ResultLines& lines) = 0;
  virtual void DrawMap(CMiniPreviewMapCtrl& map) = 0;
  /// The message that says why no offset point can be computed.
  [[nodiscard]] virtual TextId GetFailureMessage() const = 0;
  /// Fills and stores the offset point under the name, description and reference names; false when nothing was
  /// stored.
  [[nodiscard]] virtual CPointRecord* StoreOffsetPoint(const QString& name, const QString& description) = 0;
  /// How many references the page has, and the suffix of the names under which measured ones are stored.
  [[nodiscard]] virtual int GetReferenceCount() const = 0;
  [[nodiscard]] virtual QString GetReferenceSuffix() const { return QStringLiteral("_REF"); }

  /// Measures the reference: stored as a GNSS point with the code, or from one position.
  void MeasureReference(int index, TextId code);
  /// The reference menu below the button; swapping is the page's, when it has two references.
  void ShowReferenceMenu(int index, ControlId button);
  virtual void SwapReferences();
  void StoreOffset();
  /// A sight without a direction, keyed in on the prompt; false when the surveyor cancels.
  [[nodiscard]] bool KeyInSight(double& slopeDistance, double& zenithAngle, double& instrumentHeight,
                                double& targetHeight);
  [[nodiscard]] CGpsDataOffsetShot& Routine() { return m_routine; }
  /// The routine's job.
  [[nodiscard]] const JobHandle& Job() const;
  /// The reference's lines: its name, description, grid and geodetic place.
  static void AddReferenceLines(ResultLines& lines, const QString& label, const Reference& reference);
  /// The reference's symbol, with its name and description.
  static void DrawReference(CMiniPreviewMapCtrl& map, const Reference& reference, IconId icon);
  /// Observation lines with their labels, each when set.
  static void AddSightLines(ResultLines& lines, double zenith, double slope, double horizontal, double vertical,
                            double instrumentHeight, double targetHeight);

  std::array<Reference, 2> m_references;
  CPointRecord* m_lastStored = nullptr;

 private:
  /// Stores the measured references, named on from the offset point's name; false when one cannot be.
  [[nodiscard]] bool StoreMeasuredReferences(const QString& pointName);

  CGpsDataOffsetShot& m_routine;
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
};

/// The code that the next offset point is offered, the one given to the last in this run.
[[nodiscard]] QString& GetOffsetPointCode();

/// A distance and an azimuth from one reference point (method 57330).
class CGpsOffsetDistAzPage : public CGpsOffsetPage {
 public:
  explicit CGpsOffsetDistAzPage(CGpsDataOffsetShot& routine);
  [[nodiscard]] CLocation GetOffsetLocation() const override { return m_offset; }

  double m_azimuth = kHalfPi;
  double m_slopeDistance = kUnset;
  double m_zenithAngle = kHalfPi;
  double m_instrumentHeight = kUnset;
  double m_targetHeight = kUnset;
  bool m_usesDeclination = false;
  double m_magneticDeclination = 0;

 protected:
  bool Compute() override;
  void AddResults(ResultLines& lines) override;
  void DrawMap(CMiniPreviewMapCtrl& map) override;
  [[nodiscard]] TextId GetFailureMessage() const override;
  [[nodiscard]] CPointRecord* StoreOffsetPoint(const QString& name, const QString& description) override;
  [[nodiscard]] int GetReferenceCount() const override { return 1; }

 private:
  void AddDeclinationLines(ResultLines& lines) const;
  void KeyIn();

  double m_gridAzimuth = kUnset;
  double m_convergence = kUnset;
  double m_horizontalDistance = kUnset;
  double m_verticalDistance = kUnset;
  CLocation m_offset = CLocation::InitNull();
};

/// Two reference points that give a direction, and a distance from the first (method 57329).
class CGpsOffset2PointPage : public CGpsOffsetPage {
 public:
  using Turn = OffsetTurn;

  explicit CGpsOffset2PointPage(CGpsDataOffsetShot& routine);
  [[nodiscard]] CLocation GetOffsetLocation() const override { return m_offset; }

  double m_slopeDistance = kUnset;
  double m_zenithAngle = kHalfPi;
  double m_instrumentHeight = kUnset;
  double m_targetHeight = kUnset;

 protected:
  void OnInitDialog() override;
  bool Compute() override;
  void AddResults(ResultLines& lines) override;
  void DrawMap(CMiniPreviewMapCtrl& map) override;
  [[nodiscard]] TextId GetFailureMessage() const override;
  [[nodiscard]] CPointRecord* StoreOffsetPoint(const QString& name, const QString& description) override;
  [[nodiscard]] int GetReferenceCount() const override { return 2; }

 private:
  void KeyIn();

  double m_direction = kUnset;
  double m_horizontalDistance = kUnset;
  double m_verticalDistance = kUnset;
  bool m_pointsCoincide = false;
  CLocation m_offset = CLocation::InitNull();
};

/// A distance from each of two reference points, where two circles meet (method 57328).
class CGpsOffsetDistDistPage : public CGpsOffsetPage {
 public:
  struct Sight {
    double slopeDistance = kUnset;
    double zenithAngle = kHalfPi;
    double instrumentHeight = kUnset;
    double targetHeight = kUnset;
    double horizontal = kUnset;
    double vertical = kUnset;
  };

  explicit CGpsOffsetDistDistPage(CGpsDataOffsetShot& routine);
  /// The solution chosen; unset without one.
  [[nodiscard]] CLocation GetOffsetLocation() const override;
  [[nodiscard]] const std::array<CLocation, 2>& GetSolutions() const { return m_solutions; }

  std::array<Sight, 2> m_sights;

 protected:
  bool Compute() override;
  void AddResults(ResultLines& lines) override;
  void DrawMap(CMiniPreviewMapCtrl& map) override;
  [[nodiscard]] TextId GetFailureMessage() const override;
  [[nodiscard]] CPointRecord* StoreOffsetPoint(const QString& name, const QString& description) override;
  [[nodiscard]] int GetReferenceCount() const override { return 2; }
  [[nodiscard]] QString GetReferenceSuffix() const override { return QStringLiteral("_REF1"); }

 private:
  void KeyIn(int index);
  void ShowSolutionChoice();
  [[nodiscard]] int ChosenSolution() const;

  std::array<CLocation, 2> m_solutions{CLocation::InitNull(), CLocation::InitNull()};
};

}  // namespace corvane
