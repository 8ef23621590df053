#pragma once

#include <functional>

#include "corvane/namespace.h"
#include "framework/system/main_window.h"
#include "platform/system/clock.h"

namespace corvane {

/// Plays the program's sounds so that none cuts another short: a sound waits for those before it, and a key click that
/// would overlap is left out.
class FeedbackSounds {
 public:
  using Speaker = std::function<void(FeedbackSound)>;

  /// By default each kind plays its own sound, or the system's beep where it cannot be heard.
  FeedbackSounds();
  explicit FeedbackSounds(Speaker speaker) : m_speaker(std::move(speaker)) {}

  void Play(FeedbackSound sound);

 private:
  Speaker m_speaker;
  Clock::time_point m_soundEnd;
  Clock::time_point m_clickEnd;
};

/// The program's sound of that kind, a wave file in its resource module.
[[nodiscard]] QString FeedbackSoundFile(FeedbackSound sound);

}  // namespace corvane
