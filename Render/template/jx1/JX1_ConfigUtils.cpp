#include "template/jx1/JX1_ConfigUtils.h"

#include "core/Unique.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

JX1_ConfigUtils::JX1_ConfigUtils(
    int width, int height, double fps, unsigned long frames, const std::string& name, TemplateType type)
    : mValid(frames > 0 && width > 0 && height > 0 && fps > 0 && !name.empty())
    , mFps(fps)
    , mFrames(frames)
    , mWidth(width)
    , mHeight(height)
    , mType(type)
    , mVersion("1.0")
    , mUiVersion("2.0")
    , mUuid(Unique::GenerateID())
    , mMainCompName(name)
{
}

JX1_ConfigUtils::JX1_ConfigUtils(bool, const std::string& text, bool)
{
    keepDocument(text);
}

JX1_ConfigUtils::JX1_ConfigUtils(const std::string& text, unsigned long, bool)
{
    keepDocument(text);
}

JX1_ConfigUtils::JX1_ConfigUtils(const std::string& text, const std::vector<JxReplaceableAssetInfo>&, bool, bool)
{
    keepDocument(text);
}

JX1_ConfigUtils::JX1_ConfigUtils(JX1_ConfigUtils& other) = default;

void JX1_ConfigUtils::keepDocument(const std::string& text)
{
    mContent = text;
    JXLogError("JX1 template documents are not read by this build");
}

double JX1_ConfigUtils::getDuration()
{
    return mFps > 0 ? static_cast<double>(mFrames) / mFps : 0;
}

std::string JX1_ConfigUtils::getAssetJsonForUIKey(const std::string&) const
{
    return "";
}

bool JX1_ConfigUtils::addAsset(const TemplateAsset& asset)
{
    return mAssets.emplace(asset.key, asset).second;
}

double JX1_ConfigUtils::getTextLayerFps(const std::string&) const
{
    return mFps;
}

bool JX1_ConfigUtils::ParseReplaceJson(TemplateType, const std::string&, std::vector<JxReplaceableAssetInfo>&)
{
    return false;
}

} // namespace Core
} // namespace NQVideoEngine
