#pragma once

#include <QString>

namespace platform {

/// The folder of everything that the program writes for itself: settings, logs, jobs and databases. It is
/// $CORVANE_HOME, by default in the user's data folder. The first call makes it and copies in the shipped files that it
/// lacks.
QString HomeFolder();
QString HomePath(const QString& name);

/// A read-only file of the installed tree, under share/corvane/.
QString ShippedPath(const QString& name);

/// The folder of the installed libraries and plug-ins.
QString LibraryFolder();

}  // namespace platform
