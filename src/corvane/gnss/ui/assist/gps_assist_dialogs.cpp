/*
 * Lets the surveyor set the options of the GNSS assist and watch its results, and starts its turn
 * toward the receiver. The settings dialog works on its own copies of the two options and writes
 * them to the program settings only when OK succeeds. The status dialog keeps no values: on
 * opening and at each timer tick it asks the assist engine for a fresh set and formats it, with
 * dashes for what is missing.
 */
#include "corvane/gnss/ui/assist/gps_assist_dialogs.h"

#include <chrono>

#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/frame/application.h"
#include "corvane/gnss/assist/gps_assist_engine.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "platform/text/format.h"
#include "rtk/records/receiver_info.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kSettingsLayout{20697};
constexpr ControlId kAssist{788};
constexpr ControlId kSearchWindow{789};
constexpr ControlId kReceiverInformation{3457};
constexpr TextId kReceiverLabel{3595};
constexpr TextId kOnComPort{7820};
constexpr TextId kOnBluetooth{7821};
constexpr TextId kNotConnected{7822};
constexpr TextId kNoRealReceiver{7823};
/// The port number that a receiver on Bluetooth registers.
constexpr int kBluetoothPort = 99;

constexpr DialogId kStatusLayout{20695};
constexpr ControlId kLatitude{2937};
constexpr ControlId kLongitude{2938};
constexpr ControlId kFirstLabel{3402};
constexpr ControlId kSecondLabel{3403};
constexpr ControlId kFirstCoordinate{2939};
constexpr ControlId kSecondCoordinate{2940};
constexpr ControlId kReadingByProjection{2941};
constexpr ControlId kMeanRotation{2942};
constexpr ControlId kReadingByRotation{2943};
constexpr auto kStatusRefresh = 500ms;
constexpr int kLatLongDecimals = 5;
/// Seconds of arc, as the robotic screens show their circle readings.
constexpr int kAngleDecimals = 0;
constexpr char kNoValue[] = "---";

QString ConnectionText() {
  const ReceiverHandle receiver = rtkGetInstrument({});
  // The settings block is read only once the port is known to be open; a null handle or a closed
  // port ends here with the text for no connection.
  if (!receiver || !rtkPortIsOpen(receiver)) return LoadResourceString(kNotConnected);
  CRxSettingsBlock block;
  rtkGetRxSettingsBlock(receiver, block);
  // Bluetooth shares the port number field with the serial ports, so 99 has to be caught before
  // the number is put into the text: port 3 is shown as a COM port, 99 never is.
  if (block.m_port == kBluetoothPort) return LoadResourceString(kOnBluetooth);
  return Format(LoadResourceString(kOnComPort), block.m_port);
}

QString ReceiverInformation() {
  const QString name = rtkGetActiveInstrumentName();
  if (!GetSettings().IsRealReceiverActive()) return Format(LoadResourceString(kNoRealReceiver), name);
  return Format("%1: %2", LoadResourceString(kReceiverLabel), name) + "\n     > " + ConnectionText();
}

bool HasValue(double value) {
  // An exact comparison: only the marker value itself counts as missing, not a number close to it.
  return value != AssistStatusValues::kUnsetValue;
}

QString AngleText(double radians) {
  return HasValue(radians) ? FormatAngle(radians, kAngleDecimals) : kNoValue;
}
QString CoordinateText(double metres) {
  return HasValue(metres) ? FormatCoordinate(metres) : kNoValue;
}

bool ShowsEastFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

/// The names of the northing and the easting: the axes' names, or the coordinates' X and Y in the orders that name them
/// so.
std::pair<QString, QString> AxisNames() {
  // The pair is in the order northing, easting whatever the display order is. ShowValues does the
  // swapping, so swapping here too would put the labels against the wrong coordinates.
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  if (order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis)
    return {GetFirstCoordinateName(), GetSecondCoordinateName()};
  return {GetNorthAxisName(), GetEastAxisName()};
}

}  // namespace

CGPSAssistSettings::CGPSAssistSettings(Window* parent) : CDialogCE(kSettingsLayout, parent) {
  ShowOkCancelButtons();
  OnClick(kAssist, [this] { OnAssistClicked(); });
}

void CGPSAssistSettings::OnInitDialog() {
  m_assist = GetSettings().m_gnssAssistOn;
  m_searchWindow = GetSettings().m_gnssAssistOption;
  CDialogCE::OnInitDialog();
  SetDlgItemText(kReceiverInformation, ReceiverInformation());
  // Runs last so that a stored search option without the assist shows up cleared and disabled from
  // the start.
  ApplyAssistRule();
}

void CGPSAssistSettings::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kAssist, m_assist);
  DDX_Check(dx, kSearchWindow, m_searchWindow);
}

void CGPSAssistSettings::OnAssistClicked() {
  // The new tick must reach m_assist before the rule is applied, since the rule decides by the
  // member and then writes the members back to the controls.
  if (!UpdateData()) return;
  ApplyAssistRule();
}

void CGPSAssistSettings::ApplyAssistRule() {
  // The search option cannot stand without the assist. Unticking the assist with both boxes ticked
  // clears and disables the second; ticking it again enables the second box but leaves it clear.
  if (!m_assist) m_searchWindow = false;
  LoadControls();
  EnableDlgItem(kSearchWindow, m_assist);
}

void CGPSAssistSettings::OnOK() {
  if (!UpdateData()) return;
  const ReceiverHandle receiver = rtkGetInstrument({});
  // With the assist on, an open port is a precondition for leaving by OK: a port already open is
  // used as it is, otherwise opening is tried. If that fails the dialog stays up and the settings
  // below are untouched. With the assist off the receiver is not asked at all.
  if (m_assist && !(receiver && rtkPortIsOpen(receiver)) && !OpenReceiverPort(GetSettings(), true)) return;
  GetSettings().m_gnssAssistOn = m_assist;
  GetSettings().m_gnssAssistOption = m_searchWindow;
  CDialogCE::OnOK();
}

CGPSAssistStatus::CGPSAssistStatus() : CDialogCE(kStatusLayout) {
  ShowOkButton();
  OnMessage(kMsgPreciseTick, [this] { ShowValues(); });
}

void CGPSAssistStatus::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // Fills the fields at once; otherwise they would wait for the first tick, half a second later.
  ShowValues();
  m_timer.Start(this, kStatusRefresh);
}

void CGPSAssistStatus::ShowValues() {
  // One set of values serves the whole refresh, so the position, the grid coordinates and the
  // readings shown together come from the same call.
  const AssistStatusValues values = GetGpsAssist().GetAssistStatusValues();
  // Latitude and longitude must pass two tests, the assist's own marker for a missing value and
  // the library's IsSet, before they are formatted.
  SetDlgItemText(kLatitude, HasValue(values.latitude) && IsSet(values.latitude)
                                ? FormatLatitude(values.latitude, kLatLongDecimals)
                                : kNoValue);
  SetDlgItemText(kLongitude, HasValue(values.longitude) && IsSet(values.longitude)
                                 ? FormatLongitude(values.longitude, kLatLongDecimals)
                                 : kNoValue);
  // One flag drives both labels and both coordinates, which keeps each name beside its number.
  // With north 100 and east 200, an east-first order shows 200 under the easting's name in the
  // first row and 100 in the second.
  const bool eastFirst = ShowsEastFirst();
  const auto [northName, eastName] = AxisNames();
  SetDlgItemText(kFirstLabel, eastFirst ? eastName : northName);
  SetDlgItemText(kSecondLabel, eastFirst ? northName : eastName);
  SetDlgItemText(kFirstCoordinate, CoordinateText(eastFirst ? values.east : values.north));
  SetDlgItemText(kSecondCoordinate, CoordinateText(eastFirst ? values.north : values.east));
  SetDlgItemText(kReadingByProjection, AngleText(values.readingByProjection));
  SetDlgItemText(kMeanRotation, AngleText(values.meanRotation));
  SetDlgItemText(kReadingByRotation, AngleText(values.readingByRotation));
}

void TurnToGnssPosition(double fallbackZenith) {
  // The search is not started here but handed to the engine as a callback.
  GetGpsAssist().TurnToGnssPosition(fallbackZenith, [] { CCorvaneApp::SearchTarget(); });
}

}  // namespace corvane
