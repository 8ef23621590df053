#pragma once

#include <vector>

#include "framework/system/main_window.h"
#include "platform/system/messages.h"

namespace test {

/// While it lives it stands in for the main window, to hear the feedback sounds that a screen plays; it answers
/// nothing else.
class SoundRecorder : public platform::MessageTarget {
 public:
  SoundRecorder() : m_earlier(framework::GetMainWindow()) {
    OpenHandle();
    std::ignore = framework::SetMainWindow(GetHandle());
  }
  ~SoundRecorder() override { std::ignore = framework::SetMainWindow(m_earlier); }

  [[nodiscard]] int Count(framework::FeedbackSound sound) const {
    return static_cast<int>(std::ranges::count(sounds, sound));
  }

  std::vector<framework::FeedbackSound> sounds;

 protected:
  platform::Param WindowProc(const platform::Message& message) override {
    if (message.id == framework::kMsgFeedbackSound) sounds.push_back(message.wParam.As<framework::FeedbackSound>());
    return {};
  }

 private:
  platform::WindowHandle m_earlier;
};

}  // namespace test
