#pragma once

#include <span>

#include "rtk/decoders/bit_parser.h"
#include "rtk/records/datum_messages.h"

// The RTCM 3 messages that carry a datum transformation (RTCM 10403): 1021 and 1022 its parameters, 1023 the
// residuals on a grid. The parser holds the message from its number on.
namespace rtk {

inline constexpr int kHelmertMessage = 1021;
inline constexpr int kMolodenskiBadekasMessage = 1022;
inline constexpr int kResidualGridMessage = 1023;

[[nodiscard]] int GetRtcmMessageNumber(BitParser& parser);
/// False for a message that is short or not sound; the receipt time then stays 0.
[[nodiscard]] bool DecodeRtcmDatumParameters(BitParser& parser, CDatumRTCMParameters& parameters,
                                             bool withRotationPoint);
/// False for a message that is short.
[[nodiscard]] bool DecodeRtcmResidualGrid(BitParser& parser, CDatumRTCMResGrid& grid);

/// What a datum message held.
enum class DatumMessage { None, Parameters, ResidualGrid };
/// Decodes a message, given from its number on, into the parameters (1021, 1022) or the grid (1023). Other
/// messages, and datum messages that are short or not sound, give None and leave both as they were.
[[nodiscard]] DatumMessage DecodeRtcmDatumMessage(std::span<const std::uint8_t> message,
                                                  CDatumRTCMParameters& parameters, CDatumRTCMResGrid& grid);

/// Into [-pi, pi).
[[nodiscard]] double NormalizeAngle(double angle);
/// Whether a latitude, in radians, lies from the south pole to the north pole.
[[nodiscard]] bool IsLatitude(double latitude);

}  // namespace rtk
