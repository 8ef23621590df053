#pragma once

#include <functional>

#include "corvane/controls/pictures/still_picture_row.h"
#include "corvane/controls/rows/layer_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/calibration_pairs.h"
#include "corvane/editors/point_editing.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

/// The name, description, layer and pictures of the point.
class CEditPointGeneral : public CEasyTabPage {
 public:
  CEditPointGeneral();

  QString m_name;
  QString m_description;
  /// The name that the point had; the name is checked again only when it changes.
  QString m_firstName;
  CDbId m_layerId;
  CCompoundDescriptionControl m_descriptionRow;
  CCompoundLayerControl m_layerRow;
  /// The pictures as edited.
  CStillPictureBuffer m_pictures;
  CCompoundStillPictureControl m_picturesRow;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// The point's coordinates, on the grid or geodetic, which may be changed only where they were keyed in.
class CEditPointLocation : public CEasyTabPage {
 public:
  CEditPointLocation(const JobHandle& job, const CPointRecord& point);

  /// Shows the fields that the access allows, under labels for the kind of coordinates.
  void Arrange();
  void SetAccess(const LocationAccess& access) { m_access = access; }
  [[nodiscard]] QStringList FieldTexts();

  CoordinateKind m_kind = CoordinateKind::Grid;
  CoordinateFields m_fields;
  LocationAccess m_access;
  bool m_existing = false;
  CalibrationChoice m_calibration;
  /// The point's name as the editor holds it now.
  std::function<QString()> m_typedName;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ExchangeFields(CDataExchange& dx, CoordinateKind kind, CoordinateFields& fields);
  void OnKindChosen();
  void OnChangeLocation();
  void OnCalibration();
  void FillKinds();
  /// Puts the easting above the northing where the display order asks for it, and back for other kinds.
  void PlaceHorizontalFields();

  JobHandle m_job;
  const CPointRecord& m_point;
  bool m_eastingAbove = false;
};

/// How the point was obtained.
class CEditPointDerivation : public CEasyTabPage {
 public:
  CEditPointDerivation(const JobHandle& job, const CPointRecord& point);

  /// Whether the raw data behind the point may be opened from here.
  bool m_showRawData = true;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ShowRawData();

  JobHandle m_job;
  const CPointRecord& m_point;
  CResultListControl m_lines;
};

/// The notes that the job holds about the point.
class CEditPointNotes : public CEasyTabPage {
 public:
  CEditPointNotes(const JobHandle& job, const CPointRecord& point);

 protected:
  void OnInitDialog() override;

 private:
  void OnAddNote();

  JobHandle m_job;
  const CPointRecord& m_point;
};

/// Keys in a new point of `job`, or shows and changes one that it holds. After OK, `GetStoredPoint` is the point as the
/// job now has it.
class CEditPointFeatures;

class CEditPointDlg : public CDialogCE {
 public:
  /// For a new point, `point` proposes the name, layer and location; it may be a temporary point. With
  /// `locationLocked` the coordinates are shown but cannot be changed.
  CEditPointDlg(const JobHandle& job, CPointRecord& point, bool existing, bool locationLocked, Window* owner = nullptr);
  ~CEditPointDlg() override;

  [[nodiscard]] CPointRecord* GetStoredPoint() const { return m_storedPoint; }
  /// A new point starts with the codes of a description row and their attribute values, or, where the row has none,
  /// with the codes of its text.
  void StartWithCodes(const KdlFeatureCodeInfoList& codes, const QString& codeText);

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;
  void OnCancel() override;
  /// After a screen over this one has closed, a new point's name may have been taken in the meantime.
  bool CanCloseAll(bool opening) override;

 private:
  [[nodiscard]] EditedPoint CollectEdit();
  [[nodiscard]] bool Store(const EditedPoint& edit);
  [[nodiscard]] bool StoreCalibration(const CPointRecord& stored);
  [[nodiscard]] bool StorePictures(const CPointRecord& stored);

  JobHandle m_job;
  CPointRecord& m_point;
  CPointRecord* m_storedPoint = nullptr;
  bool m_existing;
  bool m_locationLocked;
  QStringList m_firstFieldTexts;
  CalibrationChoice m_firstCalibration;
  /// The point's pictures when the editor opened.
  CStillPictureBuffer m_firstPictures;
  CEasyTab m_tabs;
  CEditPointGeneral m_general;
  CEditPointLocation m_location;
  std::unique_ptr<CEditPointDerivation> m_derivation;
  std::unique_ptr<CEditPointFeatures> m_features;
  std::unique_ptr<CEditPointNotes> m_notes;
};

/// Lets the surveyor open a part of a position that came from elsewhere; `m_result` is the part chosen.
class CEditLocationPrompt : public CDialogCE {
 public:
  explicit CEditLocationPrompt(LocationChoices choices, Window* owner = nullptr);

  LocationPart m_result = LocationPart::None;

 protected:
  void OnInitDialog() override;

 private:
  void ShowChoice(LocationPart part, ControlId divider, ControlId text, ControlId button);

  LocationChoices m_choices;
};

}  // namespace corvane
