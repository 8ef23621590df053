#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/system/messages.h"

namespace platform {

class Window;

/// What a window runs for a command or a message: a lambda, or a pointer to a member of the window's
/// class. It takes either `Args` or nothing, and returns either an answer or nothing.
template <typename... Args>
class Handler {
 public:
  template <typename Function>
    requires std::invocable<Function&> || std::invocable<Function&, Args...>
  Handler(Function function) : m_run([function](Window&, Args... args) mutable { return Call(function, args...); }) {}

  template <typename Method, typename Owner>
  Handler(Method Owner::*method)
      : m_run([method](Window& window, Args... args) {
          auto bound = std::bind_front(method, static_cast<Owner*>(&window));
          return Call(bound, args...);
        }) {}

  Param operator()(Window& window, Args... args) const { return m_run(window, args...); }

 private:
  template <typename Function, typename... Given>
  static Param Call(Function& function, Given&... args) {
    if constexpr (!std::invocable<Function&, Given&...>) {
      static_assert(sizeof...(Given) > 0, "the handler takes the wrong arguments");
      return Call(function);
    } else if constexpr (std::is_constructible_v<Param, std::invoke_result_t<Function&, Given&...>>) {
      return function(args...);
    } else {
      function(args...);
      return {};
    }
  }

  std::function<Param(Window&, Args...)> m_run;
};

}  // namespace platform
