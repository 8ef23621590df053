#include "corvane/frame/feedback_sounds.h"

#include <array>

#include <QApplication>

#include "corvane/settings/settings.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

/// By FeedbackSound.
constexpr std::array kDurations{799ms, 699ms, 899ms, 999ms, 299ms, 599ms};

bool IsSwitchedOn(FeedbackSound sound) {
  const GeneralSettings& settings = GetSettings().m_general;
  if (sound == FeedbackSound::KeyClick) return settings.doBeeps;
  return sound != FeedbackSound::PointStored || settings.beepWhenStoringPoints;
}

}  // namespace

FeedbackSounds::FeedbackSounds() : FeedbackSounds([](FeedbackSound) { QApplication::beep(); }) {}

void FeedbackSounds::Play(FeedbackSound sound) {
  const auto kind = static_cast<std::size_t>(sound);
  if (kind >= kDurations.size() || !IsSwitchedOn(sound)) return;

  const Clock::time_point now = Clock::now();
  if (sound == FeedbackSound::KeyClick) {
    if (now >= std::max(m_soundEnd, m_clickEnd)) m_speaker(sound);
    m_clickEnd = now + kDurations[kind];
    return;
  }
  if (now < m_soundEnd) Clock::Sleep(m_soundEnd - now);
  m_soundEnd = Clock::now() + kDurations[kind];
  m_speaker(sound);
}

}  // namespace corvane
