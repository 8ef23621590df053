#include <cmath>
#include <limits>

#include "framework/comm/com_provider.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/aspect/label_protocol.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/port_io.h"
#include "instruments/worker.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

// The status, battery and lock of a Rangemark.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kEot = 0x04;
constexpr char kCr = '\r';
constexpr int kAlternativeStatus = 0x8;
constexpr auto kLongLock = 2s;
constexpr double kPi = 3.14159265358979323846;

constexpr TextId kNoStatus{1130};
constexpr TextId kLockedAlternative{1293};
constexpr TextId kLocked{1294};
constexpr TextId kNotLockedAlternative{1133};
constexpr TextId kNotLocked{1134};
constexpr TextId kBattery{1169};
constexpr int kFullBattery = 100;

bool IsLockedWord(int word) {
  return word == 4 || word == 5 || word == 12 || word == 13;
}

}  // namespace

std::optional<int> CRangemark::NumberAfter(const QString& reply, const QString& label) {
  // The label's value is wholly a whole number: the leading 12 of "32=12x" is no status word, and would read as locked.
  const std::optional<double> number = LabelValue(reply, label);
  if (!number || *number != std::floor(*number) || *number < 0 || *number > std::numeric_limits<int>::max()) return {};
  return static_cast<int>(*number);
}

void CRangemark::RefreshStatus() {
  QString text = m_messageText.Get();
  if (!text.isEmpty()) {
    m_messageText.Set({});
  } else {
    // A running command asks for the status itself; the screen does not wait for it, nor take the lock from a
    // command of its own thread that a message box keeps waiting.
    if (IsLockHeld() || Worker().IsAsyncBusy() || Worker().IsShootingContinuously()) return;
    // Nothing can be read through a port that has closed, its cable pulled: the lock last read is no longer known,
    // as after a status query that went unanswered, nor shown.
    const auto port = Port();
    if (!port || !port->IsPortOpen()) {
      m_statusWord = -1;
      m_status.Update([](CStatusData& status) {
        status.m_lockState = LockState::Undetermined;
        status.SetStatusData_Status({});
      });
      return;
    }
    const CInstrumentLock lock(*this);
    if (!QueryStatusText(text)) return;
  }
  m_status.Update([&](CStatusData& status) { status.SetStatusData_Status(text); });
}

bool CRangemark::CheckOpenCom() {
  // The status word that came with the last measured values before the pull tells of the instrument as it was then:
  // the prism may have moved meanwhile, and the next status read asks the instrument. Nor is a prism held then still
  // held, or lost since while the instrument goes on predicting it: the instrument may have been turned off meanwhile.
  // Both are forgotten also where the port does not open now, the cable still out: no closed port is left to tell it.
  if (PortClosedUnder(*this)) {
    ForgetWhatTheInstrumentTold();
    m_newLink = true;
    // Nor need the instrument measure in the mode sent before, switched off and on meanwhile: the settings go again.
    // The label model is sent no settings, and its mode is the program's, which the pull leaves as it was chosen.
    if (IsParameterModel()) m_settingsDirty = true;
    if (Model() == kDirectReflexModel) m_drSettingsDue = true;
  }
  return CInstrument::CheckOpenCom();
}

void CRangemark::ForgetWhatTheInstrumentTold() {
  m_cachedStatusWord = -1;
  m_statusWord = -1;
  m_locked = false;
  // Nor does it track as the program set it before, switched off and on meanwhile: it tracks once it is told to
  // again, and a prism lost before is no prism lost while it tracks, to be searched for at the next shot.
  m_autoSearch = false;
  m_lockTimeSet = false;
  // Nor is the battery read before the one in it now: another may have been put in. The next shot asks for it.
  m_lastBatteryQuery = TimePoint{};
  m_status.Update([](CStatusData& status) {
    status.SetStatusData_BatteryStatus({});
    status.m_batteryLevel = CStatusData::kNoLevel;
  });
}

bool CRangemark::ReadStatusWord(int& word) {
  // The word is none while it is read: one that does not come, or comes damaged, leaves no lock that the instrument
  // did not confirm for the lock wait and the recheck to go on.
  m_statusWord = -1;
  m_status.Update([](CStatusData& status) { status.m_lockState = LockState::Undetermined; });
  QString query = QString("RG,32") + QChar(kEot);
  if (rang600_cmd(query, kCr, 3000ms) == -1) return false;
  const std::optional<int> value = NumberAfter(query, "32=");
  if (!value) return false;
  word = *value;
  return true;
}

bool CRangemark::QueryStatusText(QString& text) {
  text = m_messageText.Get();
  if (!text.isEmpty()) {
    m_messageText.Set({});
  } else if (!IsParameterModel()) {
    text = LoadResourceString(kNoStatus);
  } else {
    int word = m_cachedStatusWord.exchange(-1);
    if (word < 0 && !ReadStatusWord(word)) return false;
    NoteStatus(word);
    text = m_status.Get().GetStatusData_Status();
    return true;
  }
  m_status.Update([&](CStatusData& status) { status.SetStatusData_Status(text); });
  return true;
}

void CRangemark::PassStatusToMessage() {
  // Put back, a message that was just shown would stand in for every later reading, and the status would never be
  // read again.
  const bool messageWaiting = !m_messageText.Get().isEmpty();
  if (QString text; QueryStatusText(text) && !messageWaiting) SetMessageText(text);
}

void CRangemark::NoteStatus(int word) {
  m_statusWord = word;
  const auto now = Clock::now();
  m_lastStatusQuery = now;
  const bool alternative = (word & kAlternativeStatus) != 0;
  QString text;
  LockState state = LockState::NotLocked;
  if (IsLockedWord(word)) {
    text = LoadResourceString(alternative ? kLockedAlternative : kLocked);
    if (alternative) PlayFeedbackSound(FeedbackSound::Warning);
    if (!m_locked) PlayFeedbackSound(FeedbackSound::Success);
    m_locked = true;
    m_lockTime = now;
    m_lockTimeSet = true;
    state = LockState::Locked;
  } else {
    m_unlockTime = now;
    text = LoadResourceString(alternative ? kNotLockedAlternative : kNotLocked);
    if (alternative) PlayFeedbackSound(FeedbackSound::Warning);
    // Counted in whole seconds, so that a lock of two and a half seconds has lasted two.
    if (m_locked && std::chrono::duration_cast<std::chrono::seconds>(m_unlockTime - m_lockTime) > kLongLock) {
      // A lock that held for a while and is lost: the instrument goes on predicting where the prism is.
      double zenith = 0;
      if (ReadAngles(&zenith, nullptr) && zenith < kPi) PlayFeedbackSound(FeedbackSound::Warning);
      state = LockState::Predicting;
    }
    m_locked = false;
  }
  m_status.Update([&](CStatusData& status) {
    status.SetStatusData_Status(text);
    status.m_lockState = state;
  });
}

QString CRangemark::GetBatteryStatus() {
  // One reading each time it falls due, answered or not: one that does not come would otherwise hold up every shot by
  // its three seconds.
  m_lastBatteryQuery = Clock::now();
  if (IsParameterModel()) {
    QString query = QString("RG,13") + QChar(kEot);
    if (rang600_cmd(query, kCr, 3000ms) > 0) {
      // A charge beyond 100 % is a reply damaged or no instrument's: the battery is asked again when it falls due.
      if (const std::optional<int> level = NumberAfter(query, "13="); level && *level <= kFullBattery) {
        const QString text = FormatResourceStringValue(kBattery, *level);
        m_status.Update([&](CStatusData& status) {
          status.SetStatusData_BatteryStatus(text);
          status.m_batteryLevel = *level;
        });
      }
    }
    return m_status.Get().GetStatusData_BatteryStatus();
  }
  return {};
}

}  // namespace instruments
