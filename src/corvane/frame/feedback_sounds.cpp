#include "corvane/frame/feedback_sounds.h"

#include <array>

#include <QApplication>

#include "corvane/settings/settings.h"
#include "platform/devices/speaker.h"
#include "platform/resources.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

/// By FeedbackSound.
constexpr std::array kDurations{799ms, 699ms, 899ms, 999ms, 299ms, 599ms};

/// By FeedbackSound: the sound of each kind in the program's resource module.
constexpr std::array kSoundNumbers{202, 200, 201, 204, 203, 2169};

bool IsSwitchedOn(FeedbackSound sound) {
  const GeneralSettings& settings = GetSettings().m_general;
  if (sound == FeedbackSound::KeyClick) return settings.doBeeps;
  return sound != FeedbackSound::PointStored || settings.beepWhenStoringPoints;
}

}  // namespace

QString FeedbackSoundFile(FeedbackSound sound) {
  const auto kind = static_cast<std::size_t>(sound);
  if (kind >= kSoundNumbers.size()) return {};
  return platform::ResourceFilePath(platform::ResourceModule::Program,
                                    QStringLiteral("sounds/%1.wav").arg(kSoundNumbers[kind]));
}

// Where the sound cannot be heard, the system's beep stands in for each kind alike: there is only the one.
FeedbackSounds::FeedbackSounds()
    : FeedbackSounds([](FeedbackSound sound) {
        if (!platform::PlayWaveFile(FeedbackSoundFile(sound))) QApplication::beep();
      }) {}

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
