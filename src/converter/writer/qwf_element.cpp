/*
 * Buffers a line break inside the base-class initialiser, so that it reaches the file before the
 * CXmlElement constructor writes the start tag.
 */
#include "converter/writer/qwf_writer.h"

namespace converter {
namespace {

CFileCE& AfterBlankLine(CFileCE& file) {
  file.BufferString(u"\n");
  return file;
}

}  // namespace

CQwfElement::CQwfElement(CFileCE& file, const CXmlElement& parent, const QString& name, const QString& id,
                         const QString& timeStamp)
    : CXmlElement(AfterBlankLine(file), &parent, name,
                  std::vector<CXmlAttribute>{{"ID", id}, {"TimeStamp", timeStamp}}) {}

}  // namespace converter
