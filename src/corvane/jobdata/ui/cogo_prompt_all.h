#pragma once

#include "corvane/controls/features/attribute_rows.h"
#include "corvane/controls/pictures/still_picture_row.h"
#include "corvane/controls/rows/layer_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/jobdata/builders/new_record_data.h"

namespace corvane {

class CNewCogoPoint;
class CNewGpsPoint;
class CNewRecordData;
class CNewStakeoutPoint;

/// Asks for the name of a computed point before it is stored and, unless they are switched off, for its description,
/// layer, feature codes and pictures as the prompt switches say. The caller copies the values in before, and reads them
/// back after OK.
class CCogoPromptAll : public CDialogCE {
 public:
  CCogoPromptAll(QString proposedName, QString title, bool optionalInputs = true);

  PointPrompts m_prompts;
  QString m_pointName;
  QString m_description;
  CDbId m_layerId;
  KdlFeatureCodeInfoList m_attributes;
  CStillPictureBuffer m_pictures;
  /// A taken name whose point the surveyor has already said what to do with, as to average with it: the point row
  /// takes it as it stands, where it offers the next free name for any other taken name.
  QString m_answeredTakenName;

  /// Enters the code, or the codes of `m_attributes`, in the feature-code row when it opens.
  void HoldCodes(const QString& code) { m_attributeRow.SetSourceCodes(&m_attributes, code); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnCancel() override;

 protected:
  CCompoundStorePointNoOptionControl m_nameRow;

 private:
  void ShowRows();

  QString m_title;
  bool m_optionalInputs;
  CCompoundDescriptionControl m_descriptionRow;
  CCompoundLayerControl m_layerRow;
  CCompoundKdlAttributeControl m_attributeRow;
  CCompoundStillPictureControl m_picturesRow;
};

/// The prompt for a staked point, whose pictures are named after the name in its point row as it stands.
class CCogoPromptOffset : public CCogoPromptAll {
 public:
  explicit CCogoPromptOffset(QString proposedName, QString title = {})
      : CCogoPromptAll(std::move(proposedName), std::move(title)) {}

  /// Reads the point row alone into the point name, and gives it.
  bool GetPointNameForPictures(QString& name);
};

/// Runs the prompt for the builder's point under the title, and writes the answers into it. False when cancelled.
[[nodiscard]] bool AskForPointDetails(CNewCogoPoint& point, const QString& title);
/// The same for a staked point.
[[nodiscard]] bool AskForStakeDetails(CNewStakeoutPoint& point);
/// The same for a point measured with GNSS, under the title; its pictures are named as its point row reads.
[[nodiscard]] bool AskForGnssPointDetails(CNewGpsPoint& point, const QString& title);
/// The same for a point computed from GNSS points, such as an offset point.
[[nodiscard]] bool AskForMeasuredPointDetails(CNewRecordData& point, const QString& title);
/// Asks for a name alone, starting from the proposal. Nothing when cancelled.
[[nodiscard]] std::optional<QString> AskForPointName(const QString& proposal, const QString& title);

}  // namespace corvane
