/** @file gml_fixture.h  Test helpers for GML reading: small GML files, a scratch folder for them, and the real files'
 *  paths in the shared data folder. */
#pragma once

#include <string>

#include "dxf_fixture.h"

namespace gml_test {

/// A real GML file of the shared data folder, by its path below data/gml/.
inline std::string real(const std::string& rel) { return std::string(ENSEN_DATA_DIR) + "/gml/" + rel; }

/// The scratch folder of the exchange tests, with the names these tests use: dir() the folder, file(name) a path
/// in it (the file need not exist).
class Scratch : public ScratchDir {
 public:
  const std::string& dir() const { return path(); }
  std::string file(const std::string& name) const { return path() + "/" + name; }
};

/// An FG-GML elevation file around its tuple text: cols × rows cells, the given start point, corners and
/// sequence rule.
inline std::string demXml(int cols, int rows, const std::string& tuples, const std::string& start = "0 0",
                          const std::string& lower = "35.25 138.5", const std::string& upper = "35.2583333 138.5125",
                          const std::string& order = "+x-y", const std::string& srs = "fguuid:jgd2011.bl") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Dataset xmlns=\"http://fgd.gsi.go.jp/spec/2008/FGD_GMLSchema\" xmlns:gml=\"http://www.opengis.net/gml/3.2\">\n"
         "<DEM><coverage><gml:boundedBy><gml:Envelope srsName=\"" +
         srs + "\"><gml:lowerCorner>" + lower + "</gml:lowerCorner><gml:upperCorner>" + upper +
         "</gml:upperCorner></gml:Envelope></gml:boundedBy>\n"
         "<gml:gridDomain><gml:Grid><gml:limits><gml:GridEnvelope><gml:low>0 0</gml:low><gml:high>" +
         std::to_string(cols - 1) + " " + std::to_string(rows - 1) +
         "</gml:high></gml:GridEnvelope></gml:limits></gml:Grid></gml:gridDomain>\n"
         "<gml:rangeSet><gml:DataBlock><gml:tupleList>\n" +
         tuples +
         "</gml:tupleList></gml:DataBlock></gml:rangeSet>\n"
         "<gml:coverageFunction><gml:GridFunction><gml:sequenceRule order=\"" +
         order + "\">Linear</gml:sequenceRule><gml:startPoint>" + start +
         "</gml:startPoint></gml:GridFunction></gml:coverageFunction>\n"
         "</coverage></DEM></Dataset>\n";
}

/// An FG-GML line file: one feature of element name feature (with its type text) per posList text.
inline std::string lineXml(const std::string& feature, const std::string& type, const std::string& posList,
                           int count = 1) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Dataset xmlns=\"http://fgd.gsi.go.jp/spec/2008/FGD_GMLSchema\" xmlns:gml=\"http://www.opengis.net/gml/3.2\">\n";
  for (int i = 0; i < count; i++)
    s += "<" + feature + "><loc><gml:Curve srsName=\"fguuid:jgd2011.bl\"><gml:segments><gml:LineStringSegment>"
         "<gml:posList>" + posList + "</gml:posList></gml:LineStringSegment></gml:segments></gml:Curve></loc><type>" +
         type + "</type></" + feature + ">\n";
  return s + "</Dataset>\n";
}

}  // namespace gml_test
