#pragma once

#include <QStringList>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/namespace.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

class CGpsEasyStartSurveySelectBasePointPage;

/// The base on a new point with a name, or on a known job point; or, for a network's base, the point it is stored as.
class CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage : public CEasyTabPage {
 public:
  explicit CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage(CGpsEasyStartSurveySelectBasePointPage& owner);

  /// Shows the fields that the kind of base calls for, with the name in them.
  void UpdateLayout();
  void LoadNameFields() { LoadControls(); }
  /// Draws the eye to the page: the icon blinks a few seconds, except for a virtual base, which offers no choice.
  void FlashIcon();

  QString m_name;
  /// The network sends a virtual base, which is always stored as a new point.
  bool m_virtualBase = false;
  /// The base is a station of the network, stored under the name given.
  bool m_networkPoint = false;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnNewPoint();
  void OnKnownPoint();
  void TakeKind(int kind);

  CGpsEasyStartSurveySelectBasePointPage& m_owner;
  /// A name taken already is asked about when the base is stored.
  CCompoundStorePointNoOptionControl m_newPointRow;
  /// A job point, typed or chosen from the list or the map.
  CCompoundExistingPointControl m_knownPointRow;
};

/// The one job point found at the base.
class CGpsEasyStartSurveySelectBasePointFoundOneTabPage : public CEasyTabPage {
 public:
  explicit CGpsEasyStartSurveySelectBasePointFoundOneTabPage(CGpsEasyStartSurveySelectBasePointPage& owner);

  QString m_name;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnOtherPoint();

  CGpsEasyStartSurveySelectBasePointPage& m_owner;
};

/// Several job points found at the base, one of which the surveyor takes.
class CGpsEasyStartSurveySelectBasePointFoundManyTabPage : public CEasyTabPage {
 public:
  explicit CGpsEasyStartSurveySelectBasePointFoundManyTabPage(CGpsEasyStartSurveySelectBasePointPage& owner);

  /// Offers the points in their order, with the one at `chosen` taken.
  void Offer(const QStringList& points, int chosen);
  void FlashIcon();

  QString m_name;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnFoundPointChanged();
  void OnOtherPoint();

  CGpsEasyStartSurveySelectBasePointPage& m_owner;
  QStringList m_points;
};

}  // namespace corvane
