#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "instruments/namespace.h"
#include "platform/unset.h"

// What Leica instruments answer, read without a port: the refusals and return codes of both protocols, and the values
// of a measurement.
namespace instruments {

/// A refusal or warning found in a reply, with what the status line should say about it.
struct LeicaReplyError {
  enum class Message { Keep, Clear, Set };

  int m_code = 0;  ///< A GSI code; GeoCOM return codes are given the GSI code of the same meaning.
  Message m_message = Message::Keep;
  QString m_text;
  bool m_noTarget = false;
};

/// The first refusal, warning or telling return code that the reply holds.
[[nodiscard]] LeicaReplyError FindReplyError(const QString& reply);

/// The code of a GeoCOM answer that is a return code alone, "%R1P,0,0:0" or "%R1P,0,0:8710," with its line end; nothing
/// for a line that carries values after its code, or none.
[[nodiscard]] std::optional<int> GeoComReturnCodeAlone(QStringView line);
/// The code of the reply's last line that is a return code alone.
[[nodiscard]] std::optional<int> LastGeoComReturnCode(const QString& reply);

/// Why a measurement reply gave no shot. Positive results are instrument codes.
enum LeicaDecodeResult : int {
  kLeicaDecoded = 0,
  kLeicaDistanceTooShort = -1,
  kLeicaNoZenithAngle = -2,
  kLeicaNoHorizontalAngle = -3,
  kLeicaNoDistance = -4,
  kLeicaEmptyReply = -5,
  kLeicaReplyTooShort = -6,
  kLeicaValueOutOfRange = -7,  ///< A value that no instrument measures: a damaged reply.
};

/// The values of one measurement reply, in radians and metres, and the outcome.
struct LeicaMeasurement {
  int m_result = kLeicaDecoded;
  LeicaReplyError m_error;
  /// A warning on power or tilt that a GeoCOM reply carried along with its values.
  std::optional<int> m_warningCode;
  double m_horizontalAngle = kUnset;
  double m_zenithAngle = kUnset;
  double m_slopeDistance = kUnset;
  bool m_distanceValid = false;
  bool m_hasValues = false;  ///< Every value asked for was read, though the distance may be too short.
};

/// Decodes a GeoCOM or GSI measurement reply for the values that the shot flags ask for.
[[nodiscard]] LeicaMeasurement DecodeLeicaMeasurement(const QString& reply, std::uint32_t shotFlags);

/// The unit digit and the signed number of a GSI word: "21.324+24528100" gives '4' and 24528100.
struct GsiWord {
  QChar m_unit;
  double m_number = 0;
};

/// The GSI word that starts at the position: its sign six characters on, then eight or sixteen digits up to a blank
/// or the line's end; nothing when the word is not wholly so.
[[nodiscard]] std::optional<GsiWord> ReadGsiWordAt(const QString& reply, qsizetype start);

/// A GSI angle word ("21." or "22.") of the reply, in radians; nothing when it is absent, cannot be read or is no
/// reading within one turn of the circle.
[[nodiscard]] std::optional<double> DecodeGsiAngle(const QString& reply, const QString& word);
/// A GSI distance word ("31." or "32."), in metres; nothing when it is no distance that an instrument measures.
[[nodiscard]] std::optional<double> DecodeGsiDistance(const QString& reply, const QString& word);

}  // namespace instruments
