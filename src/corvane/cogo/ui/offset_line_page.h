#pragma once

#include <vector>

#include "corvane/cogo/ui/line_page.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/offset_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/curves/curve_point_storing.h"

namespace corvane {

/// What the two offset pages share: a line, an offset to its side and a height above it, and the name of the first
/// point to store. They store unless the surveyor switches the name off to look first.
class OffsetFromLinePage : public LinePage {
 protected:
  OffsetFromLinePage(const JobHandle& job, DialogId layout, TextId title, const QString& firstName);

  void DoDataExchange(CDataExchange& dx) override;
  /// Stores the points marked, lists them with their stations, and draws them beside the line.
  [[nodiscard]] bool StoreAndShow(std::span<CurvePointToStore> points, std::span<const double> stations,
                                  ResultLines& report, CPreviewMapCtrl* map);

  CCompoundOffsetControl m_offsetRow;
  CCompoundVerticalOffsetControl m_riseRow;
  CCompoundStorePointControl m_storeRow;
  double m_offset = 0.0;
  double m_rise = 0.0;
  QString m_firstName;
  bool m_store = true;
};

/// Points beside a line, square to it, at its ends and at a station interval between them.
class COffsetLine : public OffsetFromLinePage {
 public:
  COffsetLine(const JobHandle& job, const QString& firstName);
  ~COffsetLine() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  CCompoundIntervalControl m_intervalRow;
  double m_interval = 10.0;
  bool m_useInterval = false;
};

/// One point at a station and offset from a line.
class COffsetPoints : public OffsetFromLinePage {
 public:
  COffsetPoints(const JobHandle& job, const QString& firstName);
  ~COffsetPoints() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  CCompoundStationControl m_stationRow;
  double m_station = 0.0;
};

}  // namespace corvane
