/*
 * Checks the text scale that NQJXConfigUtils computes directly from a template's JSON text and a
 * string to display. Small builders assemble templates with various assets, and the cases sort the
 * answers into -1 when nothing can be measured, 1 when no fitting applies, and some other positive
 * scale for an adaptive box. If a template has several text assets, the last one decides.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit/include/NQJXConfigUtils.h"
#include "runtime/RenderSettings.h"

using namespace NQEdit;

namespace {

// A JX2 template whose assets are the given members of "assets".
std::string templateWith(const std::string& assets)
{
    return R"({"config_v":3,"type":1,"fps":25,"size":[320,240],"duration":50,"main":"main",)"
           R"("comps":[{"name":"main","duration":50,"size":[320,240],"layers":[]}],"assets":[)"
        + assets + "]}";
}

// Uses the key as the "ui_key" too, and pastes the "ui" value in unquoted, so a caller can also
// pass something that is not an object, such as 3.
std::string textAsset(const std::string& key, const std::string& ui)
{
    return R"({"key":")" + key + R"(","type":6,"name":"t","ui_key":")" + key + R"(","ui":)" + ui + "}";
}

const std::string kFont = R"("font_file":"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")";
// Built from kFont, which has to be defined above it: globals of one source file are initialized
// in the order of their definitions.
const std::string kAdaptiveBox
    = R"({"type":3,"size":40,"box_text":true,"adapt":true,"bound":[0,0,120,50],)" + kFont + "}";

} // namespace

// A plain TEST without the GL fixture, since the function takes strings and needs neither a
// session nor a track.
TEST(TextTrackTemplateScale, AnswersFromTheLastTextAssetWithoutASession)
{
    NQVideoEngine::Core::RenderSettings::LoadSystemFont();
    const std::string longText = "A much longer text than the box holds at this size";
    const struct {
        const char* name;
        std::string config;
        std::string text;
        // 0 is a marker for the adaptive cases, whose exact scale depends on font measurements. It
        // is not itself an expected result.
        float expected; // 0: an adaptive scale other than 1
    } cases[] = {
        {"not a template", "not json", "x", -1.0f},
        {"no text asset", templateWith(R"({"key":"3","type":1,"name":"a.png","ui_key":"p","ui":{}})"), "x", -1.0f},
        {"ui not an object", templateWith(textAsset("t", "3")), "x", -1.0f},
        {"point text", templateWith(textAsset("t", R"({"type":3,"size":40,"box_text":false,)" + kFont + "}")), longText,
            1.0f},
        {"box text without adapt",
            templateWith(textAsset("t", R"({"type":3,"size":40,"box_text":true,"bound":[0,0,120,50],)" + kFont + "}")),
            longText, 1.0f},
        {"adaptive box", templateWith(textAsset("t", kAdaptiveBox)), longText, 0.0f},
        {"last asset is measured",
            templateWith(textAsset("a", kAdaptiveBox) + "," + textAsset("b", R"({"type":3,"size":40,)" + kFont + "}")),
            longText, 1.0f},
        {"last asset is adaptive",
            templateWith(textAsset("a", R"({"type":3,"size":40,)" + kFont + "}") + "," + textAsset("b", kAdaptiveBox)),
            longText, 0.0f},
    };
    for (const auto& c : cases) {
        const float scale = NQJXConfigUtils::CalculateTextScaleFromJson(c.config, c.text);
        if (c.expected != 0.0f) {
            // Exact comparison is fine here because -1 and 1 are represented exactly as floats.
            EXPECT_EQ(scale, c.expected) << c.name;
        } else {
            // Needed beside the check against 1, because the failure value -1 also differs from 1.
            EXPECT_GT(scale, 0.0f) << c.name;
            EXPECT_NE(scale, 1.0f) << c.name;
        }
    }
    // The scale follows the text: a longer text is scaled further.
    const std::string adaptive = templateWith(textAsset("t", kAdaptiveBox));
    // Both calls use the same template, so a difference between the scales can come from the text
    // alone.
    const float shorter = NQJXConfigUtils::CalculateTextScaleFromJson(adaptive, "A longer text than fits");
    const float longer = NQJXConfigUtils::CalculateTextScaleFromJson(adaptive, longText + " " + longText);
    EXPECT_NE(shorter, longer);
}
