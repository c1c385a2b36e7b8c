/*
 * Supplies what the smart track tests share: sample attribute text, a fixed font and random
 * environment, and helpers that turn tracks, files and frames into values to compare. SmartScene
 * replaces process-wide state, so it has to outlive whatever draws with it. The remaining helpers
 * are free functions that keep no state.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "TemplateTrackTestSupport.h"
#include "edit/NQSmartTrackImpl.h"
#include "edit/NQTypeAnimationBuilder.h"
#include "edit/RandomTool.h"
#include "edit/RozuZuruviOptions.h"
#include "support/GLTestFixture.h"
#include "text/TextFontSource.h"
#include "text/TextTestSupport.h"

namespace smarttest {

using namespace NQEdit;

// Two subtitles, 0-1500 ms and 1500-3000 ms.
inline std::string twoItems(const std::string& extra = "")
{
    // The extra text goes between the items array and the closing brace, so it must start with a
    // comma: ,"min_f":44 gives {"items":[...],"min_f":44}.
    return R"({"items":[{"start":0,"end":1500,"content":"Hello"},{"start":1500,"end":3000,"content":"World"}])" + extra
        + "}";
}

// DejaVu Sans as the process's fonts, and every random draw from one seeded engine, for the test's life.
class SmartScene {
public:
    SmartScene()
        : mPrevious(NQVideoEngine::Core::TextFontSource::Shared())
        , mFonts(new NQVideoEngine::Core::TextFontLibrary(mFt.library))
    {
        mFonts->allowFolder("/usr/share/fonts/truetype");
        mFonts->registerFile(nqtext::kDejaVuSans);
        mFonts->setDefaultFile(nqtext::kDejaVuSans);
        NQVideoEngine::Core::TextFontSource::SetShared(mFonts.get());
        // A fixed seed makes each test start from the same sequence of random draws.
        mSeed.engine.seed(7);
        NQVideoEngine::Tindra::RandomTool::SetSharedSeed(&mSeed);
    }
    ~SmartScene()
    {
        // Both shared pointers refer to members of this object, so they are replaced before those
        // members are destroyed.
        NQVideoEngine::Tindra::RandomTool::SetSharedSeed(nullptr);
        NQVideoEngine::Core::TextFontSource::SetShared(mPrevious);
    }
    SmartScene(const SmartScene&) = delete;
    SmartScene& operator=(const SmartScene&) = delete;

private:
    NQVideoEngine::Core::TextFontSource* mPrevious;
    // Must stay above mFonts, which is constructed from its library handle and has to be destroyed
    // first.
    nqtext::FreeTypeLibrary mFt;
    std::unique_ptr<NQVideoEngine::Core::TextFontLibrary> mFonts;
    NQVideoEngine::Tindra::RandomSeed mSeed;
};

inline NQRozuZuruviBuilder* typeBuilder(NQSmartTrackImpl* track)
{
    // Null when the track has no builder or one of another kind.
    return dynamic_cast<NQRozuZuruviBuilder*>(track->builder());
}

inline std::string trackJson(NQSmartTrackImpl* track)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQRenderTrackImpl::JsonWriter writer(buffer);
    track->toJson(writer);
    // A track that writes nothing, such as an invalid one, gives an empty string.
    return std::string(buffer.GetString(), buffer.GetSize());
}

inline rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

inline std::string writeFile(const std::string& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = folder + "/" + name;
    // The stream closes on return, so the bytes are written out before a caller hands the path on.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
}

// Sum of the red, green and blue of every pixel of the last frame drawn.
inline long long frameSum(const templatetest::Edit& edit)
{
    // A black frame gives 0. Equal sums do not prove equal pictures, since pixels may have moved.
    long long sum = 0;
    for (int y = 0; y < edit.height; ++y) {
        for (int x = 0; x < edit.width; ++x) {
            const auto p = edit.at(x, y);
            sum += p.r + p.g + p.b;
        }
    }
    return sum;
}

} // namespace smarttest
