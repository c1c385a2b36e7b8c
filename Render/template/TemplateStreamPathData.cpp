/*
 * Converts between the text address of a stream and its composition id, layer id and list of
 * steps. Parsing splits at "$" first: the leading piece gives the two ids and each later piece one
 * step. Writing joins them in a single form, so "a&12:5-2$0:X" comes back as "12:5$$0:X".
 */
#include "template/TemplateStreamPathData.h"

#include "template/jx2/JX2_Utils.h"

#include <climits>
#include <cstdlib>

namespace NQVideoEngine {
namespace Core {

namespace {

// The leading number of text by strtol rules, clamped to 32 bits; consumed is the count of characters read.
int32_t leadingNumber(const std::string& text, size_t& consumed)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    consumed = static_cast<size_t>(end - begin);
    // strtol saturates to the range of long, which may be 64 bits wide, so the narrowing needs its
    // own clamp.
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

} // namespace

std::shared_ptr<TemplateStreamPathData> TemplateStreamPathData::CreateStreamPathData(const std::string& path)
{
    std::vector<std::string> pieces;
    JX2_Utils::split(path, pieces, "$");
    if (pieces.empty()) {
        return nullptr;
    }
    std::vector<std::string> head;
    JX2_Utils::split(pieces[0], head, ":");
    // Only this first piece is split at ":", so a colon inside a step's name survives.
    if (head.size() != 2) {
        return nullptr;
    }
    auto data = std::make_shared<TemplateStreamPathData>();
    std::vector<std::string> prefixed;
    JX2_Utils::split(head[0], prefixed, "&");
    data->compId = prefixed.size() == 2 ? prefixed[1] : (prefixed.empty() ? std::string() : prefixed[0]);

    const std::string& layer = head[1];
    std::vector<std::string> layerPieces;
    JX2_Utils::split(layer, layerPieces, "-");
    const std::string first = layerPieces.empty() ? std::string() : layerPieces[0];
    // "5-2" gives "5"; a leading "-" is put back, since the split takes it away with the
    // separators.
    data->layerId = layer[0] == '-' ? "-" + first : first;

    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        Step step;
        size_t consumed = 0;
        // In "0:ADBE Opacity" one character is consumed and the name starts at offset 2; without
        // digits the index is 0 and nothing is consumed.
        step.index = leadingNumber(piece, consumed);
        // The character after the number (normally ':') separates it from the name.
        if (consumed + 1 < piece.size()) {
            step.name = piece.substr(consumed + 1);
        }
        data->streams.push_back(std::move(step));
    }
    return data;
}

long TemplateStreamPathData::getCompIdNumber() const
{
    return std::strtol(compId.c_str(), nullptr, 10);
}

std::string TemplateStreamPathData::generateStreamPath() const
{
    std::string path = compId + ":" + layerId;
    for (const Step& step : streams) {
        path += "$$" + std::to_string(step.index) + ":" + step.name;
    }
    return path;
}

} // namespace Core
} // namespace NQVideoEngine
