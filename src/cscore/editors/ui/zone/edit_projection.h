#pragma once

#include <memory>

#include "cscore/editors/ui/zone/edit_zone_sheet.h"

namespace cscore {

/// The projection page of a coordinate system: the projection's name and the orientation that every system has, a
/// south azimuth and the positive directions of its coordinates. Each projection adds its parameters.
class CEditProjection : public CZonePropertyPage {
 public:
  CEditProjection(DialogId layout, CEditZoneSheet& sheet, TextId projectionName);

  /// The orientation; the parameters of a derived page follow.
  void StorePage() override;
  /// A projection without parameters accepts at once.
  bool ValidatePage() override { return true; }

  /// The positive directions chosen on the page.
  bool IsNorthingSouth() const { return m_Northing == kSouthward; }
  bool IsEastingWest() const { return m_Easting == kWestward; }

 protected:
  static constexpr int kNorthward = 0;
  static constexpr int kSouthward = 1;
  static constexpr int kEastward = 0;
  static constexpr int kWestward = 1;

  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

  bool m_SouthAzimuth = false;
  int m_Northing = kNorthward;
  int m_Easting = kEastward;

 private:
  TextId m_ProjectionName;
};

/// Whether the system's projection has a page; a sheet without one is read-only.
bool HasProjectionPage(const CVARNURecord& zone);
/// The page of the system's projection; null for a projection without one.
std::unique_ptr<CEditProjection> MakeProjectionPage(const CVARNURecord& zone, CEditZoneSheet& sheet);

}  // namespace cscore
