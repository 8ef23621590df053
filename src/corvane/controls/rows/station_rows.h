#pragma once

#include "corvane/controls/option_buttons.h"
#include "corvane/controls/rows/compound_exchange.h"

// Rows for stations, and for a distance that may be given as something else. Exchange them with DDX_CompoundDouble.
namespace corvane {

class CCompoundStationControl : public CCompoundControl {
 public:
  CCompoundStationControl();

  void SetStation(double station) override { ShowValue(station); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// A continuous station, typed and shown by the equation zones of the current road.
class CCompoundRoadStationControl : public CCompoundControl {
 public:
  CCompoundRoadStationControl();

  /// The zone is only kept for the screen; the one shown follows from the station.
  void SetRoadStation(double station, int zone);

  int m_nZone = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void ExchangeState(RowState& state) override;
};

using CCompoundStationControlShort = CCompoundStationControl;
using CCompoundRoadStationControlShort = CCompoundRoadStationControl;

class CCompoundStationLengthControl : public CCompoundControl {
 public:
  CCompoundStationLengthControl();

  [[nodiscard]] bool IsDistance() const { return GetValueKind() == ScrollItemType::HorizontalDistance; }
  void SetStation(double station) override { ShowValue(station); }
  void SetDistance(double distance) override { ShowValue(distance); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOptionChanged(ScrollItemType option) override;

 private:
  CStationLengthScroll m_btnOption;
};

class CCompoundDistanceDirectionControl : public CCompoundControl {
 public:
  CCompoundDistanceDirectionControl();

  [[nodiscard]] bool IsDistance() const { return GetValueKind() == ScrollItemType::HorizontalDistance; }
  void SetDistance(double distance) override { ShowValue(distance); }
  void SetDirection(double direction) override { ShowValue(direction); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOptionChanged(ScrollItemType option) override;

 private:
  CDistanceDirectionScroll m_btnOption;
};

void DDX_CompoundDistanceDirection(CDataExchange& dx, ControlId id, CCompoundDistanceDirectionControl& row,
                                   double& value, bool& isDistance);

}  // namespace corvane
