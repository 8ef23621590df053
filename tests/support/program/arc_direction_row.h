#pragma once

#include <string>

#include <QString>

#include "support/surveyor.h"

namespace test {

/// Which of the two an arc's direction row is given in.
enum class KeyedAs { Tangent, Chord };

/// What the direction row of an arc shows under its tangent azimuth and under its chord azimuth.
struct TangentAndChord {
  std::string tangent;
  std::string chord;
};

/// Steps the option button of the row `row` on to the option labelled `option`, and answers what the row shows then.
std::string ShowDirectionOption(Surveyor& surveyor, platform::ControlId row, const QString& option);

/// On an arc's direction row: types `direction` as the tangent or as the chord, switches to the other, back, and to
/// the other again, and expects each to show `expected`. `tangentLabel` is the screen's label of the tangent azimuth.
void KeyAndSwitchArcDirection(Surveyor& surveyor, platform::ControlId row, KeyedAs keyed, const QString& direction,
                              const TangentAndChord& expected, const QString& tangentLabel = "Azimuth");

}  // namespace test
