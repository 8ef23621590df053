/*
 * Lays out and fills the buttons that show the receiver's state at a glance: solution,
 * corrections, precision, satellites, logging and coordinates. BuildLayout creates the items in
 * the layout tree and keeps plain pointers to them, both by role and in two lists used for
 * clearing. Update stores the new data first, returns if the layout has not been built, blanks the
 * face on a receiver error, and otherwise rewrites the items and repaints. The free functions at
 * the top turn raw figures into short texts, with dashes for values that are not known.
 */
#include "corvane/gnss/ui/status/gps_status_buttons.h"

#include <cmath>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/gnss/status/gps_status_texts.h"
#include "corvane/gnss/survey/gnss_read_policy.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/screen_metrics.h"
#include "platform/ui/icons.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using components::CoordinateKind;

constexpr IconId kIconVerticalPrecision{21447};
constexpr IconId kIconSatellites{21448};
constexpr IconId kIconLinkOn{21449};
constexpr IconId kIconLinkOff{21451};
constexpr IconId kIconPrecision{21452};
constexpr IconId kIconCriteriaMet{21453};
constexpr IconId kIconCriteriaNotMet{21454};
constexpr IconId kIconLoggingOn{21456};
constexpr IconId kIconLoggingOff{21457};
constexpr IconId kIconTimerOff{21458};
constexpr IconId kIconTimerOn{21459};

constexpr TextId kWaiting{2725};
constexpr TextId kStillWaiting{1672};
constexpr TextId kElevationLabel{5805};
constexpr TextId kZLabel{5799};
constexpr TextId kXLabel{5772};
constexpr TextId kYLabel{5773};
constexpr TextId kPdopLabel{7042};
constexpr TextId kDopLabel{2137};

/// The site text of a receiver that logs no site.
constexpr QStringView kNoSite = u"????";
constexpr QStringView kUnknownSite = u"???";
constexpr double kMillisecondsPerMinute = 60000;

constexpr QStringView kNone = u"---";
constexpr double kTenthsUpTo = 10;
constexpr double kPointSize = 9;

QString WithColon(const QString& label) {
  return label + u':';
}

}  // namespace

// Even counts carry the second text and odd counts do not, so a count that rises by one makes it
// blink. With firstShown at 2, counts 0 and 1 give nothing, 2 gives both texts, 3 the first alone
// and 4 both again.
QString BlinkingWaitText(TextId waiting, int count, int firstShown) {
  if (count < firstShown) return {};
  QString text = LoadResourceString(waiting);
  if (count % 2 == 0) text += LoadResourceString(kStillWaiting);
  return text;
}

QString PositionWaitingText(int count) {
  constexpr int kFirstShown = 2;
  return BlinkingWaitText(kWaiting, count, kFirstShown);
}

// The policy has counted the answer being shown already.
QString BusyWaitingText(const GnssReadPolicy& policy) {
  // The subtraction leaves the number of earlier busy answers. At a BusyCount of 3 the count
  // passed on is 2, the first that shows a text, so two busy answers in a row pass without one.
  return PositionWaitingText(policy.BusyCount() - 1);
}

QString FailureWaitingText(const GnssReadPolicy& policy) {
  // Same shift as for busy answers: the third counted failure is the first to show a text.
  return PositionWaitingText(policy.FailureCount() - 1);
}

QString FormatCorrectionAge(double seconds) {
  // Written as a negated comparison so that NaN is caught along with zero and negative ages.
  if (!(seconds > 0) || std::isinf(seconds)) return kNone.toString();
  // The limit itself still has a decimal: 10 gives "10.0 s", while 10.4 gives "10 s" and 10.5
  // gives "11 s".
  if (seconds <= kTenthsUpTo) return Format("%0.1lf s", seconds);
  // Rounded half up to whole seconds as a figure: the receiver's age may be more than an int holds.
  return Format("%.0lf s", std::floor(seconds + 0.5));
}

QString FormatButtonPrecision(double metres) {
  // Zero counts as unknown here, not as a perfect precision, and NaN also ends up as dashes.
  return metres > 0 ? FormatDistance(metres, kWithUnit) : kNone.toString();
}

QString FormatSatelliteCount(int count) {
  // Zero satellites is a real figure and is shown; a negative count stands for unknown.
  return count >= 0 ? QString::number(count) : kNone.toString();
}

QString FormatOccupationTime(double seconds) {
  // Fractions are cut off and negative times become zero. Minutes are not carried into hours:
  // 125.9 gives "2:05" and 3725 gives "62:05".
  const int whole = std::max(0, static_cast<int>(seconds));
  return Format("%d:%02d", whole / 60, std::clamp(whole % 60, 0, 59));
}

CGpsButtonBaseClass::CGpsButtonBaseClass()
    : m_hIconCriteriaMet(LoadIcon(kIconCriteriaMet)),
      m_hIconCriteriaNotMet(LoadIcon(kIconCriteriaNotMet)),
      m_hIconLinkOn(LoadIcon(kIconLinkOn)),
      m_hIconLinkOff(LoadIcon(kIconLinkOff)),
      m_hIconPrecision(LoadIcon(kIconPrecision)),
      m_hIconVerticalPrecision(LoadIcon(kIconVerticalPrecision)),
      m_hIconSatellites(LoadIcon(kIconSatellites)),
      m_hIconTimerOn(LoadIcon(kIconTimerOn)),
      m_hIconTimerOff(LoadIcon(kIconTimerOff)),
      m_hIconLoggingOn(LoadIcon(kIconLoggingOn)),
      m_hIconLoggingOff(LoadIcon(kIconLoggingOff)) {
  m_fontNormal = font();
  m_fontNormal.setPointSizeF(kPointSize);
  // Copied after the size is set, so that bold and normal texts have the same size.
  m_fontBold = m_fontNormal;
  m_fontBold.setBold(true);
  // The rows stack in the root; a root left a leaf would place none of them, and the face would stay blank.
  Root().SetOrientation(ItemOrientation::Vertical);
}

int CGpsButtonBaseClass::Margin() {
  // The cast drops the fraction: a scale factor of 1.5 gives 6 and 1.3 gives 5.
  return static_cast<int>(4 * ScreenScaleFactor());
}

CIconItem& CGpsButtonBaseClass::AddIcon(CLayoutItem& row) {
  CIconItem& icon = row.Add<CIconItem>();
  icon.SetMargins(0, 0, Margin(), 0);
  // Registered so that ClearFields can reach the icon; one added to a row directly would keep its
  // old picture when the button is blanked.
  m_icons.push_back(&icon);
  return icon;
}

CTextItem& CGpsButtonBaseClass::AddText(CLayoutItem& row, int weight, const QString& sample) {
  CTextItem& text = row.Add<CTextItem>(QString(), m_fontNormal);
  text.SetMargins(0, 0, Margin(), 0);
  text.SetWeight(weight);
  text.sampleText = sample;
  m_texts.push_back(&text);
  return text;
}

// The texts come in the order of the AddText calls, and blank ones are included, so a position in
// the list keeps its meaning while the layout stands.
QStringList CGpsButtonBaseClass::GetTexts() const {
  QStringList texts;
  for (const CTextItem* text : m_texts) texts << text->text;
  return texts;
}

// The items stay in the layout and only their contents go. Fixed labels are emptied as well, so an
// Update that shows labels has to write them again.
void CGpsButtonBaseClass::ClearFields() {
  for (CIconItem* icon : m_icons) icon->icon = QIcon();
  for (CTextItem* text : m_texts) text->text.clear();
}

void CGpsButtonBaseClass::ShowWaiting(int count) {
  // Clearing comes first, because the waiting text goes into an item that may be among those
  // cleared. For counts 0 and 1 the face is left blank.
  ClearFields();
  if (WaitingText()) WaitingText()->text = PositionWaitingText(count);
  Repaint();
}

CGpsStatusButton::CGpsStatusButton(bool showCriteriaIcon)
    : m_bShowCriteriaIcon(showCriteriaIcon), m_monitor(m_status, m_measurementKind) {}

void CGpsStatusButton::BuildLayout() {
  // The lists are emptied before new items register, so that a second build does not leave
  // pointers from the first one in them.
  m_icons.clear();
  m_texts.clear();
  CLayoutItem& row = Root().Add(ItemOrientation::Horizontal);
  row.SetWeight(1);
  row.SetMargins(Margin(), 0, Margin(), 0);
  if (m_bShowCriteriaIcon) m_criteria = &AddIcon(row);
  // The text weights in this row are 57, 31, 36 and 14, which add up to 138: read them as
  // proportions, not as percentages.
  m_solution = &AddText(row, 57);
  m_link = &AddIcon(row);
  m_age = &AddText(row, 31);
  m_precisionIcon = &AddIcon(row);
  m_precision = &AddText(row, 36);
  m_satellitesIcon = &AddIcon(row);
  m_satellites = &AddText(row, 14);
  // The last item gives up its own margin, as the row already has one at its end.
  m_satellites->SetMargins(0);
}

void CGpsStatusButton::Update(const CRtkStatusOutputData& status, GnssCriteriaMode mode) {
  // Stored before any check, so the criteria below are judged on the new status and not on the one
  // before.
  m_status = status;
  m_monitor.SetCriteriaMode(mode);
  // The solution text is created by BuildLayout, so a null pointer means that there is nothing to
  // fill yet; the status is kept all the same.
  if (!m_solution) return;
  // After an error the old figures are removed, so they cannot be taken for current ones.
  if (m_status.m_error != rtkReceiverError::Ok) {
    ClearFields();
    return Repaint();
  }
  // The criteria icon is optional on this button, hence the test of its pointer.
  if (m_criteria) m_criteria->icon = m_monitor.MeetsCriteria(false) ? m_hIconCriteriaMet : m_hIconCriteriaNotMet;
  m_solution->text = GetSolutionTypeShortText(m_status.m_solutionType);
  m_link->icon = m_status.m_receivingCorrections ? m_hIconLinkOn : m_hIconLinkOff;
  m_age->text = FormatCorrectionAge(m_status.m_correctionAgeSeconds);
  m_precisionIcon->icon = m_hIconPrecision;
  m_precision->text = FormatButtonPrecision(m_status.m_horizontalPrecision);
  m_satellitesIcon->icon = m_hIconSatellites;
  m_satellites->text = FormatSatelliteCount(m_status.m_satellitesUsed);
  Repaint();
}

CGpsPositionButton::CGpsPositionButton() : m_monitor(m_position, m_measurementKind) {}

void CGpsPositionButton::BuildLayout() {
  m_icons.clear();
  m_texts.clear();
  CLayoutItem& row = Root().Add(ItemOrientation::Horizontal);
  row.SetWeight(1);
  row.SetMargins(Margin(), 0, Margin(), 0);
  m_criteria = &AddIcon(row);
  m_solution = &AddText(row, 64);
  m_timer = &AddIcon(row);
  // The sample has the shape that FormatOccupationTime gives for times under 100 minutes.
  m_time = &AddText(row, 36, QStringLiteral("00:00"));
  m_precisionIcon = &AddIcon(row);
  m_precision = &AddText(row, 36, QStringLiteral("0.000"));
  m_satellitesIcon = &AddIcon(row);
  m_satellites = &AddText(row, 14, QStringLiteral("00"));
  m_satellites->SetMargins(0);
}

void CGpsPositionButton::Update(const CRtkPositionOutputData& position, const CGpsCriteriaMonitor& screenMonitor) {
  m_position = position;
  // The button judges the position with its own monitor and borrows just the mode from the
  // screen's. Whether an occupation is running, and for how long, is asked of the screen's monitor
  // further down.
  m_monitor.SetCriteriaMode(screenMonitor.GetCriteriaMode());
  if (!m_solution) return;
  if (m_position.m_error != rtkReceiverError::Ok) {
    ClearFields();
    return Repaint();
  }
  m_criteria->icon = m_monitor.MeetsCriteria(false) ? m_hIconCriteriaMet : m_hIconCriteriaNotMet;
  m_solution->text = GetSolutionTypeShortText(m_position.m_solutionType);
  if (screenMonitor.IsOccupying()) {
    m_timer->icon = m_hIconTimerOn;
    // Time spent so far, counting up; the post-processing button uses the same format for time
    // remaining.
    m_time->text = FormatOccupationTime(screenMonitor.GetElapsedSeconds());
  } else {
    m_timer->icon = m_hIconTimerOff;
    m_time->text = kNone.toString();
  }
  m_precisionIcon->icon = m_hIconPrecision;
  m_precision->text = FormatButtonPrecision(m_position.m_horizontalPrecision);
  m_satellitesIcon->icon = m_hIconSatellites;
  m_satellites->text = FormatSatelliteCount(m_position.m_satellitesUsed);
  Repaint();
}

CGpsPPStatusButton::CGpsPPStatusButton() = default;

void CGpsPPStatusButton::BuildLayout() {
  m_icons.clear();
  m_texts.clear();
  CLayoutItem& row = Root().Add(ItemOrientation::Horizontal);
  row.SetWeight(1);
  row.SetMargins(Margin(), 0, Margin(), 0);
  m_logging = &AddIcon(row);
  m_interval = &AddText(row, 40);
  m_timer = &AddIcon(row);
  m_counter = &AddText(row, 43);
  m_satellitesIcon = &AddIcon(row);
  m_satellites = &AddText(row, 18);
  // With a weight of 0 the label is set apart from the weighted texts, and the figure after it
  // carries 25.
  m_pdopLabel = &AddText(row, 0, LoadResourceString(kDopLabel));
  m_pdop = &AddText(row, 25);
  m_pdop->SetMargins(0);
}

void CGpsPPStatusButton::Update(const CRtkStatusOutputData& status, int count, bool waiting, std::uint32_t startTick,
                                double plannedMinutes) {
  m_status = status;
  if (!m_interval) return;
  if (m_status.m_error != rtkReceiverError::Ok) {
    ClearFields();
    return Repaint();
  }
  m_logging->icon = m_status.m_logging ? m_hIconLoggingOn : m_hIconLoggingOff;
  // An interval is shown only while the receiver logs, and a reported interval of zero or less
  // counts as unknown.
  const bool intervalKnown = m_status.m_logging && m_status.m_loggingIntervalSeconds > 0;
  m_interval->text = intervalKnown ? FormatLoggingInterval(m_status.m_loggingIntervalSeconds) : kNone.toString();
  m_timer->icon = m_status.m_epochCountValid ? m_hIconTimerOn : m_hIconTimerOff;
  m_counter->text = CounterText(count, waiting, startTick, plannedMinutes);
  m_satellitesIcon->icon = m_hIconSatellites;
  m_satellites->text = FormatSatelliteCount(m_status.m_satellitesUsed);
  // Written again each time because ClearFields, after an error or while waiting, has emptied the
  // label too.
  m_pdopLabel->text = LoadResourceString(kDopLabel);
  m_pdop->text = m_status.m_pdop > 0 ? FormatNumber(m_status.m_pdop, 1) : kNone.toString();
  Repaint();
}

// Chooses among three displays. A receiver with an epoch counter shows its logged epochs, or
// dashes while they are not valid. Without one, a running start tick gives either moving dots or a
// countdown of the planned time, and a start tick of 0, meaning no start is known, gives a
// placeholder.
QString CGpsPPStatusButton::CounterText(int count, bool waiting, std::uint32_t startTick, double plannedMinutes) const {
  const ReceiverHandle receiver = rtkGetInstrument({});
  if (rtkGetCaps(receiver, rtkReceiverCaps::EpochCounter) != 0) {
    if (!m_status.m_epochCountValid) return kNone.toString();
    return rtkFormatEpochCounter(receiver, count, m_status.m_loggedEpochs, true);
  }
  // The dots run from none to three and start over: count 3 gives three, 4 gives none and 5 gives
  // one.
  if (waiting && startTick != 0) return QString(count % 4, u'.');
  if (startTick == 0) return m_status.m_loggingText != kNoSite ? kUnknownSite.toString() : kNone.toString();
  // With 5 minutes planned and 90000 ms gone, 1.5 minutes have elapsed, 3.5 remain, and 210
  // seconds are shown as "3:30". Once the plan is used up the display stays at "0:00".
  const double elapsedMinutes = (GetTickCountNoWrap() - startTick) / kMillisecondsPerMinute;
  return FormatOccupationTime(std::max(0.0, plannedMinutes - elapsedMinutes) * 60);
}

CGpsStatusNEZButton::CGpsStatusNEZButton(bool showCriteriaIcon)
    : m_bShowCriteriaIcon(showCriteriaIcon), m_monitor(m_status, m_measurementKind) {}

void CGpsStatusNEZButton::BuildLayout() {
  m_icons.clear();
  m_texts.clear();
  CLayoutItem& root = Root();
  root.SetOrientation(ItemOrientation::Vertical);
  // The margin sits on the root here, so the rows inside need none of their own.
  root.SetMargins(Margin());

  CLayoutItem& status = root.Add(ItemOrientation::Horizontal);
  status.SetWeight(1);
  if (m_bShowCriteriaIcon) m_criteria = &AddIcon(status);
  m_solution = &AddText(status, 58);
  m_solution->font = m_fontBold;
  m_link = &AddIcon(status);
  m_age = &AddText(status, 31);
  m_satellitesIcon = &AddIcon(status);
  m_satellites = &AddText(status, 14);
  m_satellites->SetMargins(0);

  CLayoutItem& block = root.Add(ItemOrientation::Horizontal);
  // The block holds three lines and has three times the weight of the status row, which keeps all
  // four lines in proportion.
  block.SetWeight(3);
  CLayoutItem& labels = block.Add(ItemOrientation::Vertical);
  CLayoutItem& values = block.Add(ItemOrientation::Vertical);
  values.SetWeight(100);
  CLayoutItem& precisions = block.Add(ItemOrientation::Vertical);
  precisions.SetWeight(64);
  // Label and value are added in turn, so GetTexts lists them as pairs, after the solution, age
  // and satellite texts. Each index must mean the same coordinate in both arrays.
  for (std::size_t line = 0; line < m_labels.size(); ++line) {
    m_labels[line] = &AddText(labels, 1);
    m_values[line] = &AddText(values, 1);
    m_values[line]->font = m_fontBold;
  }
  CLayoutItem& horizontal = precisions.Add(ItemOrientation::Horizontal);
  horizontal.SetWeight(1);
  m_precisionIcon = &AddIcon(horizontal);
  m_horizontalPrecision = &AddText(horizontal, 1);
  CLayoutItem& vertical = precisions.Add(ItemOrientation::Horizontal);
  vertical.SetWeight(1);
  m_verticalPrecisionIcon = &AddIcon(vertical);
  m_verticalPrecision = &AddText(vertical, 1);
  CLayoutItem& dilution = precisions.Add(ItemOrientation::Horizontal);
  dilution.SetWeight(1);
  m_pdopLabel = &AddText(dilution, 0);
  m_pdop = &AddText(dilution, 1, QStringLiteral("00.0"));
  m_pdop->SetMargins(0);
}

void CGpsStatusNEZButton::Update(const CRtkStatusOutputData& status, GnssCriteriaMode mode) {
  m_status = status;
  m_monitor.SetCriteriaMode(mode);
  if (!m_solution) return;
  if (m_status.m_error != rtkReceiverError::Ok) {
    ClearFields();
    return Repaint();
  }
  if (m_criteria) m_criteria->icon = m_monitor.MeetsCriteria(false) ? m_hIconCriteriaMet : m_hIconCriteriaNotMet;
  // This button uses the full solution text, where the single-row buttons take the short one.
  m_solution->text = GetSolutionTypeText(m_status.m_solutionType);
  m_link->icon = m_status.m_receivingCorrections ? m_hIconLinkOn : m_hIconLinkOff;
  m_age->text = FormatCorrectionAge(m_status.m_correctionAgeSeconds);
  m_satellitesIcon->icon = m_hIconSatellites;
  m_satellites->text = FormatSatelliteCount(m_status.m_satellitesUsed);
  // Labels and values are both worked out on each update, from the same display order setting, so
  // a change of that setting reaches the two together.
  ShowCoordinateLabels();
  ShowCoordinates();
  m_precisionIcon->icon = m_hIconPrecision;
  m_horizontalPrecision->text = FormatButtonPrecision(m_status.m_horizontalPrecision);
  m_verticalPrecisionIcon->icon = m_hIconVerticalPrecision;
  m_verticalPrecision->text = FormatButtonPrecision(m_status.m_verticalPrecision);
  m_pdopLabel->text = WithColon(LoadResourceString(kPdopLabel));
  m_pdop->text = m_status.m_pdop > 0 ? FormatNumber(m_status.m_pdop, 1) : kNone.toString();
  Repaint();
}

void CGpsStatusNEZButton::ShowCoordinateLabels() {
  // Reversal swaps only the two axis letters. It affects the ByAxis orders, and ShowCoordinates
  // does not ask for it when it places the values.
  const bool reversed = IsGridReversed();
  const QString x = LoadResourceString(reversed ? kYLabel : kXLabel);
  const QString y = LoadResourceString(reversed ? kXLabel : kYLabel);
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::NorthEast:
      // Northing and easting labels get their colon here, while the elevation and axis labels are
      // used just as the resources give them.
      m_labels[0]->text = WithColon(GetNorthingLabel());
      m_labels[1]->text = WithColon(GetEastingLabel());
      m_labels[2]->text = LoadResourceString(kElevationLabel);
      break;
    case CoordinateDisplayOrder::EastNorth:
      m_labels[0]->text = WithColon(GetEastingLabel());
      m_labels[1]->text = WithColon(GetNorthingLabel());
      m_labels[2]->text = LoadResourceString(kElevationLabel);
      break;
    case CoordinateDisplayOrder::EastNorthByAxis:
      m_labels[0]->text = y;
      m_labels[1]->text = x;
      m_labels[2]->text = LoadResourceString(kZLabel);
      break;
    case CoordinateDisplayOrder::NorthEastByAxis:
      m_labels[0]->text = x;
      m_labels[1]->text = y;
      m_labels[2]->text = LoadResourceString(kZLabel);
      break;
  }
}

void CGpsStatusNEZButton::ShowCoordinates() {
  // Dashes go in first, so each early return below leaves them in place of the previous
  // coordinates.
  for (CTextItem* value : m_values) value->text = kNone.toString();
  CHvnProjection& projection = GetJobDocument()->GetCurrentSetup().GetProjectionEngine();
  // Without a valid position or an active transformer there is nothing to convert, and the
  // precisions on the button are still filled.
  if (!m_status.HasValidPosition() || !projection.HasActiveTransformer()) return;
  const LatLngHt& position = m_status.m_position;
  const std::optional<Coordinates> grid = projection.Convert(
      CoordinateKind::Wgs84, {position.latitude, position.longitude, position.height}, CoordinateKind::Grid);
  if (!grid) return;
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  // The grid result has the northing first. For first 5000 and second 2000, the north-first orders
  // show 5000 above 2000 and the east-first orders show 2000 above 5000. The choice must match the
  // rows in ShowCoordinateLabels; the height is third in every order.
  const bool eastFirst = order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
  m_values[0]->text = FormatCoordinate(eastFirst ? grid->second : grid->first, kWithUnit);
  m_values[1]->text = FormatCoordinate(eastFirst ? grid->first : grid->second, kWithUnit);
  m_values[2]->text = FormatElevation(grid->third, kWithUnit);
}

}  // namespace corvane
