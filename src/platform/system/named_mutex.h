#pragma once

#include <cstdint>
#include <memory>

#include <QString>

// Locks and sockets that the programs of one user share by name live in a folder that no other user can enter, so that
// nobody else can take a name over or listen in its place.
namespace platform {

/// This user's folder for sockets and named locks: "corvane" in the session's runtime folder, made for the user alone
/// (mode 0700). Empty when there is none to be had, as when a folder of that name belongs to somebody else or is open
/// to others.
QString UserRuntimeFolder();

/// A mutex that the processes of one user share by its name, as a program creates one for another to hold while it
/// works for it, and waits until it is released: a lock on a file of the user's runtime folder. An owner that ends
/// without releasing it leaves it abandoned, which the next owner is told. One object is not for several threads.
class NamedMutex {
 public:
  /// The answers of a wait, in the numbers that clients of the automation interface expect.
  enum class WaitResult : std::uint32_t { Obtained = 0, Abandoned = 0x80, Timeout = 0x102, Failed = 0xFFFFFFFF };

  /// The mutex of that name, made unowned when it does not exist yet; null when it cannot be made.
  [[nodiscard]] static std::unique_ptr<NamedMutex> Create(const QString& name);
  /// The existing mutex of that name; null, with the system's error number in `error`, when there is none.
  [[nodiscard]] static std::unique_ptr<NamedMutex> Open(const QString& name, int& error);

  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  /// Releases the mutex when this object owns it.
  ~NamedMutex();

  /// Takes the mutex if nobody holds it; Timeout when somebody does.
  [[nodiscard]] WaitResult TryLock();
  /// Takes the mutex, waiting as long as it takes.
  [[nodiscard]] WaitResult Wait();
  void Release();
  [[nodiscard]] bool IsOwned() const { return m_owned; }

 private:
  explicit NamedMutex(int descriptor) : m_descriptor(descriptor) {}
  WaitResult TakeOver();

  int m_descriptor = -1;
  bool m_owned = false;
};

}  // namespace platform
