/*
 * Plays a Bluetooth device over a socket pair, with the object itself installed as the platform's
 * stack and pairing for as long as it lives. Pairing has to succeed before a connection does;
 * connecting then starts a thread that reads the program's bytes and sends back what the responder
 * makes of them. One mutex guards the peer descriptor, the responder and the pairing state, which
 * the program, the test and that thread share.
 */
#include "support/instruments/scripted_bluetooth.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace test {

ScriptedBluetooth::ScriptedBluetooth(platform::BluetoothAddress address, QString pin)
    : m_address(address), m_pin(std::move(pin)) {
  platform::ReplaceBluetooth(this);
  platform::ReplaceBluetoothSearch(this);
}

ScriptedBluetooth::~ScriptedBluetooth() {
  HangUp();
  platform::ReplaceBluetoothSearch(nullptr);
  platform::ReplaceBluetooth(nullptr);
}

void ScriptedBluetooth::SetResponder(FakeDevice::Responder responder) {
  const std::scoped_lock lock(m_lock);
  m_responder = std::move(responder);
}

void ScriptedBluetooth::Send(const QByteArray& bytes) {
  const std::scoped_lock lock(m_lock);
  if (m_peer >= 0) std::ignore = ::send(m_peer, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
}

void ScriptedBluetooth::StopTakingInput() {
  const std::scoped_lock lock(m_lock);
  if (m_peer >= 0) ::shutdown(m_peer, SHUT_RD);
}

QStringList ScriptedBluetooth::PinsOffered() const {
  const std::scoped_lock lock(m_lock);
  return m_pinsOffered;
}

bool ScriptedBluetooth::Pair(platform::BluetoothAddress address, const QString& pin) {
  const std::scoped_lock lock(m_lock);
  if (address != m_address) return false;
  m_pinsOffered << pin;
  // Once paired it stays paired: a wrong PIN offered later still returns true.
  m_paired = m_paired || pin == m_pin;
  return m_paired;
}

std::optional<int> ScriptedBluetooth::ConnectSerialService(platform::BluetoothAddress address) {
  HangUp();
  std::array<int, 2> ends{};
  {
    const std::scoped_lock lock(m_lock);
    if (address != m_address || !m_paired || ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) != 0) return {};
    m_peer = ends[1];
  }
  m_answering = std::thread([this, peer = ends[1]] { Answer(peer); });
  // This end passes to the caller; HangUp closes only the other one.
  return ends[0];
}

void ScriptedBluetooth::Answer(int peer) {
  QByteArray input;
  std::array<char, 512> chunk{};
  for (ssize_t got; (got = ::read(peer, chunk.data(), chunk.size())) > 0;) {
    input.append(chunk.data(), got);
    FakeDevice::Responder responder;
    {
      const std::scoped_lock lock(m_lock);
      responder = m_responder;
    }
    if (!responder) continue;
    // One read may bring several commands, so the responder is called again until it removes
    // nothing or the input is empty. An unfinished command stays for the next read.
    for (qsizetype before = -1; before != input.size() && !input.isEmpty();) {
      before = input.size();
      const QByteArray reply = responder(input);
      if (!reply.isEmpty()) Send(reply);
    }
  }
}

void ScriptedBluetooth::HangUp() {
  int peer = -1;
  {
    const std::scoped_lock lock(m_lock);
    // Taking the descriptor under the lock lets just one caller tear the connection down. The join
    // must come after the lock is released, because the answering thread takes it too.
    peer = std::exchange(m_peer, -1);
  }
  if (peer < 0) return;
  ::shutdown(peer, SHUT_RDWR);
  if (m_answering.joinable()) m_answering.join();
  ::close(peer);
}

}  // namespace test
