/*
 * Puts together in memory the bytes of an exchange-XML job: a fixed head, one formatted block for
 * each point, and a fixed tail. Nothing is random or read from outside, so the same count gives
 * the same bytes every time, and the text grows nearly in step with the count.
 */
#pragma once

#include <QByteArray>
#include <QString>

// The exchange-XML job that the benchmarks of its read and its import share.
namespace bench {

/// An exchange-XML job of `points` keyed-in grid points, as the writer lays them out.
inline QByteArray ExchangeJobOf(int points) {
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<JOBFile jobName=\"big\" version=\"5.57\">\r\n"
      "\t<FieldBook>\r\n\t</FieldBook>\r\n\t<Reductions>\r\n";
  // Numbers run from 1, and a count of 0 leaves `Reductions` empty but the document still well
  // formed.
  for (int i = 1; i <= points; ++i) {
    // Each `arg` fills every copy of the lowest marker left, so the calls must keep the order of
    // the markers, and `%2` serves both name and description. Point 255 gets ID 000000ff, name
    // P255, north 5003.4935, east 1005.3805 and elevation 100.6100.
    text += QString(
                "\t\t<Point>\r\n\t\t\t<ID>%1</ID>\r\n\t\t\t<Name>P%2</Name>\r\n\t\t\t<Code>TREE</Code>\r\n"
                "\t\t\t<Description1 Name=\"Description\">Oak %2</Description1>\r\n"
                "\t\t\t<Classification>Normal</Classification>\r\n\t\t\t<SurveyMethod>Coordinates</SurveyMethod>\r\n"
                "\t\t\t<Grid>\r\n\t\t\t\t<North>%3</North>\r\n\t\t\t\t<East>%4</East>\r\n"
                "\t\t\t\t<Elevation>%5</Elevation>\r\n\t\t\t</Grid>\r\n\t\t</Point>\r\n")
                .arg(i, 8, 16, QChar(u'0'))
                .arg(i)
                .arg(5000 + i * 0.0137, 0, 'f', 4)
                .arg(1000 + i * 0.0211, 0, 'f', 4)
                .arg(100 + (i % 97) * 0.01, 0, 'f', 4)
                .toUtf8();
  }
  // Closes the `Reductions` and `JOBFile` elements that the head opened, so head and tail must
  // change together.
  text +=
      "\t</Reductions>\r\n\t<Environment>\r\n\t\t<DisplaySettings>\r\n\t\t\t<DistanceUnits>Metres</DistanceUnits>\r\n"
      "\t\t\t<AngleUnits>DMSDegrees</AngleUnits>\r\n\t\t\t<TemperatureUnits>Celsius</TemperatureUnits>\r\n"
      "\t\t\t<PressureUnits>MilliBar</PressureUnits>\r\n\t\t</DisplaySettings>\r\n\t\t<CoordinateSystem>\r\n"
      "\t\t\t<SystemName>Orvalis Default Ground Group</SystemName>\r\n\t\t\t<Ellipsoid><EarthRadius>6378137"
      "</EarthRadius><Flattening>0.00335281066475</Flattening></Ellipsoid>\r\n\t\t\t<Projection><Type>ScaleOnly"
      "</Type><Scale>1</Scale><SouthAzimuth>false</SouthAzimuth><GridOrientation>IncreasingNorthEast"
      "</GridOrientation></Projection>\r\n\t\t\t<LocalSite><Type>Grid</Type><ProjectLocationLatitude/>"
      "<ProjectLocationLongitude/><ProjectLocationHeight/></LocalSite>\r\n\t\t\t<Datum><Type>NoDatum</Type>"
      "</Datum>\r\n\t\t\t<HorizontalAdjustment><Type>NoAdjustment</Type></HorizontalAdjustment>\r\n"
      "\t\t\t<VerticalAdjustment><Type>NoAdjustment</Type></VerticalAdjustment>\r\n\t\t</CoordinateSystem>\r\n"
      "\t\t<TimeZone><HoursToUTC>1</HoursToUTC></TimeZone>\r\n\t</Environment>\r\n</JOBFile>\r\n";
  return text;
}

}  // namespace bench
