#pragma once

#include <cstdint>
#include <memory>

#include <QByteArrayView>
#include <QString>

// The outside packet-link server through which the Q-Series driver reaches its instruments: it runs the link layers,
// finds the instruments' nodes and carries function-interface messages between the program's interface and theirs.
// It is another program's component, created by program identifier; it calls back on threads of its own.
namespace instruments {

class CInstrument;

/// A result of the server: negative is a failure, whose low 16 bits the trace gives.
using SNPResult = std::int32_t;

[[nodiscard]] constexpr bool SNPFailed(SNPResult result) {
  return result < 0;
}
[[nodiscard]] constexpr int SNPErrorWord(SNPResult result) {
  return static_cast<int>(static_cast<std::uint32_t>(result) & 0xFFFF);
}

/// What a call answers when there is no server to take it.
inline constexpr SNPResult kSNPNoServer = static_cast<SNPResult>(0x80004003U);
/// The radio link layer was enabled already, which the driver counts as enabled.
inline constexpr int kLinkLayerAlreadyEnabled = 0x0302;

/// The link layers, as the server numbers them in calls and in node descriptions.
enum SNPLinkLayer : int { LL_USB = 2, LL_BLUETOOTH = 3, LL_RADIO = 4, LL_SERIAL = 5 };

/// The function interfaces at either end: the program's own and the instrument's, and their camera twins.
inline constexpr std::uint8_t kProgramFI = 2;
inline constexpr std::uint8_t kProgramCameraFI = 201;

/// The server's numbered notices, with a text that names the node or the interface concerned.
class ISNPCallback {
 public:
  virtual ~ISNPCallback() = default;
  virtual void OnNotification(int code, const QString& text) = 0;
  virtual void OnInternalError(int code, const QString& text) = 0;
};

/// The messages that reach the program's interface, with the number of the interface that sent them.
class IFICallback {
 public:
  virtual ~IFICallback() = default;
  virtual void OnData(QByteArrayView bytes, std::uint8_t sourceFI) = 0;
};

/// The server's operations. Each answers a result; the server keeps the callbacks it is given until it is released.
class ISNPSlave {
 public:
  virtual ~ISNPSlave() = default;

  virtual SNPResult RegisterApplication(std::shared_ptr<ISNPCallback> callback, std::uint32_t serial) = 0;
  virtual SNPResult EnumerateFIs() = 0;
  virtual SNPResult EnableLinkLayer(int linkLayer) = 0;
  virtual SNPResult DisableLinkLayer(int linkLayer) = 0;
  virtual SNPResult RegisterFI(std::shared_ptr<IFICallback> callback, int localFI, std::uint32_t serial) = 0;
  virtual SNPResult UnregisterFI(int localFI, std::uint32_t serial) = 0;
  virtual SNPResult SetActiveNetwork(int linkLayer, const QString& node) = 0;
  virtual SNPResult OpenNode(int linkLayer, const QString& node) = 0;
  virtual SNPResult CloseNode(int linkLayer, const QString& node) = 0;
  virtual SNPResult InitializeFI(int localFI, std::uint32_t serial) = 0;
  virtual SNPResult SendData(int destinationFI, int sourceFI, QByteArrayView message, int flag, int priority) = 0;
  virtual SNPResult SetLinkLayerParameter(int linkLayer, QByteArrayView parameter) = 0;
  /// The driver for which a server in this process opens Bluetooth links; an outside server needs none.
  virtual void SetOwningInstrument(CInstrument* /*instrument*/) {}
};

/// The program identifier under which the server is installed.
inline constexpr auto kSNPServerProgramId = "Morwick.SNP.Slave";

/// An instrument's node as a notice names it; the link layer is -1 when the notice gives none.
struct NodeDescriptor {
  QString m_name;
  int m_linkLayer = -1;

  bool operator==(const NodeDescriptor&) const = default;
};

/// The name between the first "<N>" and "</N>", and the number after the first "<LL>" up to "</LL>".
[[nodiscard]] NodeDescriptor ParseNodeDescriptor(const QString& text);

}  // namespace instruments
