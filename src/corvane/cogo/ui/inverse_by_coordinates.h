#pragma once

#include "corvane/cogo/ui/cogo_page.h"
#include "corvane/controls/rows/location_row.h"

namespace corvane {

/// The inverse between two locations, keyed in as coordinates, picked on the map or taken from points; nothing is
/// stored. Each can also be keyed in on a screen of its own, which names it for the report.
class CInverseByCoordinates : public CogoPage {
 public:
  explicit CInverseByCoordinates(const JobHandle& job);
  ~CInverseByCoordinates() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  /// One end of the inverse as its row and its key-in screen give it.
  struct End {
    CCompoundLocationControl row;
    CLocation location = CLocation::InitNull();
    QString pointName;
    bool pointMode = false;
    QString label;  ///< The name keyed in for it; empty for a location that was not keyed in on its own screen.
    QString description;
  };

  void KeyIn(End& end, ControlId rowId, TextId defaultLabel);
  [[nodiscard]] static QString LabelOf(const End& end, TextId defaultLabel);

  End m_from;
  End m_to;
};

}  // namespace corvane
