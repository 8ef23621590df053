#pragma once

// Servers of the tests' own on the loopback address.
namespace rtk::test {

/// A socket that listens on the loopback address, at a port that the system chose.
struct LoopbackListener {
  int descriptor = -1;
  int port = 0;
};

[[nodiscard]] LoopbackListener ListenOnLoopback(int backlog);
/// A port on the loopback address that nothing listens on just now.
[[nodiscard]] int FreeLoopbackPort();

}  // namespace rtk::test
