// Writing JSON text with the engine's throwing buffer.
#include "core/JsonText.h"
#include "support/LimitedRun.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

using namespace NQVideoEngine::Core;

namespace {

// A string of control characters, written six bytes each ("\u0001").
void writeControls(JsonTextWriter& writer, const std::string& controls)
{
    writer.StartArray();
    writer.String(controls.data(), static_cast<rapidjson::SizeType>(controls.size()));
    writer.EndArray();
}

} // namespace

TEST(JsonTextTest, WritesTheWholeText)
{
    std::string out = "stale";
    const std::string controls(1000, '\x01');
    EXPECT_TRUE(writeJsonText(out, "controls", [&](JsonTextWriter& w) { writeControls(w, controls); }));
    EXPECT_EQ(out.size(), controls.size() * 6 + 4);
    EXPECT_EQ(out.substr(0, 8), "[\"\\u0001");
    EXPECT_EQ(jsonText("controls", [&](JsonTextWriter& w) { writeControls(w, controls); }), out);
}

// A text the address space cannot hold: the buffer throws std::bad_alloc where the JSON library's own allocator
// left a null buffer, and the write returns false with nothing. In a child whose address space may grow by
// 64 MiB, a 32 MiB string of control characters (192 MiB once escaped) is written.
TEST(JsonTextTest, TextThatCannotBeHeldGivesFalseAndNothing)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    const std::string controls(32u << 20, '\x01');
    const nqtest::LimitedRun run = nqtest::runWithRoom(64u << 20, [&]() {
        std::string out = "stale";
        const bool written = writeJsonText(out, "controls", [&](JsonTextWriter& w) { writeControls(w, controls); });
        if (written) {
            return out.size() == controls.size() * 6 + 4 ? 3 : 4; // held: the limit shows nothing
        }
        return out.empty() ? 0 : 5;
    });
    EXPECT_EQ(run.signal, 0) << "ended by signal";
    EXPECT_EQ(run.status, 0);
}

// A part written as a text of its own inside another (a variant, a track, an attribute in an edit's document) that
// could not be held came back empty and was taken into the outer text, which was written as whole: the document
// lost the part and the save reported success. The outer text now fails too, naming both.
TEST(JsonTextTest, APartThatCannotBeHeldFailsTheWholeText)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    const std::string controls(32u << 20, '\x01');
    const nqtest::LimitedRun run = nqtest::runWithRoom(64u << 20, [&]() {
        std::string out = "stale";
        bool written = true;
        testing::internal::CaptureStdout();
        try {
            written = writeJsonText(out, "edit", [&](JsonTextWriter& w) {
                w.StartArray();
                w.Int(1);
                const std::string part = jsonText("part", [&](JsonTextWriter& inner) { writeControls(inner, controls); });
                w.String(part.data(), static_cast<rapidjson::SizeType>(part.size()));
                w.EndArray();
            });
        } catch (...) {
            return 6; // the failure left the outer text
        }
        const std::string log = testing::internal::GetCapturedStdout();
        if (written) {
            return 3;
        }
        const bool named = log.find("part: no room to write its JSON text") != std::string::npos
            && log.find("edit: no room to write its JSON text") != std::string::npos;
        return out.empty() && named && jsonTextsOpen() == 0 ? 0 : 5;
    });
    EXPECT_EQ(run.signal, 0) << "ended by signal";
    EXPECT_EQ(run.status, 0);
}
