#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CLevelLoopObject;

/// Where the current setup of a level loop stands, on the level screens: the backsight point and its elevation and,
/// once the backsight is read, its reading, the height of instrument and the sight distance. A host places it in a
/// <field> with `DDX_LevelBacksightInformation` and fills it from the loop.
class CLevelBacksightInformation : public CDialogCE {
 public:
  CLevelBacksightInformation();

  /// Nothing without a loop.
  void ShowBacksight(const CLevelLoopObject* loop);

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  QString m_pointLine;
  QString m_elevation;
  QString m_reading;
  QString m_heightOfInstrument;
  QString m_distance;
};

void DDX_LevelBacksightInformation(CDataExchange& dx, ControlId id, CLevelBacksightInformation& control);

}  // namespace corvane
