#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/offset_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "framework/ui/dialog.h"
#include "instruments/shot_data.h"

namespace corvane {

class CSolutionInput;

/// Stores a point beside the target of a traverse shot from taped offsets: along the sight, at right angles to it and
/// in height. The results and the preview go to the solution dialog of the page that opened it; Ok means stored.
class TrSs_TapeIn : public CDialogCE {
 public:
  TrSs_TapeIn(const JobHandle& job, CSolutionInput& page, const CShotData& shot, QString pointName,
              Window* owner = nullptr);

  void RefreshLabels();

  QString m_description;
  double m_rightLeft = 0;  ///< Metres, to the right as seen from the instrument.
  double m_inOut = 0;      ///< Metres, away from the instrument.
  double m_upDown = 0;     ///< Metres, up.

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  /// The distance rows ask where their grid and ground distances are compared: at the station, with the height taped.
  Param OnChildRequest(Param wParam, Param lParam) override;

 private:
  void OnStore();
  void ShowPreview(const CLocation& station, const CLocation& target, double direction);
  [[nodiscard]] double ToGround(const CLocation& station, double distance) const;

  JobHandle m_job;
  CSolutionInput& m_page;
  CShotData m_shot;
  QString m_pointName;
  QString m_setupText;
  QString m_rightLeftLabel;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  CCompoundOffsetControl m_rightLeftRow;
  CCompoundHorizontalDistanceControl m_inOutRow;
  CCompoundVerticalDistanceControl m_upDownRow;
};

}  // namespace corvane
