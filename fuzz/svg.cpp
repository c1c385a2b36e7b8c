// An SVG document (the input) read from a file and from memory, and read as path data.
#include "support/FuzzSupport.h"

#include <memory>
#include <vector>

#include "edit/SVGParser.h"
#include "edit/SvgDocumentReader.h"

using namespace NQVideoEngine::Tindra;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nqfuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = nqfuzz::freshFolder();
    nqfuzz::writeFile(folder + "image.svg", data, size);
    std::unique_ptr<SVGParser> parser(SVGParser::FromFile((folder + "image.svg").c_str()));
    // Zero-terminated: a size of 0 means the whole zero-terminated text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<SVGParser> fromText(SVGParser::FromString(text.c_str(), static_cast<long long>(size)));
    if (size < 4096) {
        std::vector<SvgPath> paths;
        parseSvgPathData(text, paths);
    }
    return 0;
}
