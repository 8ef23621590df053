#pragma once

#include "corvane/controls/features/attribute_rows.h"
#include "corvane/controls/pictures/still_picture_row.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/layer_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "corvane/robotic/ui/smart_targets_row.h"

namespace corvane {

class CCorvaneDoc;

/// Lets the surveyor complete a measured point before it is stored: its name, description, target and target height,
/// layer, feature codes with their attributes, pictures and instrument height. Only the rows whose options are on are
/// shown; with none on, `DoModal` answers OK at once. The caller copies the values in before, and reads them back after
/// OK.
class CTraverseSideshotPrompt : public CDialogCE {
 public:
  CTraverseSideshotPrompt(CCorvaneDoc& job, QString pointName);
  /// Asks only for the target and its height. Without `manageTargets` the targets cannot be edited here.
  CTraverseSideshotPrompt(CCorvaneDoc& job, QString pointName, bool manageTargets);

  DialogResult DoModal() override;
  /// The name in the point row; the attribute row asks for it.
  bool GetPointName(QString& name);
  /// The attribute row starts with the codes of `m_attributes`, or else with `code`, as codes still to be entered.
  void HoldCodes(const QString& code);

  PointPrompts m_prompts;
  bool m_allowExistingName = true;
  /// Overwrite stores the point in place of the existing one, as a measured point is; a levelled point levels the
  /// existing one instead.
  bool m_overwriteReplacesPoint = true;
  /// The questions that a taken name brings; with none, the name may only be overwritten.
  ExistingPointOptions m_existingPointOptions;
  bool m_promptInstrumentHeight = false;

  QString m_pointName;
  QString m_description;
  CDbId m_layerId;
  KdlFeatureCodeInfoList m_attributes;
  CStillPictureBuffer m_pictures;
  double m_instrumentHeight = kUnset;
  QString m_title;
  /// The name row offers the menu of a row that names an existing point, with its list and GNSS measuring.
  bool m_alternativeNameMenu = false;
  ExistingPointAction m_entryMode = ExistingPointAction::None;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  [[nodiscard]] bool IsAnyRowShown() const;
  void ShowRows();
  [[nodiscard]] CDbId ChosenLayer();
  /// Puts a text given from outside into the layer row, or else into the description.
  void TakeText(const QString& text);

  CCorvaneDoc& m_job;
  CCompoundStorePointNoOptionControl m_nameRow;
  CCompoundDescriptionControl m_descriptionRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  CCompoundLayerControl m_layerRow;
  CCompoundKdlAttributeControl m_attributeRow;
  CCompoundStillPictureControl m_picturesRow;
  CCompound_HI_Control m_instrumentHeightRow;
  CDbId m_initialLayerId;
  bool m_manageTargets = false;
};

class CNewLevelShotPoint;
class CNewTrssPoint;

/// Runs the prompt for the builder's point under the title, and writes the answers into it. False when cancelled.
[[nodiscard]] bool AskForShotDetails(CNewTrssPoint& point, TextId title);
/// The same for a levelled point, which has no target; its kind becomes what the surveyor chose for a taken name.
[[nodiscard]] bool AskForLevelShotDetails(CNewLevelShotPoint& point, TextId title);

}  // namespace corvane
