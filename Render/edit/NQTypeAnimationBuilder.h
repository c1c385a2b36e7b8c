#pragma once

#include <memory>
#include <string>

#include "edit/NQBaseBuilder.h"
#include "edit/SRTParser.h"

namespace NQVideoEngine {
namespace Tindra {
class RozuZuruviBuilder;
class RozuZuruviOptions;
} // namespace Tindra
} // namespace NQVideoEngine

namespace NQEdit {

// Fills a smart track's composition with animated subtitle typography through the kinetic-typography builder.
class NQRozuZuruviBuilder : public NQBaseBuilder {
public:
    // From a builder object: subtitles from "items" (or an SRT file "srt" inside the edit's allowed folders),
    // then "attr", "pack"/"font_id" and the top-level attribute members.
    NQRozuZuruviBuilder(NQSmartTrackImpl* track, const rapidjson::Value& value);
    // A copy of source's subtitles, options and attributes for another track.
    NQRozuZuruviBuilder(NQSmartTrackImpl* track, const NQRozuZuruviBuilder& source);
    ~NQRozuZuruviBuilder() override;

    void applyAttribute(const std::string& name, NQJXVariant value) override;
    void initAttributeData() override;
    // At least one subtitle.
    bool isValid() override;
    void loadFromJson(const rapidjson::Value& value) override;
    void toJson(Writer& writer) override;
    void build() override;
    void clear() override;
    void updateWithAttributes() override;
    // The end of the last subtitle.
    double suggestDuration() override;

    const NQVideoEngine::Tindra::RozuZuruviOptions& options() const;
    // Builds into a composition so far.
    int buildCount() const { return mBuildCount; }

    // Largest SRT file read, and the font sizes applied are kept within [1, kMaxFontSize].
    static constexpr long long kMaxSrtBytes = NQVideoEngine::Tindra::SRTParser::kMaxFileBytes;
    static constexpr int kMaxFontSize = 4096;

private:
    // The table's defaults applied to the options, so that what is reported is what renders.
    void applyDefaults();
    // Paths named by documents: canonical inside the edit's allowed folders, or empty (logged).
    std::string readSrtPath(const std::string& path);
    std::string confinedFont(const std::string& path);
    // A font path that "attr" gave is confined like the others; one outside is dropped.
    void confineDocumentFont();

    std::shared_ptr<NQVideoEngine::Tindra::RozuZuruviBuilder> mBuilder;
    int mBuildCount = 0;
};

} // namespace NQEdit
