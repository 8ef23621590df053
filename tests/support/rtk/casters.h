#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QProcess>

#include "rtk/records/correction_data_block.h"

// Casters for the tests, on the loopback address, and what a receiver's board gets from a caster link.
namespace rtk::test {

/// str2str serving one mount point with a login, "user" and "password", and the corrections fed to it on its
/// standard input. It speaks version 1 of the protocol.
class Str2StrCaster {
 public:
  static constexpr auto kMountPoint = "MOUNT";
  static constexpr auto kUser = "user";
  static constexpr auto kPassword = "password";
  /// The fields of the mount point's record in the source table, after its name.
  static constexpr auto kRecord =
      "Munich;RTCM 3.2;1004(1),1005(10);2;GPS+GLO;SNIP;DEU;48.13;11.53;0;0;str2str;none;B;N;5000;";

  /// Starts the caster and waits until it listens.
  Str2StrCaster();
  ~Str2StrCaster() { Stop(); }
  Str2StrCaster(const Str2StrCaster&) = delete;
  Str2StrCaster& operator=(const Str2StrCaster&) = delete;

  [[nodiscard]] int Port() const { return m_port; }
  /// Hands bytes to the caster, which streams them to its clients.
  void Feed(const QByteArray& bytes);
  /// Ends the caster, as a caster that goes away does: its clients' connections close.
  void Stop();

 private:
  int m_port;
  QProcess m_process;
};

/// A caster of the tests' own that asks for Digest authentication (RFC 7616) and lets in only "user" with "password",
/// for its source table of one mount point and that mount point's stream. It
/// challenges with SHA-256 and with MD5, or with MD5 alone, checks each answer with its own hashes, and serves any
/// number of connections, one at a time.
class DigestCaster {
 public:
  static constexpr auto kMountPoint = "DIGEST";
  static constexpr auto kUser = "user";
  static constexpr auto kPassword = "password";
  static constexpr auto kRealm = "corrections@caster.test";

  /// `stream` follows the answer to a mount point's request; the table gives the mount point's format as `format`.
  explicit DigestCaster(QByteArray stream, bool md5Only = false, QByteArray format = "RTCM 3.2");
  ~DigestCaster();
  DigestCaster(const DigestCaster&) = delete;
  DigestCaster& operator=(const DigestCaster&) = delete;

  [[nodiscard]] int Port() const { return m_port; }
  /// Every request heard so far, whole.
  [[nodiscard]] std::vector<QByteArray> Requests() const;
  /// The algorithms of the answers that it let in.
  [[nodiscard]] std::vector<QByteArray> Admitted() const;

 private:
  void Serve();
  void Answer(int client, const QByteArray& request);

  QByteArray m_stream;
  bool m_md5Only;
  QByteArray m_format;
  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stop = false;
  mutable std::mutex m_lock;
  std::vector<QByteArray> m_requests;
  std::vector<QByteArray> m_admitted;
  std::thread m_thread;
};

/// The corrections that a receiver's board was handed, from any thread.
class CollectedCorrections {
 public:
  void Append(const CCorrectionDataBlock& block);
  [[nodiscard]] QByteArray Bytes() const;
  [[nodiscard]] std::vector<CorrectionFormat> Formats() const;

 private:
  mutable std::mutex m_lock;
  QByteArray m_bytes;
  std::vector<CorrectionFormat> m_formats;
};

/// RTCM 3 frames of several lengths, one of them longer than a correction block.
[[nodiscard]] QByteArray SampleRtcm3Stream();

/// Waits, in real time, until the condition holds or ten seconds have passed.
[[nodiscard]] bool WaitForLoopback(const std::function<bool()>& condition);

}  // namespace rtk::test
