#pragma once

#include <utility>
#include <vector>

#include "instruments/messages.h"

namespace test {

/// Hears, while it lives, the instrument events that the program would: each as its code and value.
struct InstrumentEventListener : platform::MessageTarget {
  InstrumentEventListener() : claim((OpenHandle(), GetHandle())) {}
  platform::Param WindowProc(const platform::Message& message) override {
    if (message.id == instruments::InstrumentAutoMessage())
      events.emplace_back(message.wParam.As<int>(), message.lParam.As<int>());
    return {};
  }

  instruments::InstrumentEventClaim claim;
  std::vector<std::pair<int, int>> events;
};

}  // namespace test
