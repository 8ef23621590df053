// The Q-Series instrument's face-two display: the program's own lines, or the shot values with the state pictures.

#include <QImage>
#include <QPainter>

#include "framework/text/resource_strings.h"
#include "instruments/drivers/robotic/marlin_display_icons.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "instruments/text_bitmap.h"
#include "instruments/value_format.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using enum QSeriesConnectionState;

constexpr int kDisplay = 0;
constexpr int kDisplayWidth = 96;
constexpr std::uint8_t kBitmapMode = 0;

constexpr auto kDisplayWake = 5000ms;
constexpr auto kRefresh = 1000ms;
constexpr auto kNotYet = 10ms;
constexpr auto kTextShown = 3000ms;
constexpr auto kDistanceShown = 5000ms;

/// The extended capability flag of an instrument that takes no face-two drawing beside its data.
constexpr std::uint32_t kNoFace2Backlight = 1U << 20;

constexpr TextId kHorizontalLabel{1676};
constexpr TextId kVerticalLabel{1677};
constexpr TextId kSlopeLabel{1678};
constexpr TextId kHorizontalDistanceLabel{1702};
constexpr TextId kVerticalDistanceLabel{1703};

// Where the pictures go.
constexpr int kPictureRow = 34;
constexpr int kStatusX = 23;
constexpr int kPrismX = 58;
constexpr int kLockBarX = 33;
constexpr int kLockBarWidth = 26;
constexpr int kStateHeight = 15;
constexpr int kMarkerStart = 36;
constexpr int kMarkerStep = 5;
constexpr int kMarkerLimit = 7;
constexpr int kKeyRow = 39;
constexpr int kLeftKeyX = 0;
constexpr int kRightKeyX = 79;
constexpr int kMeasureKeyX = 78;
constexpr int kMeasureKeyY = 40;

constexpr int kLockedPhase = 2;
constexpr int kLostPhase = 1;

/// Across the library, where the measuring marker stands.
std::atomic<int> g_markerCounter = 0;

/// The two soft-key pictures at the foot of the display: the face change on the left, the shot on the right.
DisplayIcon KeyPicture(bool right) {
  constexpr int kWidth = 16;
  constexpr int kHeight = 8;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, kWidth - 1, kHeight - 1);
    if (right) {
      painter.drawEllipse(6, 2, 3, 3);
    } else {
      painter.drawLine(4, 4, 11, 4);
      painter.drawLine(4, 4, 6, 2);
      painter.drawLine(11, 4, 9, 6);
    }
  }
  const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  return {kWidth, kHeight, PackDisplayRows(kWidth, kHeight, dark)};
}

long long Now() {
  return Clock::now().time_since_epoch().count();
}

}  // namespace

bool CMorwickQx::DrawBitmap(int x, int y, int width, int height, const QByteArray& packed) {
  const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
  return m_commands.qxDrawBitmap(kDisplay, {byte(x), byte(y), byte(width), byte(height), kBitmapMode}, packed);
}

int CMorwickQx::DrawDisplayText(const QString& text, int x, int y) {
  const TextBitmap bitmap = FaceTwoText(text, 0);
  (void)DrawBitmap(x, y, bitmap.m_width, bitmap.m_height, bitmap.m_packed);  // drawn again with the next data
  return bitmap.m_height;
}

void CMorwickQx::DrawTextLines(const std::vector<CFace2Text>& lines) {
  (void)m_commands.qxClearDisplay(kDisplay);  // drawn again with the next data
  std::optional<int> nextRow;
  for (const CFace2Text& line : lines) {
    if (line.m_text.isEmpty()) continue;
    const int row = nextRow.value_or(line.m_row);
    nextRow = row + DrawDisplayText(line.m_text, line.m_column, row);
  }
  if (m_showFace2MeasureKey) {
    const DisplayIcon key = MarlinDisplayIcon(MarlinIcon::MeasureKey);
    // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
    (void)DrawBitmap(kMeasureKeyX, kMeasureKeyY, key.m_width, key.m_height, key.m_packed);
  }
  (void)m_commands.qxUpdateDisplay(kDisplay);  // drawn again with the next data
  Clock::Sleep(kTextShown);
}

void CMorwickQx::DrawFace2Display(bool newDistance, int extraWord) {
  const std::vector<CFace2Text> lines = Face2Lines().Get();
  if (!lines.empty()) {
    DrawTextLines(lines);
    return;
  }

  const LibrarySettings library = GetLibrarySettings();
  const DisplayedShot& shown = library.m_displayedShot;
  // A new distance is the program's shot's slope distance, which the next search takes its range from.
  if (newDistance) m_lastSearchDistance = shown.m_slopeDistance;
  // Without a new distance, the last one stays aligned as new for a while only when the record's extra word is set.
  const bool distanceShown = newDistance || (extraWord != 0 && Now() - m_lastDistanceTick < kDistanceShown.count());
  if (!IsSet(shown.m_horizontalAngle) || !IsSet(shown.m_zenithAngle)) return;

  const bool modeZero = library.m_displayMode == 0;
  const bool sexagesimal = Has(InstCaps::Face2Sexagesimal);
  const auto drawValue = [&](const QString& text, int y, bool rightAligned) {
    const TextBitmap value = FaceTwoText(text, 0);
    const int x = rightAligned ? kDisplayWidth - value.m_width : value.m_width;
    (void)DrawBitmap(x, y, value.m_width, value.m_height, value.m_packed);  // drawn again with the next data
    return value.m_height;
  };

  (void)m_commands.qxClearDisplay(kDisplay);                          // drawn again with the next data
  (void)DrawDisplayText(LoadResourceString(kHorizontalLabel), 0, 0);  // drawn again with the next data
  int y = drawValue(FaceTwoAngleText(shown.m_horizontalAngle, sexagesimal), 0, true);
  if (modeZero) {
    (void)DrawDisplayText(LoadResourceString(kVerticalLabel), 0, y);  // drawn again with the next data
    y += drawValue(FaceTwoAngleText(shown.m_zenithAngle, sexagesimal), y, true);
  } else {
    (void)DrawDisplayText(LoadResourceString(kHorizontalDistanceLabel), 0, y);  // drawn again with the next data
    y += drawValue(FormatFeetInches(shown.m_horizontalDistance), y, distanceShown);
  }
  // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
  (void)DrawDisplayText(LoadResourceString(modeZero ? kSlopeLabel : kVerticalDistanceLabel), 0, y);
  // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
  (void)drawValue(FormatFeetInches(modeZero ? shown.m_slopeDistance : shown.m_verticalDistance), y, distanceShown);

  int phase = 0;
  {
    const std::scoped_lock lock(m_lockBookkeepingMutex);
    phase = m_lock.m_phase;
  }
  const auto drawIcon = [this](const DisplayIcon& icon, int x, int y, int height) {
    (void)DrawBitmap(x, y, icon.m_width, height, icon.m_packed);  // drawn again with the next data
  };
  // The state pictures are one row taller than the Marlin's; their bytes cover the same two pages.
  drawIcon(MarlinDisplayIcon(MarlinIcon::Status), kStatusX, kPictureRow, kStateHeight);
  drawIcon(MarlinDisplayIcon(phase == kLockedPhase ? MarlinIcon::LockedPrism : MarlinIcon::Prism), kPrismX, kPictureRow,
           kStateHeight);
  if (phase == kLockedPhase || phase == kLostPhase) {
    const DisplayIcon bar =
        MarlinDisplayIcon(phase == kLockedPhase ? MarlinIcon::LockBar : MarlinIcon::LostLockBar, kLockBarWidth);
    drawIcon(bar, kLockBarX, kPictureRow, bar.m_height);
  }

  if (m_instrumentState == IMSTATE_MEASURE) {
    int counter = g_markerCounter + 2;
    if (counter > kMarkerLimit) counter = 1;
    g_markerCounter = counter;
    const bool opening = counter > 3;
    const DisplayIcon marker = MarlinDisplayIcon(opening ? MarlinIcon::MarkerOpen : MarlinIcon::MarkerClose);
    const int x = kMarkerStart + kMarkerStep * (opening ? kMarkerLimit - counter : counter);
    drawIcon(marker, x, kPictureRow, marker.m_height);
  }

  for (const bool right : {false, true}) {
    const DisplayIcon key = KeyPicture(right);
    drawIcon(key, right ? kRightKeyX : kLeftKeyX, kKeyRow, key.m_height);
  }
  (void)m_commands.qxUpdateDisplay(kDisplay);  // drawn again with the next data
}

void CMorwickQx::UpdateDisplay2Thread(std::stop_token stop) {
  if (m_shutdown) return;
  WriteTrafficLog("UpdateDisplay2Thread starting.");
  long long lastDrawing = 0;
  while (!stop.stop_requested()) {
    const auto woken =
        WaitForFirstEvent({&m_stopDisplayEvent, &m_newDataEvent},
                          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(kDisplayWake)));
    if (woken == 0u) break;
    if (woken != 1u) continue;
    const QSeriesConnectionState state = m_ConnectionState;
    const bool drawn =
        (CapabilityRecord().extendedFlags & kNoFace2Backlight) == 0 &&
        (state == MQX_CON_USB_CONNECTED || state == MQX_CON_SERIAL_CONNECTED || state == MQX_CON_BLUETOOTH_CONNECTED);
    if (!drawn || Now() - lastDrawing < kRefresh.count()) {
      Clock::Sleep(kNotYet);
      continue;
    }
    if (!IsConnected()) continue;
    const RoboticDataRecord record = GetLatestDataRecord();
    DrawFace2Display(record.m_newDistance, record.m_extraWord);
    lastDrawing = Now();
  }
  WriteTrafficLog("UpdateDisplay2Thread exiting.");
}

}  // namespace instruments
