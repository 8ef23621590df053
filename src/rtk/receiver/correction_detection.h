#pragma once

#include <optional>

#include <QString>

#include "framework/containers/circular_buffer.h"
#include "rtk/correction_format.h"
#include "rtk/decoders/message_decoder.h"
#include "rtk/receiver_error.h"
#include "rtk/records/output_data.h"

// What a rover needs to understand a correction link: the answers of modems and casters, the GGA sentence that
// tells a caster where the rover is, and which correction format really arrives.
namespace rtk {

/// Ok when the text holds any answer that modems and casters give, else ModemReplyNotRecognised.
[[nodiscard]] rtkReceiverError CheckModemReply(const QString& reply);
/// Whether to go on waiting after the reply to a command. The "OK" to a dial command is its echo, so the reply is
/// emptied and the connection is still to come; a source table is awaited to its end.
[[nodiscard]] bool ParseModemReply(const QString& command, QString& reply);

/// A place that a GGA sentence reports in place of the receiver's: signed NMEA degrees and minutes (degrees times 100
/// plus minutes, negative to the south and west).
struct GgaPositionOverride {
  double latitude = 0;
  double longitude = 0;
};

/// A GGA sentence for a position at a time of day in UTC, with its checksum. NotEnoughData, with no sentence, when
/// the position is unusable or rests on fewer than four satellites.
[[nodiscard]] rtkReceiverError FormatGgaSentence(const CRtkPositionOutputData& position, const QTime& utc,
                                                 QString& sentence,
                                                 const std::optional<GgaPositionOverride>& place = std::nullopt);
/// Degrees and minutes as NMEA writes them: whole degrees times 100 plus minutes, of the absolute value.
[[nodiscard]] double RadiansToNmeaDegreesMinutes(double radians);

/// Which format a stream of corrections carries: Rtcm30, Qtr (a whole maker packet), Rtcm21 or, when none is
/// recognised, Unset with NotSupported. Only a whole frame whose check is right counts.
/// Whether the decoder, emptied first, finds a whole frame in the bytes.
[[nodiscard]] bool FindsFrame(CMessageDecoder& decoder, QByteArrayView bytes);
[[nodiscard]] rtkReceiverError DetectCorrectionFormat(QByteArrayView bytes, CorrectionFormat& format);

[[nodiscard]] bool IsRtcmCorrections(CorrectionFormat format);
/// Formats that carry the base's antenna, so that a rover reduces to the phase centre itself.
[[nodiscard]] bool FormatCarriesAntennaInfo(CorrectionFormat format);
[[nodiscard]] bool IsRtcm3Format(CorrectionFormat format);
/// The maker's own compact formats.
[[nodiscard]] bool IsQtrFamilyFormat(CorrectionFormat format);

}  // namespace rtk
