#pragma once

#include <QString>

#include "support/surveyor.h"

namespace test {

/// Runs the station setup from its command, as its tile does: the station and the instrument's height are typed on its
/// first page and Next goes on to the backsight page, where the script runs; the wizard is then cancelled.
void OnTheBacksightPage(Surveyor& surveyor, const QString& station, const QString& height,
                        const Surveyor::Script& script);

}  // namespace test
