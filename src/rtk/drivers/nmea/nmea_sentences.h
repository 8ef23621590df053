#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "rtk/records/output_data.h"

// The NMEA 0183 sentences that a receiver of any make can send: GGA (position), GSA (dilution and satellites used),
// GSV (satellites in view), GST (precision), RMC and VTG (speed and course). Each is parsed from the text that the
// stream decoder gives: "$" and the address, the fields, and no checksum or line end.
namespace rtk {

enum class NmeaSentenceKind { Gga, Gsa, Gsv, Gst, Rmc, Vtg };

/// One recognised sentence: its kind, its talker ("GP", "GL", "GN", ...) and its fields after the address.
struct NmeaSentence {
  NmeaSentenceKind kind = NmeaSentenceKind::Gga;
  QString talker;
  QStringList fields;
};

/// The sentence, when its type is one of those above; its three-letter type begins at the fourth character.
[[nodiscard]] std::optional<NmeaSentence> RecogniseNmeaSentence(const QString& sentence);

/// The solution type of GGA's quality indicator.
[[nodiscard]] SolutionType SolutionTypeOfGgaQuality(int quality);

/// The constellation of a talker; GN and unknown talkers give Other.
[[nodiscard]] rtkSvSystem SystemOfTalker(const QString& talker);
/// The constellation whose satellites a GSA sentence uses: its talker's, or the one that its system field names; Other
/// for a sentence of the talker GN without one.
[[nodiscard]] rtkSvSystem SystemOfGsa(const NmeaSentence& gsa);

/// One GSV sentence: its number in its set (from 1), the set's size, and its satellites. A sentence whose numbers are
/// damaged has message 0 and no satellites.
struct GsvPart {
  int message = 0;
  int messages = 0;
  std::vector<CSvInfo> satellites;
};

enum class GgaReading {
  Fix,
  NoFix,     ///< The record's error says that there is no position: none was sent, or a field of it is damaged.
  CutShort,  ///< Too few fields to be a GGA sentence at all; the record is left as it was.
};

/// What a GGA sentence says, into a position record. It is a fix only when every field of the position is wholly a
/// number in its range and its heights are in metres.
GgaReading ReadGga(const NmeaSentence& gga, CRtkPositionOutputData& position);
/// The dilutions of a GSA sentence, and the satellites it uses.
void ReadGsa(const NmeaSentence& gsa, CRtkPositionOutputData& position, std::vector<int>& used);
/// The precisions of a GST sentence: the horizontal from the latitude and longitude errors, the vertical as given.
void ReadGst(const NmeaSentence& gst, CRtkPositionOutputData& position);
/// Speed and course of an RMC or VTG sentence; the course becomes a direction counter-clockwise from east.
void ReadMotion(const NmeaSentence& sentence, CRtkPositionOutputData& position);
/// The satellites of one GSV sentence, with its place in its set.
[[nodiscard]] GsvPart ReadGsv(const NmeaSentence& gsv);

}  // namespace rtk
