/*
 * Turns the text address of a stream into its parts and back. CreateStreamPathData cuts the path
 * at "$$", reads the head into compId and layerKey and each later piece into a step.
 * generateStreamPath joins the same fields again, so text dropped while parsing does not come
 * back.
 */
#include "runtime/TemplateStreamPathData.h"

#include "template/jx2/JX2_Utils.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace NQVideoEngine {
namespace Core {

namespace {

bool allDigits(const std::string& text)
{
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<TemplateStreamPathData> TemplateStreamPathData::CreateStreamPathData(const std::string& path)
{
    std::vector<std::string> pieces;
    JX2_Utils::split(path, pieces, "$$");
    if (pieces.empty()) {
        return nullptr;
    }
    std::vector<std::string> head;
    JX2_Utils::split(pieces[0], head, ":");
    if (head.size() != 2) {
        return nullptr;
    }
    auto data = std::make_shared<TemplateStreamPathData>();
    std::vector<std::string> prefixed;
    JX2_Utils::split(head[0], prefixed, "&");
    // A head with exactly one "&" prefix keeps only what follows it: "a&3" gives compId "3".
    data->compId = prefixed.size() == 2 ? prefixed[1] : head[0];

    const std::string& layer = head[1];
    // A leading minus belongs to the key, so the search for the cutting dash starts after it:
    // "-5-2" gives "-5" and "12-3" gives "12".
    if (layer[0] == '-') {
        const size_t dash = layer.find('-', 1);
        data->layerKey = layer.substr(0, dash);
    } else {
        data->layerKey = layer.substr(0, layer.find('-'));
    }

    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        size_t digits = 0;
        while (digits < piece.size() && std::isdigit(static_cast<unsigned char>(piece[digits]))) {
            ++digits;
        }
        // Nine digits at most keep the index within int for atoi. The name after the separator may
        // be empty.
        if (digits == 0 || digits > 9 || digits + 1 > piece.size()) {
            return nullptr;
        }
        data->steps.emplace_back(std::atoi(piece.substr(0, digits).c_str()), piece.substr(digits + 1));
    }
    return data;
}

long long TemplateStreamPathData::getCompIdNumber() const
{
    if (!allDigits(compId)) {
        return -1;
    }
    // strtoll reports overflow only through errno, which must be cleared first.
    errno = 0;
    const long long id = std::strtoll(compId.c_str(), nullptr, 10);
    return errno == ERANGE ? -1 : id;
}

std::string TemplateStreamPathData::generateStreamPath() const
{
    std::string path = compId + ":" + layerKey;
    for (const Step& step : steps) {
        path += "$$" + std::to_string(step.first) + ":" + step.second;
    }
    return path;
}

} // namespace Core
} // namespace NQVideoEngine
