#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/drivers/robotic/ui/tracker_collimation_dialogs.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kMarlinMeasureWait = 60'000ms;
constexpr auto kQSeriesMeasureWait = 30'000ms;
/// The instrument settles on the target before the first pointing is measured.
constexpr auto kBeforeFirstPointing = 3000ms;

constexpr TextId kTrackerStored{1437};
constexpr TextId kTrackerNotStored{1446};
constexpr TextId kMeasuringPointing{1438};
constexpr TextId kPointInFaceTwo{1663};
constexpr TextId kFaceNotChanged{1251};

/// Shows the pointing prompt of the driver; true when the surveyor measured.
bool Aimed(CRoboticInstrument& instrument, const QString& prompt) {
  if (auto* marlin = dynamic_cast<CCvMarlin*>(&instrument)) {
    return CCvMarlinTrackerCollimationMeasureDlg(*marlin, prompt).DoModal() == DialogResult::Ok;
  }
  return CMorwickQxTrackerCollimationMeasureDlg(prompt).DoModal() == DialogResult::Ok;
}

/// The Q-Series reports the tracker's offsets X and Y as the first two values of its collimation events, which it
/// keeps as the telescope's errors; the Marlin's event handling keeps them apart.
void TakeQSeriesStartOffsets(CRoboticInstrument::CollimationValues& values) {
  values.m_BeginTrackerMPixelX = values.m_BeginCollErrorH;
  values.m_BeginTrackerMPixelY = values.m_BeginCollErrorV;
}

void TakeQSeriesResultOffsets(CRoboticInstrument::CollimationValues& values) {
  values.m_EndTrackerMPixelX = values.m_FinalCollErrorH;
  values.m_EndTrackerMPixelY = values.m_FinalCollErrorV;
}

bool StoreWanted(bool marlin, const std::array<double, 4>& offsets) {
  if (marlin) return CCvMarlinTrackerCollimationDlg(offsets).DoModal() == DialogResult::Ok;
  return CMorwickQxTrackerCollimationDlg(offsets).DoModal() == DialogResult::Ok;
}

}  // namespace

bool CRoboticInstrument::MeasureTrackerPointing(bool faceTwo) {
  if (faceTwo && IsMarlinDriver()) {
    PlayFeedbackSound(FeedbackSound::SecondError);
    if (!Aimed(*this, LoadResourceString(kPointInFaceTwo))) return false;
  }
  for (;;) {
    bool measured = false;
    {
      const CWaitDialog wait(kMeasuringPointing);
      measured = Exchanging(
          [this] { return qxMeasureCollimation(IsMarlinDriver() ? kMarlinMeasureWait : kQSeriesMeasureWait); });
    }
    if (measured) {
      PlayFeedbackSound(FeedbackSound::SecondError);
      return true;
    }
    PlayFeedbackSound(FeedbackSound::Error);
    if (!Aimed(*this, TrackerPointingFailedText())) return false;
  }
}

bool CRoboticInstrument::RunTrackerCollimation() {
  if (!IsConnected()) return false;
  if (!Aimed(*this, TargetAdviceText())) return false;
  // This clears what an earlier collimation left, and refuses with its message when the instrument does not start.
  if (!StartTrackerCollimation()) return false;
  const bool marlin = IsMarlinDriver();
  const auto end = [this](bool result) {
    m_collimationKind = CollimationKind::None;
    return result;
  };
  {
    const CWaitCursor wait;
    Clock::Sleep(kBeforeFirstPointing);
  }
  if (!MeasureTrackerPointing(false)) return end(false);
  if (marlin) {
    m_collimationMarks[0] = 1;
  } else {
    m_collimation.Update(TakeQSeriesStartOffsets);
  }
  if (!AcceptTrackerTarget(m_collimation.Get().m_measureCorrectionDistance)) return end(false);

  PlayFeedbackSound(FeedbackSound::SecondError);
  if (!Exchanging([this] { return ChangeFaceForCorrection(false); })) {
    // Face two is measured only where the instrument turned to it: a second pointing in face one gives no offsets.
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kFaceNotChanged, MessageStyle::Error);
    return end(false);
  }
  if (!MeasureTrackerPointing(true)) return end(false);
  if (marlin) m_collimationMarks[1] = 1;
  if (!AwaitTrackerVerdict()) return end(false);
  if (!marlin) m_collimation.Update(TakeQSeriesResultOffsets);

  const CollimationValues values = m_collimation.Get();
  if (StoreWanted(marlin, {values.m_BeginTrackerMPixelX, values.m_BeginTrackerMPixelY, values.m_EndTrackerMPixelX,
                           values.m_EndTrackerMPixelY})) {
    if (Exchanging([this] { return StoreCollimation(); })) {
      MessageBoxById(kTrackerStored);
    } else {
      MessageBoxByIdType(kTrackerNotStored, MessageStyle::Error);
    }
  }
  return end(true);
}

}  // namespace instruments
