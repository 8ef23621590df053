#pragma once

#include <QString>
#include <QStringList>

class QProcess;

namespace test {

/// Starts `program` in `process` so that it ends with the test program, however that ends: a test killed by its time
/// limit or a crash leaves no caster behind, serving its port for anyone who comes later. The system's `setpriv`
/// asks for the signal, so that the test program does not fork with a hook of its own, which the thread sanitizer
/// cannot follow.
void StartEndingWithThisTestProgram(QProcess& process, const QString& program, const QStringList& arguments);

}  // namespace test
