#include "template/bodymovin/BM_ConfigUtils.h"

#include "core/corelog.h"
#include "template/TemplateJson.h"

#include <rapidjson/document.h>

#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {

bool readNumber(const rapidjson::Value& root, const char* key, double& out)
{
    const auto found = root.FindMember(key);
    if (found == root.MemberEnd() || !found->value.IsNumber()) {
        return false;
    }
    out = found->value.GetDouble();
    return std::isfinite(out);
}

} // namespace

BM_ConfigUtils::BM_ConfigUtils(const std::string& text, bool)
    : mContent(text)
{
    rapidjson::Document document;
    std::string error;
    if (!TemplateJson::parse(document, text, true, &error) || !document.IsObject()) {
        JXLogError("Bodymovin main file is not a JSON object: %s", error.c_str());
        return;
    }
    double width = 0;
    double height = 0;
    double in = 0;
    double out = 0;
    readNumber(document, "w", width);
    readNumber(document, "h", height);
    readNumber(document, "fr", mFps);
    readNumber(document, "ip", in);
    readNumber(document, "op", out);
    mValid = mFps > 0 && width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide;
    if (!mValid) {
        JXLogError("Template invalid: frame rate %g, size %g x %g", mFps, width, height);
        return;
    }
    mWidth = static_cast<int>(width);
    mHeight = static_cast<int>(height);
    // Frames beyond what 32 bits count are not a real animation.
    const double frames = out > in ? std::round(out - in) : 0;
    mFrames = frames < 4294967295.0 ? static_cast<unsigned long>(frames) : 0;
    JXLogWarn("Bodymovin animations are not built by this library: the template plays without content");
}

BM_ConfigUtils::BM_ConfigUtils(BM_ConfigUtils& other) = default;

} // namespace Core
} // namespace NQVideoEngine
