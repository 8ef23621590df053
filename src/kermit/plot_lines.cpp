/*
 * Translates single plot commands between the comma-separated local syntax and the peer's.
 * FileSource calls PlotToRemote for each line it sends, FileSink PlotToLocal for each it receives,
 * and both choose a converter by the line's prefix. An empty result stands for a line that is not
 * known or lacks fields: the source skips it and the sink writes nothing.
 */
#include "kermit/plot_lines.h"

#include <QList>
#include <QString>

#include "platform/text/numbers.h"

namespace kermit {
namespace {

// Sending rounds to these places, so 1.23456 goes out as 1.235 and comes back as 1.235000.
constexpr int kRemoteDecimals = 3;
constexpr int kLocalDecimals = 6;

/// As a C integer conversion: the leading number, or 0.
qint64 Integer(QByteArrayView text) {
  // Reading stops where the number does, which the converters rely on: "5-9" gives 5, and a line
  // end after the last field is ignored.
  const auto number = platform::ReadLeadingInteger(QString::fromLatin1(text));
  return number ? number->value : 0;
}

double Real(QByteArrayView text) {
  const auto number = platform::ReadLeadingDouble(QString::fromLatin1(text));
  return number ? number->value : 0.0;
}

QByteArray Fixed(double value, int decimals) {
  return QByteArray::number(value, 'f', decimals);
}

QByteArray FirstCharacter(QByteArrayView field) {
  // An empty field stays empty between its commas, so the fields after it keep their places.
  return field.isEmpty() ? QByteArray() : field.first(1).toByteArray();
}

/// "PR,a,b" and "SR,a,b" there become "PT a-b" and "SS a-b".
QByteArray RangeToRemote(QByteArrayView line, QByteArrayView remoteCode) {
  const QList<QByteArray> fields = line.sliced(3).toByteArray().split(',');
  if (fields.size() < 2) return {};
  return remoteCode.toByteArray() + ' ' + QByteArray::number(Integer(fields[0])) + '-' +
         QByteArray::number(Integer(fields[1])) + '\n';
}

/// "PT a-b" or "PT a" back to "PR,a,b" or "PT,a"; `numbers` is where the first number starts.
QByteArray RangeToLocal(QByteArrayView line, qsizetype numbers, QByteArrayView rangeCode, QByteArrayView singleCode) {
  const QByteArrayView rest = line.sliced(numbers);
  // The dash is sought in the whole line, so its index suits the slice below. "PT 5-9" has it at 4
  // and becomes "PR,5,9"; "PT 5" has none and becomes "PT,5".
  const qsizetype dash = line.indexOf('-');
  if (dash < 0) return singleCode.toByteArray() + ',' + QByteArray::number(Integer(rest)) + '\n';
  return rangeCode.toByteArray() + ',' + QByteArray::number(Integer(rest)) + ',' +
         QByteArray::number(Integer(line.sliced(dash + 1))) + '\n';
}

QByteArray ArcToRemote(QByteArrayView line) {
  // CR,a,b,r,x,y,e,n,z: the two single characters change places on the way.
  const QList<QByteArray> fields = line.sliced(3).toByteArray().split(',');
  if (fields.size() < 8) return {};
  const QByteArray z = fields.mid(7).join(',');
  // "CR,1,2,50,L,R,10,20,0" becomes "CR 1-2,50.000,R,L,10.000,20.000,0.000".
  return "CR " + QByteArray::number(Integer(fields[0])) + '-' + QByteArray::number(Integer(fields[1])) + ',' +
         Fixed(Real(fields[2]), kRemoteDecimals) + ',' + FirstCharacter(fields[4]) + ',' + FirstCharacter(fields[3]) +
         ',' + Fixed(Real(fields[5]), kRemoteDecimals) + ',' + Fixed(Real(fields[6]), kRemoteDecimals) + ',' +
         Fixed(Real(z), kRemoteDecimals) + '\n';
}

QByteArray ArcToLocal(QByteArrayView line) {
  // CR a-b,r,x,y,e,n with an optional ,z.
  const qsizetype dash = line.indexOf('-');
  if (dash < 0) return {};
  // The split starts after the dash, so b is field 0 and r field 1; six fields reach n, and a
  // seventh is z.
  const QList<QByteArray> fields = line.sliced(dash + 1).toByteArray().split(',');
  if (fields.size() < 6) return {};
  const double z = fields.size() > 6 ? Real(fields[6]) : 0.0;
  return "CR," + QByteArray::number(Integer(line.sliced(3))) + ',' + QByteArray::number(Integer(fields[0])) + ',' +
         Fixed(Real(fields[1]), kLocalDecimals) + ',' + FirstCharacter(fields[3]) + ',' + FirstCharacter(fields[2]) +
         ',' + Fixed(Real(fields[4]), kLocalDecimals) + ',' + Fixed(Real(fields[5]), kLocalDecimals) + ',' +
         Fixed(z, kLocalDecimals) + '\n';
}

}  // namespace

QByteArray PlotToRemote(QByteArrayView line) {
  if (line.startsWith("PT,") || line.startsWith("SS,"))
    return line.first(2).toByteArray() + ' ' + line.sliced(3).toByteArray();
  if (line.startsWith("PR,")) return RangeToRemote(line, "PT");
  if (line.startsWith("SR,")) return RangeToRemote(line, "SS");
  if (line.startsWith("SA,") || line.startsWith("SC,")) return line.toByteArray();
  if (line.startsWith("CR,")) return ArcToRemote(line);
  if (line.startsWith('U')) return "PEN UP\n";
  if (line.startsWith('D')) return "PEN DOWN\n";
  return {};
}

QByteArray PlotToLocal(QByteArrayView line) {
  if (line.startsWith("PT ")) return RangeToLocal(line, 3, "PR", "PT");
  if (line.startsWith("SS ")) return RangeToLocal(line, 3, "SR", "SS");
  // Tested after "SS " so that it takes just the form without a blank, "SS5-9", whose number
  // starts at index 2.
  if (line.startsWith("SS")) return RangeToLocal(line, 2, "SR", "SS");
  if (line.startsWith("SA,") || line.startsWith("SC,")) return line.toByteArray();
  if (line.startsWith("CR ")) return ArcToLocal(line);
  if (line.startsWith("PEN UP")) return "U \n";
  if (line.startsWith("PEN DOWN")) return "D \n";
  return {};
}

}  // namespace kermit
