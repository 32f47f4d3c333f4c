// The well-formedness check alone: the scanner with a sink that keeps nothing.
#include "WellFormed.h"

#include "XmlScanner.h"

namespace nv::detail {

void CheckWellFormed(std::string_view text) {
    xml::TNoXmlSink sink;
    xml::TXmlScanner<xml::TNoXmlSink>(text, sink).Run();
}

}  // namespace nv::detail
