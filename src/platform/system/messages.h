#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include <QString>

namespace platform {

/// The number of a message. Name it where it is defined: `constexpr MessageId kValueChanged{0xA72C};`.
enum class MessageId : std::uint32_t {};

/// A pointer-wide value: a message's parameter or answer, or the data of a list entry. It is made
/// from a whole number, a bool, an enumerator or a pointer, and read back with `As` as what was put in.
class Param {
 public:
  constexpr Param() = default;
  constexpr Param(std::nullptr_t) {}

  template <typename T>
    requires std::integral<T> || std::is_enum_v<T>
  constexpr Param(T value) : m_bits(static_cast<std::intptr_t>(value)) {}

  template <typename T>
  Param(T* pointer) : m_bits(std::bit_cast<std::intptr_t>(pointer)) {}

  template <typename T>
  [[nodiscard]] constexpr T As() const {
    if constexpr (std::is_pointer_v<T>) {
      return std::bit_cast<T>(m_bits);
    } else {
      return static_cast<T>(m_bits);
    }
  }

  constexpr explicit operator bool() const { return m_bits != 0; }
  friend constexpr bool operator==(Param, Param) = default;

 private:
  std::intptr_t m_bits = 0;
};

struct Message {
  MessageId id{};
  Param wParam;
  Param lParam;
};

/// Names a message target for as long as that exists, and nothing afterwards: handles are never used
/// twice. This is what a worker thread or a library keeps in place of a pointer to a window.
enum class WindowHandle : std::uint64_t { None = 0 };

/// Something on the user-interface thread that takes messages. Windows are the usual kind; a test or a
/// service without a widget derives from this directly and calls `OpenHandle`.
class MessageTarget {
 public:
  MessageTarget() = default;
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;
  virtual ~MessageTarget();

  /// The target that a handle names, or null. Use the result on the user-interface thread only.
  [[nodiscard]] static MessageTarget* FromHandle(WindowHandle handle);

  [[nodiscard]] WindowHandle GetHandle() const { return m_handle; }

  /// Whether the window exists, which is a shorter span than the life of the object.
  [[nodiscard]] bool IsWindow() const { return m_handle != WindowHandle::None; }

  /// Handles the message now and returns the answer; zero when the window does not exist.
  Param SendMessage(MessageId id, Param wParam = {}, Param lParam = {});

  /// Queues the message. It is dropped if the window is gone by the time its turn comes.
  bool PostMessage(MessageId id, Param wParam = {}, Param lParam = {});

 protected:
  void OpenHandle();
  void CloseHandle();
  virtual Param WindowProc(const Message& message) = 0;

 private:
  WindowHandle m_handle = WindowHandle::None;
};

/// Whether the handle still names a window. Any thread.
[[nodiscard]] bool IsWindow(WindowHandle handle);

/// Queues a message from any thread; false when the window is gone. What a pointer parameter points to
/// must outlive the delivery.
bool PostMessage(WindowHandle handle, MessageId id, Param wParam = {}, Param lParam = {});

/// Sends a message from any thread and waits for the answer; zero when the window is gone.
Param SendMessage(WindowHandle handle, MessageId id, Param wParam = {}, Param lParam = {});

/// The number that belongs to a name, the same for every caller in the process. Any thread.
[[nodiscard]] MessageId RegisterWindowMessage(const QString& name);

}  // namespace platform
