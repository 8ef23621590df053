#pragma once

#include <optional>

#include "corvane/controls/option_buttons.h"
#include "corvane/controls/rows/switched_row.h"
#include "corvane/core/location.h"

// Rows for lengths, heights, grades and plain numbers. Exchange them with DDX_CompoundDouble.
namespace geometry {
class CCADElement;
}

namespace corvane {

class CBasemap;

class CCompoundHorizontalDistanceControl : public CCompoundControl {
 public:
  /// `groundToGrid` puts the scaling of the distance on the menu.
  explicit CCompoundHorizontalDistanceControl(bool groundToGrid = true);

  void SetDistance(double distance) override { ShowValue(distance); }

  bool m_bSigned = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

class CCompoundSlopeDistanceControl : public CCompoundControl {
 public:
  CCompoundSlopeDistanceControl();

  void SetDistance(double distance) override { ShowValue(distance); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

class CCompoundVerticalDistanceControl : public CCompoundControl {
 public:
  CCompoundVerticalDistanceControl();

  void SetDistance(double distance) override { ShowValue(distance); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// The height of an instrument or a target. It is never remembered.
class CCompound_HI_Control : public CCompoundControl {
 public:
  CCompound_HI_Control();

  /// Otherwise the row has its menu only with an instrument whose height can be taped to a notch.
  bool m_bShowMenu = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void ExchangeState(RowState&) override {}
};

/// A number without a unit.
class CCompoundDoubleControl : public CCompoundControl {
 public:
  explicit CCompoundDoubleControl(int decimals = 4);

  void SetNumber(double value) { ShowValue(value); }

  int m_nDecimals;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

class CCompoundElevationControl : public CCompoundControl {
 public:
  CCompoundElevationControl();

  void SetElevation(double elevation) override { ShowValue(elevation); }

  /// Otherwise an empty edit stands for unset.
  bool m_bRequired = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// A height above the ellipsoid.
class CCompoundGeodecticHeightControl : public CCompoundElevationControl {
 public:
  CCompoundGeodecticHeightControl();

  /// Says so when the point has none.
  void TakeHeightOf(const CPointRecord& point);
  /// The height above the ellipsoid of a base-map point's grid position, through the job's projection; says so when
  /// there is none.
  void TakeHeightOf(const geometry::CCADElement& element, const CBasemap& basemap);
  /// Through the job's projection; none, or no projection, says there is no height.
  void TakeHeightAt(const std::optional<CLocation>& grid);
};

class CCompoundVerticalDistanceElevationControl : public CCompoundControl {
 public:
  CCompoundVerticalDistanceElevationControl();

  void SetDistance(double distance) override { ShowValue(distance); }
  void SetElevation(double elevation) override { ShowValue(elevation); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOptionChanged(ScrollItemType option) override;

 private:
  CVerticalDistanceElevationScroll m_btnOption;
};

/// `isElevation` reports the row's option in either direction, and never sets it.
void DDX_CompoundElevationChoice(CDataExchange& dx, ControlId id, CCompoundVerticalDistanceElevationControl& row,
                                 double& value, bool& isElevation);

/// A ratio, shown in percent.
class CCompoundGradeControl : public CCompoundControl {
 public:
  CCompoundGradeControl();

  void SetGrade(double ratio) override { ShowValue(ratio); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// A distance that the surveyor can switch off.
class CCompoundIntervalControl : public SwitchedRow {
 public:
  CCompoundIntervalControl();

  /// Takes negative intervals, but not zero.
  bool m_bSigned = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

void DDX_CompoundInterval(CDataExchange& dx, ControlId id, CCompoundIntervalControl& row, double& interval, bool& used);

// A row fits whatever width it is given, so the narrow and wide forms need no classes of their own.
using CCompoundHorizontalDistanceShortControl = CCompoundHorizontalDistanceControl;
using CCompoundHorizontalDistanceTinyControl = CCompoundHorizontalDistanceControl;
using CCompound_HI_Control_Long = CCompound_HI_Control;

}  // namespace corvane
