#pragma once

#include "corvane/controls/compass/compass_rose.h"
#include "corvane/core/location.h"
#include "corvane/gnss/ui/status/gps_status_refresh_page.h"

namespace corvane {

/// The position tab of the GNSS status dialog: the receiver's position as geodetic coordinates from the receiver, as
/// local geodetic coordinates or as grid coordinates, the solution, and the direction and speed of movement on a
/// compass. The choice of coordinates is kept in the profile.
class CGpsStatusPositionView : public CGpsStatusRefreshPage {
 public:
  enum class Choice { Receiver = 0, LocalGeodetic = 1, Grid = 2 };

  CGpsStatusPositionView();
  ~CGpsStatusPositionView() override;

  [[nodiscard]] Choice GetChoice() const { return m_choice; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  rtkReceiverError FetchRecord() override;
  [[nodiscard]] rtkReceiverError RecordStatus() const override { return m_record.m_error; }
  void ShowRecord() override;
  void ClearValues() override;
  /// The coordinates of the last good refresh stay on screen.
  void ShowRetry(const QString& text) override;

 private:
  void OnChoice(Choice choice);
  void UpdateCoordinateLabels();
  /// The rows of the position; false when a conversion failed and the choice fell back to the receiver's.
  bool ShowCoordinates();
  void ShowGeodetic(const LatLngHt& position);
  void ShowGrid(double northing, double easting, double elevation);
  void ShowMovement();
  /// The job's system cannot convert: from now on the receiver's coordinates are shown.
  void FallBackToReceiver();

  CRtkPositionOutputData m_record;
  CCompassCtrl m_compass;
  Choice m_choice = Choice::Receiver;
  LatLngHt m_previousGeodetic{kUnset, kUnset, kUnset};
  LatLngHt m_currentGeodetic{kUnset, kUnset, kUnset};
  double m_meanHeight = kUnset;
  CLocation m_previousGrid;
  CLocation m_currentGrid;
};

}  // namespace corvane
