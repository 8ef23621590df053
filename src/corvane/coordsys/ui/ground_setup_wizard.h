#pragma once

#include <array>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/coordsys/ground_settings.h"
#include "corvane/document/job_handle.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CCorvaneDoc;
class CHvnProjection;
class CProjectionGroundSetupWizard;

/// Where the ground's origin comes from.
enum class GroundOrigin { None = 0, JobPoint = 1, KeyedIn = 2 };

/// Ground on or off, and where its origin comes from.
class CProjectionGroundFirstPage : public CWizardCEPage {
 public:
  explicit CProjectionGroundFirstPage(CProjectionGroundSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  bool m_ground = false;
  GroundOrigin m_origin = GroundOrigin::None;
  QString m_pointName;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ShowGroundChoice();
  [[nodiscard]] PageChoice SwitchGroundOff();
  [[nodiscard]] PageChoice TakeOriginFromPoint();

  CProjectionGroundSetupWizard& m_wizard;
  CCompoundExistingPointControl m_pointRow;
};

/// The origin keyed in as grid, local geodetic or WGS 84 coordinates.
class CProjectionGroundFirstPageBee : public CWizardCEPage {
 public:
  /// The entries of the coordinate kind, in their order.
  enum class Entry { Grid = 0, LocalGeodetic = 1, Wgs84 = 2 };

  explicit CProjectionGroundFirstPageBee(CProjectionGroundSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  int m_entry = static_cast<int>(Entry::LocalGeodetic);
  /// Northing, easting and elevation, or latitude, longitude and height.
  std::array<double, 3> m_values{0, 0, 0};

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowLabels();

  CProjectionGroundSetupWizard& m_wizard;
};

/// The ground scale, worked out at the origin or keyed in.
class CProjectionGroundSecondPage : public CWizardCEPage {
 public:
  explicit CProjectionGroundSecondPage(CProjectionGroundSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  bool m_manualScale = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnManualScale();

  CProjectionGroundSetupWizard& m_wizard;
};

/// The ground coordinates wanted for the origin, from which the offsets follow.
class CProjectionGroundThirdPage : public CWizardCEPage {
 public:
  explicit CProjectionGroundThirdPage(CProjectionGroundSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  double m_wantedNorth;
  double m_wantedEast;
  double m_gridNorth = 0;
  double m_gridEast = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CProjectionGroundSetupWizard& m_wizard;
};

/// The definition as it will be stored: read-only when it follows from an origin, keyed in when there is none.
class CProjectionGroundSetupFinish : public CWizardCEPage {
 public:
  explicit CProjectionGroundSetupFinish(CProjectionGroundSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CProjectionGroundSetupWizard& m_wizard;
};

/// Switches ground coordinates of the job's zone on or off and defines them: an origin from a job point or keyed in,
/// or none; a ground scale worked out at the origin or keyed; and the ground coordinates wanted for the origin. Nothing
/// reaches the job before Finish, or before Next with ground off.
class CProjectionGroundSetupWizard : public CWizardCE {
 public:
  explicit CProjectionGroundSetupWizard(const JobHandle& job);

  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  [[nodiscard]] CHvnProjection& Engine() const;

  /// Cancel without a page when the job has no coordinate-system record or its zone cannot be copied.
  DialogResult DoModal() override;
  bool QueryCancel() override;
  [[nodiscard]] unsigned GetHelpId() const override;

  GroundDefinition m_ground;
  GroundTransformers m_transformers;

 private:
  friend class CProjectionGroundFirstPage;
  friend class CProjectionGroundFirstPageBee;
  friend class CProjectionGroundSecondPage;
  friend class CProjectionGroundThirdPage;
  friend class CProjectionGroundSetupFinish;

  /// Converts into the origin on the local datum; shows the transformer's error.
  [[nodiscard]] bool SetOrigin(CProjectionTransformer& transformer, components::CoordinateKind kind,
                               const Coordinates& position);

  JobHandle m_job;
  CProjectionGroundFirstPage m_firstPage{*this};
  CProjectionGroundFirstPageBee m_keyedOriginPage{*this};
  CProjectionGroundSecondPage m_scalePage{*this};
  CProjectionGroundThirdPage m_offsetsPage{*this};
  CProjectionGroundSetupFinish m_finishPage{*this};
};

/// The ground coordinates first offered for the origin, in metres: a round figure in the display unit, far enough
/// from zero that no coordinate of the site turns negative.
[[nodiscard]] double DefaultWantedGroundCoordinate();

/// Puts the ground's origin at the job point of that name; tells the surveyor why it cannot, and then puts the focus
/// into the page's point field.
[[nodiscard]] bool TakeOriginAtPoint(const CCorvaneDoc& job, CWizardCEPage& page, ControlId pointField,
                                     const QString& pointName, GroundTransformers& transformers,
                                     GroundDefinition& ground);

/// Whether the program remembers a ground definition for this job and zone, and the surveyor wants it again.
[[nodiscard]] bool AskToUseRememberedGround(const JobHandle& job);

/// The scale worked out at an origin: the reciprocal of the combined factor there. An unset height is taken as 0.
[[nodiscard]] std::optional<double> ComputeGroundScale(CProjectionTransformer& transformer, double latitude,
                                                       double longitude, double height);

}  // namespace corvane
