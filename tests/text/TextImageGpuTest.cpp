#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "text/TextBuilder.h"
#include "text/TextFontSource.h"
#include "text/TextImage.h"

using namespace NQVideoEngine::Core;
using Image = TextBuilder::ImageDataS;

namespace {

struct ImageDeleter {
    void operator()(Image* image) const
    {
        if (image != nullptr) {
            std::free(image->data);
            delete image;
        }
    }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

class TextImageGpuTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        nqtest::GLTest::SetUp();
        fonts.reset(new TextFontLibrary(ft.library));
        fonts->allowFolder("/usr/share/fonts/truetype");
        ASSERT_TRUE(fonts->registerFile(nqtext::kDejaVuSans));
        fonts->setDefaultFile(nqtext::kDejaVuSans);
    }

    ImagePtr draw(const std::string& json, Vec2T<float>* offset = nullptr, bool premultiplied = true)
    {
        return ImagePtr(TextBuilder::DrawImage(json, "", "", offset, premultiplied, fonts.get()));
    }

    nqtext::FreeTypeLibrary ft;
    std::unique_ptr<TextFontLibrary> fonts;
};

} // namespace

TEST_F(TextImageGpuTest, WorkerRoadMeasuresTheImageAndLeavesTheCallersContext)
{
    QOpenGLContext* mine = QOpenGLContext::currentContext();
    Vec2T<float> plain;
    Vec2T<float> started;
    ImagePtr a = draw(R"({"type": 3, "default": "A", "size": 40})", &plain);
    ImagePtr b = draw(R"({"type": 3, "default": "A", "size": 40, "img_start": [10, 20]})", &started);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(QOpenGLContext::currentContext(), mine);
    EXPECT_EQ(a->valid, 1);
    EXPECT_EQ(a->colorFormat, 6);
    EXPECT_EQ(a->stride, a->width * 4);
    EXPECT_EQ(a->fontSize, 40);
    // One glyph smaller than the size still gives at least size x size.
    EXPECT_GE(a->width, 40);
    EXPECT_GE(a->height, 40);
    EXPECT_EQ(b->width, a->width);
    EXPECT_EQ(started.x - plain.x, -10.0f);
    EXPECT_EQ(started.y - plain.y, -20.0f);
}

TEST_F(TextImageGpuTest, AbsurdSizesAreRefusedBeforeDrawing)
{
    ImagePtr image;
    const std::string log
        = nqtest::captureLog([&] { image = draw(R"({"type": 3, "default": "WWWWWWWW", "size": 30000})"); });
    EXPECT_FALSE(image);
    EXPECT_NE(log.find("text image: size"), std::string::npos) << log;
}

TEST_F(TextImageGpuTest, NoRendererInstalledGivesNoImage)
{
    const TextImageHooks installed = textImageHooks();
    TextImageHooks none = installed;
    none.renderDocument = nullptr;
    installTextImageHooks(none);
    ImagePtr image;
    const std::string log = nqtest::captureLog([&] { image = draw(R"({"default": "A"})"); });
    installTextImageHooks(installed);
    EXPECT_FALSE(image);
    EXPECT_NE(log.find("no GPU text renderer"), std::string::npos) << log;
}

TEST_F(TextImageGpuTest, TwoThreadsDrawAtOnce)
{
    const std::string json = R"({"type": 3, "default": "Two", "size": 30})";
    ImagePtr reference = draw(json);
    ASSERT_TRUE(reference);
    std::vector<ImagePtr> results(2);
    std::thread first([&] { results[0] = draw(json); });
    std::thread second([&] { results[1] = draw(json); });
    first.join();
    second.join();
    for (const ImagePtr& r : results) {
        ASSERT_TRUE(r);
        ASSERT_EQ(r->width, reference->width);
        ASSERT_EQ(r->height, reference->height);
        EXPECT_EQ(std::vector<uint8_t>(r->data, r->data + r->stride * r->height),
            std::vector<uint8_t>(reference->data, reference->data + reference->stride * reference->height));
    }
}
