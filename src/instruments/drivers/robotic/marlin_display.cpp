
#include "framework/text/resource_strings.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/drivers/robotic/marlin_display_icons.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "instruments/text_bitmap.h"
#include "instruments/value_format.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr int kDisplay = 0;
/// The face-two display is this wide; the canvas behind it is wider.
constexpr int kDisplayWidth = 96;
constexpr int kSkippedRows = 2;
constexpr std::uint8_t kBitmapMode = 0;

constexpr auto kDisplayWake = 5000ms;
constexpr auto kCableRefresh = 1000ms;
constexpr auto kNotYet = 10ms;
constexpr auto kPace = 50ms;
constexpr auto kBluetoothPace = 250ms;
constexpr auto kCustomLayoutShown = 3000ms;
constexpr auto kDistanceShown = 5000ms;

constexpr TextId kHorizontalLabel{1676};
constexpr TextId kVerticalLabel{1677};
constexpr TextId kSlopeLabel{1678};
constexpr TextId kHorizontalDistanceLabel{1702};
constexpr TextId kVerticalDistanceLabel{1703};
constexpr TextId kFirstMarkLabel{1644};
constexpr TextId kSecondMarkLabel{1645};
constexpr TextId kCompensatorLabel{1674};
constexpr TextId kKeepStillLabel{1204};

constexpr int kIconRow = 35;
constexpr int kStatusIconX = 3;
constexpr int kMarkerRow = 36;
constexpr int kMarkerStart = 16;
constexpr int kMarkerStep = 5;
constexpr int kLaserX = 76;
constexpr int kLaserY = 33;
constexpr int kMeasureKeyX = 78;
constexpr int kMeasureKeyY = 40;
constexpr int kMarkerTextX = 76;
constexpr int kArrowX = 79;
constexpr int kArrowY = 39;

/// Where the icons go; the laser icon takes room when it is shown.
constexpr int kLockBarX = 13;

struct IconLayout {
  int m_lockBarWidth;
  int m_targetX;
  int m_markerLimit;
};
constexpr IconLayout kLayoutWithLaser{52, 60, 17};
constexpr IconLayout kLayoutWithoutLaser{64, 78, 23};

/// Across the library, where the measuring marker stands.
std::atomic<int> g_markerCounter = 0;

std::chrono::milliseconds Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
}

}  // namespace

bool CCvMarlin::PaceDisplayCommand() {
  if (!IsConnected()) return false;
  Clock::Sleep(m_ConnectionState == MarlinConnectionState::CVM_CON_BLUETOOTH_CONNECTED ? kBluetoothPace : kPace);
  return true;
}

bool CCvMarlin::DrawBitmap(int x, int y, int width, int height, const QByteArray& packed) {
  const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
  return m_commands.qxDrawBitmap(kDisplay, {byte(x), byte(y), byte(width), byte(height), kBitmapMode}, packed);
}

int CCvMarlin::DrawDisplayText(const QString& text, int x, int y, int skippedRows) {
  const TextBitmap bitmap = FaceTwoText(text, skippedRows);
  (void)DrawBitmap(x, y, bitmap.m_width, bitmap.m_height, bitmap.m_packed);  // drawn again with the next data
  return bitmap.m_height;
}

bool CCvMarlin::DrawIcon(MarlinIcon icon, int x, int y, int width) {
  const DisplayIcon picture = MarlinDisplayIcon(icon, width);
  return DrawBitmap(x, y, picture.m_width, picture.m_height, picture.m_packed);
}

void CCvMarlin::DrawCustomLayout(const std::vector<CFace2Text>& lines) {
  (void)m_commands.qxClearDisplay(kDisplay);  // drawn again with the next data
  std::optional<int> nextRow;
  for (const CFace2Text& line : lines) {
    if (line.m_hidden || line.m_text.isEmpty()) continue;
    const int row = nextRow.value_or(line.m_row);
    nextRow = row + DrawDisplayText(line.m_text, line.m_column, row, kSkippedRows);
  }
  // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
  if (m_showFace2MeasureKey) (void)DrawIcon(MarlinIcon::MeasureKey, kMeasureKeyX, kMeasureKeyY);
  (void)m_commands.qxUpdateDisplay(kDisplay);  // drawn again with the next data
  Clock::Sleep(kCustomLayoutShown);
}

void CCvMarlin::DrawFace2Display(bool newDistance, int targetMode) {
  if (!PaceDisplayCommand()) return;
  const std::scoped_lock face2(m_face2Lock);
  const std::vector<CFace2Text> lines = Face2Lines().Get();
  if (!lines.empty()) {
    DrawCustomLayout(lines);
    return;
  }

  const LibrarySettings library = GetLibrarySettings();
  const DisplayedShot& shown = library.m_displayedShot;
  bool distanceShown = false;
  if (newDistance) {
    m_lastTargetDistance = shown.m_slopeDistance;
    distanceShown = true;
  } else {
    distanceShown = Now().count() - m_lastDistanceTick <= kDistanceShown.count();
  }
  if (!IsSet(shown.m_horizontalAngle) || !IsSet(shown.m_zenithAngle)) return;

  const bool modeZero = library.m_displayMode == 0;
  // Some instruments show the angles in degrees, minutes and seconds on their second face; the others whole degrees.
  const bool sexagesimal = Has(InstCaps::Face2Sexagesimal);
  const bool laserOn = GetStatusMsgData().m_laserPointer == SwitchState::On;
  const IconLayout layout = laserOn ? kLayoutWithLaser : kLayoutWithoutLaser;

  if (!PaceDisplayCommand() || !m_commands.qxClearDisplay(kDisplay)) return;

  const auto drawValue = [&](const QString& text, int y, bool rightAligned) {
    const TextBitmap value = FaceTwoText(text, kSkippedRows);
    const int x = rightAligned ? kDisplayWidth - value.m_width : value.m_width;
    (void)DrawBitmap(x, y, value.m_width, value.m_height, value.m_packed);  // drawn again with the next data
    return value.m_height;
  };

  if (!PaceDisplayCommand()) return;
  (void)DrawDisplayText(LoadResourceString(kHorizontalLabel), 0, 0, kSkippedRows);  // drawn again with the next data
  int y = drawValue(FaceTwoAngleText(shown.m_horizontalAngle, sexagesimal), 0, true) - 1;

  if (!PaceDisplayCommand()) return;
  if (modeZero) {
    (void)DrawDisplayText(LoadResourceString(kVerticalLabel), 0, y, kSkippedRows);  // drawn again with the next data
    y += drawValue(FaceTwoAngleText(shown.m_zenithAngle, sexagesimal), y, true) - 1;
  } else {
    // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
    (void)DrawDisplayText(LoadResourceString(kHorizontalDistanceLabel), 0, y, kSkippedRows);
    y += drawValue(FormatFeetInches(shown.m_horizontalDistance), y, distanceShown) - 1;
  }

  if (!PaceDisplayCommand()) return;
  // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
  (void)DrawDisplayText(LoadResourceString(modeZero ? kSlopeLabel : kVerticalDistanceLabel), 0, y, kSkippedRows);
  // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
  (void)drawValue(FormatFeetInches(modeZero ? shown.m_slopeDistance : shown.m_verticalDistance), y, distanceShown);

  // The prism is filled, and the lock bar solid, while the instrument holds the prism; the bar is dotted once lost.
  const LockFeedback lock = m_lockFeedback;
  if (!PaceDisplayCommand() || !DrawIcon(MarlinIcon::Status, kStatusIconX, kIconRow)) return;
  if (!PaceDisplayCommand()) return;
  const MarlinIcon prism = lock == LockFeedback::Locked ? MarlinIcon::LockedPrism : MarlinIcon::Prism;
  (void)DrawIcon(targetMode == kReflectorlessTargetMode ? MarlinIcon::Reflectorless : prism, layout.m_targetX,
                 kIconRow);
  if (lock != LockFeedback::None) {
    if (!PaceDisplayCommand()) return;
    (void)DrawIcon(lock == LockFeedback::Locked ? MarlinIcon::LockBar : MarlinIcon::LostLockBar, kLockBarX, kIconRow,
                   layout.m_lockBarWidth);
  }

  if (m_instrumentState == IMSTATE_MEASURE) {
    int counter = g_markerCounter + 2;
    if (counter > layout.m_markerLimit) counter = 1;
    g_markerCounter = counter;
    if (!PaceDisplayCommand()) return;
    if (counter <= layout.m_markerLimit / 2) {
      // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
      (void)DrawIcon(MarlinIcon::MarkerClose, kMarkerStart + kMarkerStep * counter, kMarkerRow);
    } else {
      // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
      (void)DrawIcon(MarlinIcon::MarkerOpen, kMarkerStart + kMarkerStep * (layout.m_markerLimit - counter), kMarkerRow);
    }
  }
  if (laserOn) {
    if (!PaceDisplayCommand()) return;
    (void)DrawIcon(MarlinIcon::Laser, kLaserX, kLaserY);  // drawn again with the next data
  }
  if (PaceDisplayCommand()) (void)m_commands.qxUpdateDisplay(kDisplay);  // drawn again with the next data
}

void CCvMarlin::DrawCollimationDisplay(int firstMark, int secondMark) {
  if (m_collimationKind == CollimationKind::None || !PaceDisplayCommand()) return;
  const std::scoped_lock face2(m_face2Lock);
  (void)m_commands.qxClearDisplay(kDisplay);  // drawn again with the next data
  if (!PaceDisplayCommand()) return;
  if (m_collimationKind == CollimationKind::Compensator) {
    const int height = DrawDisplayText(LoadResourceString(kCompensatorLabel), 0, kFontHeight, 0);
    if (!PaceDisplayCommand()) return;
    // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
    (void)DrawDisplayText(LoadResourceString(kKeepStillLabel), 0, kFontHeight + height, 0);
    (void)m_commands.qxUpdateDisplay(kDisplay);  // drawn again with the next data
    return;
  }
  int y = kFontHeight + 1;
  const int height = DrawDisplayText(LoadResourceString(kFirstMarkLabel), 0, y, 0);
  if (!PaceDisplayCommand()) return;
  // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
  (void)m_commands.qxDrawString(kDisplay, kMarkerTextX, static_cast<std::uint8_t>(y), Format("%2d", firstMark));
  if (!PaceDisplayCommand()) return;
  y += height;
  (void)DrawDisplayText(LoadResourceString(kSecondMarkLabel), 0, y, 0);  // drawn again with the next data
  if (!PaceDisplayCommand()) return;
  // Only the face-two display: a piece that does not reach it is drawn again with the instrument's next data.
  (void)m_commands.qxDrawString(kDisplay, kMarkerTextX, static_cast<std::uint8_t>(y), Format("%2d", secondMark));
  if (!PaceDisplayCommand()) return;
  (void)DrawIcon(MarlinIcon::CollimationArrow, kArrowX, kArrowY);  // drawn again with the next data
  if (!PaceDisplayCommand()) return;
  (void)m_commands.qxUpdateDisplay(kDisplay);  // drawn again with the next data
  // Only the pause after the last command; false only without a link, when nothing more is sent.
  (void)PaceDisplayCommand();
}

void CCvMarlin::UpdateDisplay2Thread(std::stop_token stop) {
  WriteTrafficLog("UpdateDisplay2Thread starting.");
  std::chrono::milliseconds lastUpdate = Now();
  while (!stop.stop_requested()) {
    const auto woken =
        WaitForFirstEvent({&m_stopDisplayEvent, &m_newDataEvent},
                          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(kDisplayWake)));
    if (woken == 0u) break;
    if (woken != 1u) continue;
    // Only a cable is fast enough for the display to be drawn beside the data.
    if (!IsCableConnectedState(m_ConnectionState) || Now() - lastUpdate < kCableRefresh) {
      Clock::Sleep(kNotYet);
      continue;
    }
    if (m_levellingDisplay) continue;
    const RoboticDataRecord record = CurrentRecord();
    if (record.m_noData) continue;
    if (m_collimationKind != CollimationKind::None) {
      DrawCollimationDisplay(m_collimationMarks[0], m_collimationMarks[1]);
    } else {
      DrawFace2Display(record.m_newDistance, record.m_targetMode);
    }
    lastUpdate = Now();
  }
  WriteTrafficLog("UpdateDisplay2Thread exiting.");
}

void CCvMarlin::StartDisplayThread() {
  if (m_displayThread.joinable()) return;
  m_stopDisplayEvent.reset();
  m_displayThread = std::jthread([this](std::stop_token stop) { UpdateDisplay2Thread(stop); });
}

void CCvMarlin::StopDisplayThread() {
  if (!m_displayThread.joinable()) return;
  m_stopDisplayEvent.set();
  WriteTrafficLog(" Stop the Display2Thread thread!!!! %ld", 0L);
  m_displayThread.request_stop();
  m_displayThread.join();
  m_displayThread = {};
  WriteTrafficLog(" Done Waiting for Display2Thread thread.");
}

}  // namespace instruments
