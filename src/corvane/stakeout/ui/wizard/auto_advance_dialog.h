#pragma once

#include <memory>

#include "corvane/controls/rows/station_rows.h"
#include "corvane/stakeout/wizard/auto_advance_pattern.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CMiniPreviewMapCtrl;
class CCorvaneDoc;
class CRoadRecord;

/// Where the input page of offset or road staking may advance by itself after each stored point: the order in which
/// the grid is walked, drawn, and the range of stations. The caller presets the stations, in metres, and reads them
/// after OK; the pattern is remembered.
class CStakeoutAutoAdvance_Base : public CDialogCE {
 public:
  explicit CStakeoutAutoAdvance_Base(Window* owner = nullptr);
  ~CStakeoutAutoAdvance_Base() override;

  AutoAdvancePattern m_pattern;
  double m_startStation = 0;
  double m_endStation = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void DrawPatternPreview();
  void RememberPattern();
  /// False, with the surveyor told, when the end station lies before the start.
  [[nodiscard]] bool CheckOrder();

 private:
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
};

/// Along a line.
class CStakeoutAutoAdvance_NonRoad : public CStakeoutAutoAdvance_Base {
 public:
  using CStakeoutAutoAdvance_Base::CStakeoutAutoAdvance_Base;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  CCompoundStationControl m_startRow;
  CCompoundStationControl m_endRow;
};

/// Along the job's current road, whose ends hold the range.
class CStakeoutAutoAdvance_Road : public CStakeoutAutoAdvance_Base {
 public:
  explicit CStakeoutAutoAdvance_Road(const CCorvaneDoc& job, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  [[nodiscard]] bool IsOffRoad(double station) const;

  CCompoundRoadStationControl m_startRow;
  CCompoundRoadStationControl m_endRow;
  const CRoadRecord* m_road;
  double m_firstStation = 0;
  double m_lastStation = 0;
};

}  // namespace corvane
