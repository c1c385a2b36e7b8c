// Writing template JSON text.
#include "template/TemplateJson.h"
#include "support/LimitedRun.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <new>
#include <string>

using namespace NQVideoEngine::Core;

TEST(TemplateJsonTest, WritesCompactTextWithEscapes)
{
    rapidjson::Document document;
    document.Parse("{ \"a\" : [1, 2.5, \"x\\u0001\\\"\"], \"b\" : { } }");
    ASSERT_FALSE(document.HasParseError());
    EXPECT_EQ(TemplateJson::write(document), "{\"a\":[1,2.5,\"x\\u0001\\\"\"],\"b\":{}}");
}

// A text that could not be held was written through the null buffer its failed allocation left (the reader of a
// deep JX1 chain crashed under an address-space limit). The write throws std::bad_alloc instead: in a child whose
// address space leaves 64 MiB, a 32 MiB string of control characters, six bytes each once escaped, is written.
TEST(TemplateJsonTest, TextThatCannotBeHeldThrowsBadAlloc)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    rapidjson::Document document;
    const std::string controls(32u << 20, '\x01');
    document.SetString(controls.data(), static_cast<rapidjson::SizeType>(controls.size()), document.GetAllocator());
    const nqtest::LimitedRun run = nqtest::runWithRoom(64u << 20, [&]() {
        try {
            const std::string text = TemplateJson::write(document);
            return text.size() == controls.size() * 6 + 2 ? 3 : 4; // held: the limit shows nothing
        } catch (const std::bad_alloc&) {
            return 0;
        }
    });
    EXPECT_EQ(run.signal, 0) << "ended by signal";
    EXPECT_EQ(run.status, 0);
}
