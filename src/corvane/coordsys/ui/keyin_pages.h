#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CCvanProjectionRecord;
class CProjectionKeyInWizard;

/// A page of the key-in wizard. Each edits the wizard's one record in place; all are filled from it when the wizard
/// starts, and not again when the surveyor comes back to them.
class CKeyInPage : public CWizardCEPage {
 protected:
  CKeyInPage(DialogId layout, CProjectionKeyInWizard& wizard);

  [[nodiscard]] CCvanProjectionRecord& Record() const;

  CProjectionKeyInWizard& m_wizard;
};

/// The projection, the kind of datum, and the directions of azimuths and of the grid.
class CProjectionWizardKeyInTypes : public CKeyInPage {
 public:
  explicit CProjectionWizardKeyInTypes(CProjectionKeyInWizard& wizard);

  PageChoice OnWizardNext() override;

  /// The second choice of each: azimuths from south, a grid that increases to the south and west.
  int m_azimuthChoice = 0;
  int m_gridChoice = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  int m_typeIndex = 0;
  int m_datumIndex = 0;
};

/// The origin, the false origin and the parameters that the projection has besides.
class CProjectionWizardKeyInZoneParams : public CKeyInPage {
 public:
  explicit CProjectionWizardKeyInZoneParams(CProjectionKeyInWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowFalseOriginLabels();
  void ShowProjectionRows();
};

/// How an oblique Mercator zone takes its azimuth and origin, and whether it is rectified.
class CProjectionWizardKeyInZoneParams1 : public CKeyInPage {
 public:
  explicit CProjectionWizardKeyInZoneParams1(CProjectionKeyInWizard& wizard);

  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  int m_azimuthAt = 1;
  int m_originAt = 0;
  bool m_rectify = false;
};

/// An ellipsoid of the database, or one keyed as its semi-major axis and a second parameter of several kinds.
class CProjectionWizardKeyInEllipsoidParams : public CKeyInPage {
 public:
  explicit CProjectionWizardKeyInEllipsoidParams(CProjectionKeyInWizard& wizard);

  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void EnableControls();
  void SwitchKeyed(bool keyed);
  [[nodiscard]] bool TakeDatabaseEllipsoid();

  bool m_keyed = false;
  int m_listIndex = -1;
  int m_secondKind = 2;
  double m_semiMajorAxis = 0;
  double m_secondValue = 0;
};

/// The three shifts of a keyed datum.
class CProjectionWizardKeyInDatumTransParams : public CKeyInPage {
 public:
  explicit CProjectionWizardKeyInDatumTransParams(CProjectionKeyInWizard& wizard);

  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// The rotations, in arc-seconds, and the scale, in parts per million, of a keyed seven-parameter datum.
class CProjectionWizardKeyInDatumRotScaleParams : public CKeyInPage {
 public:
  explicit CProjectionWizardKeyInDatumRotScaleParams(CProjectionKeyInWizard& wizard);

  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// A datum of the database, which brings its ellipsoid.
class CProjectionWizardKeyInSelectDatum : public CKeyInPage {
 public:
  explicit CProjectionWizardKeyInSelectDatum(CProjectionKeyInWizard& wizard);

  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] bool TakeDatabaseDatum();

  int m_index = -1;
};

/// The keyed coordinate system in three sections; Finish names it and stores it in the database.
class CProjectionWizardKeyInInfo : public CKeyInPage {
 public:
  explicit CProjectionWizardKeyInInfo(CProjectionKeyInWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ShowSummary();
  void AddZoneLines();
  void AddDatumLines();
  void AddEllipsoidLines();
  /// The names under which the system is stored; false when the surveyor cancelled a prompt.
  [[nodiscard]] bool AskForNames();

  CResultListControl m_lines;
};

}  // namespace corvane
