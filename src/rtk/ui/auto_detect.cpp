/*
 * Searches for a working line by trying baud rates from the receiver's highest down to its lowest,
 * with one or three parities at each, until a mode query succeeds. Each candidate is set on the
 * receiver object itself, so success leaves the working pair in place, while failure or cancelling
 * puts the old pair back.
 */
#include <array>
#include <memory>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "platform/system/ui_thread.h"
#include "platform/text/format.h"
#include "rtk/receiver/rtk_receiver.h"

// Finding the line of a receiver that does not answer, with a progress box that the surveyor may close.
namespace rtk {
namespace {

constexpr TextId kDetectingTitle{1176};
constexpr TextId kTryingLine{1055};
constexpr TextId kFoundOnReceiverPort{1143};
constexpr TextId kNotFound{1029};
constexpr TextId kNotFoundAdvice{1115};
constexpr std::array kParityNames{TextId{1226}, TextId{1227}, TextId{1228}};

constexpr std::array kBaudRates{300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 153600, 230400, 460800};
constexpr std::array kParities{Parity::None, Parity::Odd, Parity::Even};
constexpr int kProgressRange = 100;

/// The index of a rate in the table, or 0 for a rate that is not in it.
int BaudIndex(int baudRate) {
  const auto found = std::ranges::find(kBaudRates, baudRate);
  return found == kBaudRates.end() ? 0 : static_cast<int>(found - kBaudRates.begin());
}

// The enum value is the index into kParityNames, so the two orders must agree. A value outside the
// table gives an empty name.
QString ParityName(Parity parity) {
  const auto index = static_cast<std::size_t>(parity);
  return index < kParityNames.size() ? LoadResourceString(kParityNames[index]) : QString();
}

}  // namespace

rtkReceiverError CRtkReceiver::AutoDetect(int dataCollectorPortIndex, int /*unused*/) {
  // The box needs the user-interface thread; elsewhere the search runs without one and cannot be cancelled.
  std::unique_ptr<framework::CCancelDialog> progress;
  if (platform::IsUiThread()) {
    progress = std::make_unique<framework::CCancelDialog>();
    progress->Create(LoadResourceString(kDetectingTitle), {}, true, 0, kProgressRange);
  }
  // Without a box this is false and the search runs to its end. With one, each call also pumps
  // messages, so it has to be called often during the loops.
  const auto cancelled = [&] { return progress && progress->PumpAndCheckClosed(); };
  const int oldBaudRate = GetBaudRate();
  const Parity oldParity = GetParity();
  const int lowest = BaudIndex(GetMinBaudRate());
  // The search counts down from this index: a maximum of 115200 and a minimum of 9600 give indexes
  // 9 to 5, so five rates are tried. With every parity that makes up to 15 queries, otherwise 5.
  const int first = BaudIndex(GetMaxBaudRate());
  const bool everyParity = GetCaps(rtkReceiverCaps::DetectsParity) != 0;

  bool found = false;
  for (int index = first; index >= lowest && !found && !cancelled(); --index) {
    SetBaudRate(kBaudRates[index]);
    for (const Parity candidate : kParities) {
      if (found || cancelled()) break;
      const Parity parity = everyParity ? candidate : oldParity;
      if (progress) {
        progress->SetStatusText(platform::Format(LoadResourceString(kTryingLine),
                                                 DataCollectorPortName(dataCollectorPortIndex), kBaudRates[index],
                                                 ParityName(parity)));
      }
      SetParity(parity);
      WakeUpReceiver();
      rtkReceiverMode mode = rtkReceiverMode::Unknown;
      // Only the success of the query counts; the mode it reports is not used.
      found = GetReceiverMode(mode) == rtkReceiverError::Ok;
      if (!everyParity) break;
    }
  }
  if (found) {
    m_dataCollectorPortIndex = dataCollectorPortIndex;
    int receiverPort = -1;
    // If the port cannot be read, the detection still counts as successful. An empty port name
    // only leaves out the message below.
    std::ignore = GetPort(receiverPort);
    framework::PlayFeedbackSound(framework::FeedbackSound::Success);
    if (const QString letter = GetReceiverPortName(receiverPort); !letter.isEmpty()) {
      framework::MessageBoxText(
          platform::Format(LoadResourceString(kFoundOnReceiverPort), GetBaudRate(), ParityName(GetParity()), letter));
    }
  }
  progress.reset();
  if (found) return rtkReceiverError::Ok;
  // A cancelled search also comes here, so it gives the same message and result as one in which
  // nothing answered.
  SetBaudRate(oldBaudRate);
  SetParity(oldParity);
  framework::MessageBoxText(LoadResourceString(kNotFound) + "\n" + LoadResourceString(kNotFoundAdvice));
  return rtkReceiverError::NotDetected;
}

}  // namespace rtk
