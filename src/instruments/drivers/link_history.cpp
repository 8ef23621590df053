#include "instruments/drivers/link_history.h"

#include <algorithm>
#include <iterator>

#include "framework/comm/com_provider.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "instruments/instrument.h"
#include "instruments/logs.h"

namespace instruments {
namespace {

constexpr TextId kLinkGood{1030};
constexpr TextId kLinkPoor{1375};
constexpr TextId kLinkBad{1377};
constexpr TextId kNoData{1360};

using namespace std::chrono_literals;
constexpr auto kSilenceAllowed = 8001ms;
constexpr auto kAnswerPause = 500ms;
constexpr int kAnswersInARow = 3;

}  // namespace

void LinkHistory::Record(bool answered) {
  m_entries[m_next] = answered ? 1 : 0;
  m_next = (m_next + 1) % m_entries.size();
}

QString LinkHistory::StatusText() const {
  if (std::ranges::count(m_entries, kUnknown) > 0) return {};
  constexpr std::ptrdiff_t kFewFailures = 3;
  const std::ptrdiff_t failures = std::ranges::count(m_entries, 0);
  const std::ptrdiff_t successes = std::ssize(m_entries) - failures;
  if (failures <= kFewFailures) return LoadResourceString(kLinkGood);
  return LoadResourceString(successes > kFewFailures ? kLinkPoor : kLinkBad);
}

int LinkHistory::Known() const {
  return static_cast<int>(std::ssize(m_entries) - std::ranges::count(m_entries, kUnknown));
}

int LinkHistory::Answered() const {
  return static_cast<int>(std::ranges::count(m_entries, 1));
}

void SilenceWatch::NoteData(CInstrument& instrument) {
  if (instrument.GetLastErrorCode() == InstError::LinkLost) instrument.SetLastError(InstError::None);
  m_silent = false;
}

void SilenceWatch::NoteSilence(CInstrument& instrument, const QString& logLine) {
  if (!m_silent) {
    m_silent = true;
    m_start = Clock::now();
  }
  if (Clock::now() - m_start < kSilenceAllowed || instrument.GetLastErrorCode() == InstError::LinkLost) return;
  instrument.SetInstErrorText(LoadResourceString(kNoData));
  instrument.SetLastError(InstError::LinkLost);
  LogCommTraffic(instrument.IsCommLogging(), logLine, LogKind::Note);
}

bool AwaitThreeAnswers(const CInstrument& instrument, const std::function<bool()>& ask,
                       const std::function<void(bool)>& record, std::chrono::milliseconds pauseAfterSilence) {
  int answers = 0;
  // A port that has closed under the wait, its cable pulled, stays closed until the next request opens it again:
  // nothing can answer before then.
  const auto portClosed = [&instrument] {
    const auto port = instrument.Port();
    return port && !port->IsPortOpen();
  };
  while (!instrument.IsCancelled() && !portClosed()) {
    const bool answered = ask();
    record(answered);
    if (!answered) {
      answers = 0;
      Clock::Sleep(pauseAfterSilence);
      continue;
    }
    Clock::Sleep(kAnswerPause);
    if (++answers == kAnswersInARow && !instrument.IsCancelled()) {
      PlayFeedbackSound(FeedbackSound::Success);
      return true;
    }
  }
  return false;
}

}  // namespace instruments
