#include "corvane/levelling/ui/level_backsight_information.h"

#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/levelling/level_result.h"
#include "corvane/setup/level_loop.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20686};
constexpr ControlId kPointLine{2899};
constexpr ControlId kElevation{2902};
constexpr ControlId kReading{2907};
constexpr ControlId kHeightOfInstrument{432};
constexpr ControlId kDistance{2905};
constexpr TextId kBacksightPoint{4405};

}  // namespace

CLevelBacksightInformation::CLevelBacksightInformation() : CDialogCE(kLayout) {
  HideToolBar();
}

void CLevelBacksightInformation::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kPointLine, m_pointLine);
  DDX_Text(dx, kElevation, m_elevation);
  DDX_Text(dx, kReading, m_reading);
  DDX_Text(dx, kHeightOfInstrument, m_heightOfInstrument);
  DDX_Text(dx, kDistance, m_distance);
}

void CLevelBacksightInformation::ShowBacksight(const CLevelLoopObject* loop) {
  if (!loop) return;
  QString name;
  double elevation = kUnset;
  double reading = kUnset;
  double heightOfInstrument = kUnset;
  double distance = kUnset;
  // Reading, height of instrument and distance are unset until the backsight of the setup is read.
  loop->GetCurrentSetup(name, elevation, reading, heightOfInstrument, distance);
  // Vertical distances to the distance decimals as the elevation beside them, or to one more where a mean falls
  // between them.
  const int decimals = GetFormatSettings().m_distance;
  m_reading = FormatLevelHeight(reading, decimals);
  m_heightOfInstrument = FormatLevelHeight(heightOfInstrument, decimals);
  m_distance = FormatVerticalDistance(distance);
  m_elevation = FormatVerticalDistance(elevation);
  m_pointLine = framework::FormatResourceStringValue(kBacksightPoint, name);
  if (IsWindow()) LoadControls();
}

void DDX_LevelBacksightInformation(CDataExchange& dx, ControlId id, CLevelBacksightInformation& control) {
  DDX_Dialog(dx, id, control);
}

}  // namespace corvane
