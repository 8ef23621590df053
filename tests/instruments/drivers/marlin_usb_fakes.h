#pragma once

#include <atomic>
#include <thread>

#include "instruments/drivers/marlin_fakes.h"
#include "instruments/drivers/packetlink/usb_devices.h"
#include "instruments/drivers/packetlink_fakes.h"
#include "support/instruments/scripted_usb.h"

// A Marlin on its USB cable, as a scripted bus holds it.
namespace instruments::marlin_fakes {

inline constexpr std::uint8_t kLinkFlags = 0x0B;
inline constexpr std::uint8_t kFunctionFlags = 0x03;
inline constexpr std::uint8_t kLinkStateCommand = 9;
inline constexpr std::uint32_t kQuarterCircle = 1'000'000;
inline constexpr std::uint8_t kComplete = 0x01;
inline constexpr std::uint8_t kNewAngles = 0x04;
inline constexpr std::uint8_t kNewDistance = 0x08;
/// The packed state byte of a data event whose tracker holds the prism finely.
inline constexpr std::uint8_t kPackedLockedFine = 3 << 5;
/// The packed state byte's bit of a laser pointer that is on.
inline constexpr std::uint8_t kPackedLaserOn = 0x10;

/// The function-interface message as one transfer on the instrument's in pipe.
inline QByteArray Transfer(const FIMessage& message) {
  return packetlink_fakes::Message(kFunctionFlags, message.GetData()).Write();
}

/// The target mode that the instrument on the cable was last set to, which its data events report.
inline std::atomic<std::uint8_t>& UsbTargetMode() {
  static std::atomic<std::uint8_t> mode = CompactEvent{}.m_targetMode;
  return mode;
}

/// A Marlin on its USB cable: its link layer answers the link commands and says it is ready once the link is up; its
/// function interface answers as the instrument does while the driver connects, and every other request with TS_OK.
/// It measures to the target mode that it is set to, and to a prism before that.
inline test::ScriptedUsbDevice UsbInstrument() {
  UsbTargetMode() = CompactEvent{}.m_targetMode;
  return {.m_vendor = kMakerUsbVendorId, .m_product = 0x0203, .m_answer = [](const QByteArray& transfer) {
            SNPMsg request;
            QList<QByteArray> replies;
            if (!request.ReadMessage(transfer) || request.GetDataLength() == 0) return replies;
            if (request.GetFlags() == kLinkFlags) {
              for (const QByteArray& data :
                   packetlink_fakes::LinkReplies(request.GetData(), 1, 5, {packetlink_fakes::Bytes({6, 2, 1})})) {
                replies << packetlink_fakes::Message(kLinkFlags, data).Write();
              }
              if (request.GetData()[0] == kLinkStateCommand) replies << Transfer(kInstrumentReady);
              return replies;
            }
            FIMessage fi;
            fi.SetBytes(request.GetData());
            const std::uint16_t function = fi.GetIdentifier();
            const InstrumentRecords records;
            if (function == F_GET_CAPABILITIES) {
              replies << Transfer(Incoming(function | kResponseKind, CapabilityReply(records)));
            } else if (function == F_GET_CONFIGURATION) {
              replies << Transfer(Incoming(function | kResponseKind, ConfigurationReply(records)));
            } else if (function == F_GET_SERVICE_TIME) {
              replies << Transfer(
                  Incoming(function | kResponseKind, QByteArray("\x00\xEB\x07\x06\x1E\x10\x00\x00\x00", 9)));
            } else {
              constexpr qsizetype kTargetModeByte = 2;
              const QByteArrayView modes = fi.GetPayload();
              if (function == F_SET_INSTRUMENT_MODE && modes.size() > kTargetModeByte) {
                UsbTargetMode() = static_cast<std::uint8_t>(modes[kTargetModeByte]);
              }
              replies << Transfer(Response(function, TS_OK));
            }
            return replies;
          }};
}

/// The instrument's data events on its in pipe, several times a second, while the test runs: it points a quarter
/// circle round and level.
class DataEvents {
 public:
  /// With a slope distance, in hundredths of a millimetre, each record is a completed measurement with that distance;
  /// a locked instrument says in each that it holds the prism. The instrument measures unless another state is given.
  DataEvents(test::ScriptedUsbHost& bus, const QString& device, std::uint32_t slope = 0, bool locked = false,
             std::uint8_t state = IMSTATE_MEASURE, bool laserOn = false)
      : m_thread([&bus, device, slope, locked, state, laserOn](std::stop_token stop) {
          CompactEvent event;
          if (locked) event.m_packed = kPackedLockedFine;
          if (laserOn) event.m_packed |= kPackedLaserOn;
          event.m_state = state;
          event.m_flags = slope > 0 ? kComplete | kNewAngles | kNewDistance : kNewAngles;
          event.m_slope = slope;
          event.m_angles = {kQuarterCircle, kQuarterCircle, kQuarterCircle, kQuarterCircle};
          while (!stop.stop_requested()) {
            event.m_targetMode = UsbTargetMode();
            bus.Send(device, Transfer(event.Message()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}

 private:
  std::jthread m_thread;
};

}  // namespace instruments::marlin_fakes
