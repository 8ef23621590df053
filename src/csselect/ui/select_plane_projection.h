#pragma once

#include "csselect/ui/selection_page.h"

namespace cscore {
class tLatLongSiteRecord;
class tPlaneSiteRecord;
class tTMSiteRecord;
}  // namespace cscore

namespace csselect {

/// Which way a keyed-in system's azimuths and coordinates count, as its two pages show them.
struct tOrientation {
  bool m_SouthAzimuth = false;
  int m_NorthSouth = 0;
  int m_EastWest = 0;

  static tOrientation Of(const tLatLongSiteRecord& site);
  void StoreIn(tLatLongSiteRecord& site) const;
  void Exchange(framework::CDataExchange& dx);
};

/// The false origin, scale and orientation of a keyed-in plane system.
class CSelectPlaneProjection : public CLoadGeodeticSystemBasePage {
 public:
  explicit CSelectPlaneProjection(CLoadGeodeticSystemSheet& sheet);

  void SaveData() override;
  bool ValidateData() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnSetActive() override;

 private:
  tOrientation m_Orientation;
  double m_FalseNorthing = 0.0;
  double m_FalseEasting = 0.0;
  double m_ScaleFactor = 0.0;
};

/// The centre, heights and rotation of a keyed-in plane system, or none when they are to be computed.
class CSelectPlaneProjectionAdvanced : public CLoadGeodeticSystemBasePage {
 public:
  explicit CSelectPlaneProjectionAdvanced(CLoadGeodeticSystemSheet& sheet);

  void SaveData() override;
  bool ValidateData() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnSetActive() override;

 private:
  void EnableValues();

  bool m_Automatic = false;
  double m_CentralLatitude = 0.0;
  double m_CentralLongitude = 0.0;
  double m_Rotation = 0.0;
  double m_EllipsoidHeight = 0.0;
  double m_GeoidHeight = 0.0;
};

/// A keyed-in transverse Mercator system: its centre, or none when it is to be computed, false origin, scale and
/// orientation.
class CSelectTMProjection : public CLoadGeodeticSystemBasePage {
 public:
  explicit CSelectTMProjection(CLoadGeodeticSystemSheet& sheet);

  void SaveData() override;
  bool ValidateData() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnSetActive() override;

 private:
  void OnAutomaticClicked();

  bool m_Automatic = false;
  tOrientation m_Orientation;
  double m_CentralLatitude = 0.0;
  double m_CentralLongitude = 0.0;
  double m_FalseNorthing = 0.0;
  double m_FalseEasting = 0.0;
  double m_ScaleFactor = 1.0;
};

}  // namespace csselect
