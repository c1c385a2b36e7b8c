#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "core/ColorT.h"
#include "core/Vec2i.h"
#include "edit/NQJXPackage.h"

namespace NQVideoEngine {
namespace Core {
class NamedGroupStream;
class StyleEffect;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

// Parses a package's main file (a leading UTF-8 byte-order mark skipped) into document; false, with an error
// logged naming what, when there is no main file or it is not a JSON object.
bool NQParsePackageConfig(NQVideoEngine::Core::Config* config, rapidjson::Document& document, const char* what);

// A text look read once from its package folder: fill, stroke and optional layer-styler values, or (style type
// above 1) a text-engine style package that the text track uses by its folder.
class NQTextStylePackage : public NQConfigBasedPackage {
public:
    using Color = NQVideoEngine::Core::ColorT<float>;

    NQTextStylePackage(NQVideoEngine::Core::FolderResource* resource, const NQJXResourceUserData& userData);

    // Reads a style object; anything but an object changes nothing.
    void loadFromJson(const rapidjson::Value& value);

    const Color& getFillColor() const { return mFillColor; }
    const Color& getStrokeColor() const { return mStrokeColor; }
    float getStrokeWidth() const { return mStrokeWidth; }
    int getStrokeStyle() const { return mStrokeStyle; }
    bool hasStyler() const { return mStylerStreams != nullptr; }
    int styleType() const { return mStyleType; }
    const std::shared_ptr<NQVideoEngine::Core::NamedGroupStream>& stylerStreams() const { return mStylerStreams; }
    const std::string& mapImage() const { return mMapImage; }
    const NQVideoEngine::Core::Vec2i& dataRatio() const { return mDataRatio; }
    float originFontSize() const { return mOriginFontSize; }

    // Replaces the keyframes of the effect's leaf streams by the package's and hands it the map image, data
    // ratio and origin font size (-1 when none); does nothing without styler values.
    void applyStylerData(NQVideoEngine::Core::StyleEffect* effect) const;

    // The folder is valid and its main file read as an object.
    bool isValid() const override;

private:
    void readStyler(const rapidjson::Value& styler);

    Color mFillColor{1, 1, 1, 1};
    Color mStrokeColor{1, 1, 1, 1};
    float mStrokeWidth = 0;
    int mStrokeStyle = 3;
    std::shared_ptr<NQVideoEngine::Core::NamedGroupStream> mStylerStreams;
    std::string mMapImage;
    NQVideoEngine::Core::Vec2i mDataRatio;
    float mOriginFontSize = 0;
    int mStyleType = 0;
    bool mConfigRead = false;
};

} // namespace NQEdit
