/*
 * Shows a receiver's satellites as horizontal signal bars and lets a context menu switch
 * satellites off and on. SetSatellites turns the output into rows through BuildSignalBars, lets
 * UpdateScrollBar fit them to the height, and asks for a repaint. Painting and hit testing both
 * place rows with BarRect, so they agree on scroll offset and width. A menu command goes to the
 * active receiver only; the rows stay as they are until the next SetSatellites.
 */
#include "corvane/gnss/ui/status/sat_strength_ctrl.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>

#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/settings/receiver_prompts.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/menu.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr int kPitch = 18;
// The strip left of the bars holds the used marker and the label; the signal axis starts at its
// right edge.
constexpr int kLabelStrip = 40;
constexpr int kLabelIndent = 16;
constexpr int kBarInset = 3;
constexpr int kMarkerLeft = 4;
constexpr int kMarkerSize = 8;
// The signal that fills the whole bar length; stronger ones are cut to it.
constexpr int kFullScale = 55;
// These limits are repeated as the literals 19 and 38 for the grid lines in paintEvent, so change
// both together.
constexpr double kWeakBelow = 19;
constexpr double kFairBelow = 38;
// BuildSignalBars tests mask bits 0 to 8, so a system numbered 9 or more would get no empty rows.
constexpr int kSystems = 9;

constexpr TextId kSwitchOff{1229};
constexpr TextId kSwitchOn{1131};
constexpr TextId kSwitchAllOn{1123};

/// The system bits that a filter shows; a filter of every tracked system keeps the receiver's mask.
unsigned MaskOf(SatelliteFilter filter, unsigned trackingMask) {
  const auto bit = [](rtkSvSystem system) { return 1u << static_cast<int>(system); };
  switch (filter) {
    case SatelliteFilter::Gps:
      return bit(rtkSvSystem::Gps);
    case SatelliteFilter::Glonass:
      return bit(rtkSvSystem::Glonass);
    case SatelliteFilter::Sbas:
      return bit(rtkSvSystem::Sbas);
    case SatelliteFilter::BeiDou:
      return bit(rtkSvSystem::BeiDou);
    case SatelliteFilter::Galileo:
      return bit(rtkSvSystem::Galileo);
    case SatelliteFilter::Qzss:
      return bit(rtkSvSystem::Qzss);
    case SatelliteFilter::CorrectionService:
      return bit(rtkSvSystem::CorrectionService);
    case SatelliteFilter::Irnss:
      return bit(rtkSvSystem::Irnss);
    default:
      // Tracked ends here. All does not come from BuildSignalBars, which returns before it needs a
      // mask.
      return trackingMask;
  }
}

/// An empty row for each satellite number of the system; SBAS numbers are too many to list.
void AddPrnRange(std::vector<CSvInfo>& bars, rtkSvSystem system) {
  if (system == rtkSvSystem::Sbas) return;
  int first = 0;
  // An empty range to start with, so the loop adds nothing if the call leaves the limits
  // untouched. Both ends are inclusive: 1 to 32 gives 32 rows.
  int last = -1;
  if (rtkGetPrnRange(system, first, last) != rtkReceiverError::Ok) return;
  for (int number = first; number <= last; ++number) {
    CSvInfo row;
    row.m_number = number;
    row.m_system = system;
    row.m_signal = 0;
    row.m_used = false;
    bars.push_back(row);
  }
}

// Both parts must match, so equal numbers in two systems keep separate rows.
bool IsSameSatellite(const CSvInfo& a, const CSvInfo& b) {
  return a.m_system == b.m_system && a.m_number == b.m_number;
}

}  // namespace

// Lays out empty rows by system and number first, then fills them from the output, so a satellite
// keeps its place whether or not it is received. Failed output gives no rows at all.
std::vector<CSvInfo> BuildSignalBars(const CRtkSvOutputData& satellites, SatelliteFilter filter,
                                     unsigned trackingMask) {
  std::vector<CSvInfo> bars;
  if (satellites.m_error != rtkReceiverError::Ok) return bars;
  // The output's own list and order, without rows for missing satellites.
  if (filter == SatelliteFilter::All) return satellites.m_satellites;
  const unsigned mask = MaskOf(filter, trackingMask);
  for (int system = 0; system < kSystems; ++system) {
    if ((mask & (1u << system)) != 0) AddPrnRange(bars, static_cast<rtkSvSystem>(system));
  }
  for (const CSvInfo& satellite : satellites.m_satellites) {
    const auto row = std::ranges::find_if(bars, [&](const CSvInfo& bar) { return IsSameSatellite(bar, satellite); });
    // A known satellite overwrites its row, so the later of two duplicates wins. One without a
    // row, such as an SBAS satellite, is appended if its system is in the mask. The sign test
    // comes first because shifting by a negative count is undefined.
    if (row != bars.end()) {
      *row = satellite;
    } else if (static_cast<int>(satellite.m_system) >= 0 &&
               (mask & (1u << static_cast<int>(satellite.m_system))) != 0) {
      bars.push_back(satellite);
    }
  }
  return bars;
}

// Each limit belongs to the band above it: 18.9 is red, 19 yellow, 37.9 yellow and 38 green.
QColor GetSignalColour(double signal) {
  if (signal < kWeakBelow) return {255, 0, 0};
  if (signal < kFairBelow) return {255, 255, 0};
  return {0, 255, 0};
}

CSatStrengthCtrl::CSatStrengthCtrl() : Window(this) {
  // Qt does not erase the background with this attribute, so paintEvent has to fill the whole
  // control.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumHeight(4 * kPitch);
}

void CSatStrengthCtrl::SetSatellites(const CRtkSvOutputData* satellites, SatelliteFilter filter,
                                     unsigned trackingMask) {
  m_bars.clear();
  // Null or failed output leaves the control with its grid but no rows and no scroll bar.
  m_valid = satellites && satellites->m_error == rtkReceiverError::Ok;
  if (m_valid) m_bars = BuildSignalBars(*satellites, filter, trackingMask);
  UpdateScrollBar();
  update();
}

// Needs m_bars to be current. Ten rows take 180 pixels; in a height of 100 the position can run
// from 0 to 80.
void CSatStrengthCtrl::UpdateScrollBar() {
  m_scrollLength = static_cast<int>(m_bars.size()) * kPitch;
  const int available = height();
  if (m_scrollLength < available) {
    m_scrollLength = 0;
    m_scrollPosition = 0;
  } else {
    // Pulls the position back when the list shrinks: at 260 with 20 rows in a height of 100, a
    // drop to 10 rows moves it to 80.
    m_scrollPosition = std::min(m_scrollPosition, m_scrollLength - available);
  }
  if (m_scrollLength == 0 || !m_valid) {
    // The member is null before the bar is destroyed, and DrawingArea reads null as having the
    // full width. Deleting null does nothing.
    delete std::exchange(m_scrollBar, nullptr);
    return;
  }
  if (!m_scrollBar) {
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    QObject::connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int position) {
      m_scrollPosition = position;
      update();
    });
  }
  m_scrollBar->setGeometry(width() - kPitch, 0, kPitch, height());
  // The range has to be set before the value, because QScrollBar clamps a value to its current
  // range.
  m_scrollBar->setRange(0, m_scrollLength - available);
  m_scrollBar->setPageStep(available);
  m_scrollBar->setSingleStep(kPitch);
  m_scrollBar->setValue(m_scrollPosition);
  // A child created after its parent became visible stays hidden until it is shown.
  m_scrollBar->show();
}

void CSatStrengthCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateScrollBar();
}

QRect CSatStrengthCtrl::DrawingArea() const {
  QRect area = rect();
  if (m_scrollBar) area.setRight(area.right() - kPitch);
  return area;
}

// The result may lie outside the control: at scroll position 20, row 3 starts at 3 * 18 - 20 = 34
// and row 0 at -20.
QRect CSatStrengthCtrl::BarRect(int index) const {
  const QRect area = DrawingArea();
  return {area.left(), area.top() + index * kPitch - m_scrollPosition, area.width(), kPitch};
}

// The pointer refers into m_bars and is good until the next SetSatellites. Points below the last
// row or on the scroll bar's strip give null.
const CSvInfo* CSatStrengthCtrl::BarAt(QPoint point) const {
  for (std::size_t index = 0; index < m_bars.size(); ++index) {
    if (BarRect(static_cast<int>(index)).contains(point)) return &m_bars[index];
  }
  return nullptr;
}

void CSatStrengthCtrl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const QRect area = DrawingArea();
  painter.setClipRect(area);
  const int axis = area.left() + kLabelStrip;
  painter.setPen(Qt::black);
  painter.drawLine(axis, area.top(), axis, area.bottom());
  painter.setPen(QPen(QColor(200, 200, 200), 1));
  for (const int mark : {19, 38}) {
    // Multiplies before dividing, as 19 / 55 in integers would be 0. With an area 260 wide the
    // lines fall at 40 + 76 = 116 and 40 + 152 = 192.
    const int x = area.left() + kLabelStrip + (area.width() - kLabelStrip) * mark / kFullScale;
    painter.drawLine(x, area.top(), x, area.bottom());
  }
  if (!m_valid) return;
  QFont font = painter.font();
  font.setPointSizeF(7.5);
  painter.setFont(font);
  for (std::size_t index = 0; index < m_bars.size(); ++index) {
    const QRect row = BarRect(static_cast<int>(index));
    if (row.intersects(area)) DrawBar(painter, m_bars[index], row);
  }
}

void CSatStrengthCtrl::DrawBar(QPainter& painter, const CSvInfo& bar, const QRect& row) const {
  painter.setPen(Qt::black);
  painter.drawText(row.adjusted(kLabelIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   rtkGetSvString(bar.m_system, bar.m_number));
  // An unset signal counts as 0 and gives a bar of no length.
  const double signal = IsSet(bar.m_signal) ? bar.m_signal : 0;
  const int value = std::min(static_cast<int>(signal), kFullScale);
  const int left = row.left() + kLabelStrip;
  // With 220 pixels for the scale, a signal of 27.9 is cut to 27 and drawn 108 long. The 1 makes
  // up for QRect::right(), which is the last pixel inside.
  const int length = (row.right() + 1 - left) * std::max(value, 0) / kFullScale;
  painter.setBrush(GetSignalColour(signal));
  painter.drawRect(left, row.top() + kBarInset, length, row.height() - 2 * kBarInset);
  painter.setBrush(bar.m_used ? Qt::black : Qt::white);
  painter.drawEllipse(row.left() + kMarkerLeft, row.center().y() - kMarkerSize / 2, kMarkerSize, kMarkerSize);
}

void CSatStrengthCtrl::contextMenuEvent(QContextMenuEvent* event) {
  RunContextMenu(event->pos(), event->globalPos());
}

void CSatStrengthCtrl::RunContextMenu(QPoint point, QPoint screenPoint) {
  const ReceiverHandle receiver = ActiveReceiver();
  // A receiver that reports this capability gets no menu.
  if (rtkGetCaps(receiver, rtkReceiverCaps::WholeSystemsOnly) != 0) return;
  const CSvInfo* bar = BarAt(point);
  Menu menu;
  // On an SBAS row or beside the rows, the menu offers only to switch all satellites on.
  if (bar && bar->m_system != rtkSvSystem::Sbas) {
    const QString label = rtkGetSvString(bar->m_system, bar->m_number);
    menu.AppendItem(kDisable, FormatResourceStringValue(kSwitchOff, label));
    menu.AppendItem(kEnable, FormatResourceStringValue(kSwitchOn, label));
  }
  menu.AppendItem(kEnableAll, LoadResourceString(kSwitchAllOn));
  const std::optional<ControlId> chosen = menu.Choose(screenPoint);
  if (!chosen) return;
  const CWaitCursor wait;
  // Stands if none of the branches below applies. The three ids differ, so at most one command
  // runs.
  rtkReceiverError result = rtkReceiverError::Cancelled;
  if (*chosen == kDisable && bar) result = rtkDisableSv(receiver, bar->m_system, bar->m_number);
  if (*chosen == kEnable && bar) result = rtkEnableSv(receiver, bar->m_system, bar->m_number);
  if (*chosen == kEnableAll) result = rtkEnableAllSv(receiver);
  if (CheckRtkResult(result)) PlayFeedbackSound(FeedbackSound::Success);
}

}  // namespace corvane
