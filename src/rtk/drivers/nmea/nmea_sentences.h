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

/// Degrees and minutes as NMEA writes them (4807.038 with N) in radians, negative to the south and west.
[[nodiscard]] std::optional<double> NmeaAngle(const QString& degreesMinutes, const QString& hemisphere);

/// The solution type of GGA's quality indicator.
[[nodiscard]] SolutionType SolutionTypeOfGgaQuality(int quality);

/// The constellation of a talker; GN and unknown talkers give Other.
[[nodiscard]] rtkSvSystem SystemOfTalker(const QString& talker);

/// What a GGA sentence says, into a position record; false when it holds no fix.
bool ReadGga(const NmeaSentence& gga, CRtkPositionOutputData& position);
/// The dilutions of a GSA sentence, and the satellites it uses.
void ReadGsa(const NmeaSentence& gsa, CRtkPositionOutputData& position, std::vector<int>& used);
/// The precisions of a GST sentence: the horizontal from the latitude and longitude errors, the vertical as given.
void ReadGst(const NmeaSentence& gst, CRtkPositionOutputData& position);
/// Speed and course of an RMC or VTG sentence.
void ReadMotion(const NmeaSentence& sentence, CRtkPositionOutputData& position);
/// The satellites of one GSV sentence; the message's number, 1 for the first of a set, goes to `message`.
std::vector<CSvInfo> ReadGsv(const NmeaSentence& gsv, int& message);

}  // namespace rtk
