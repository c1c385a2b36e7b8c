/*
 * Renders small live-camera scenes through a RenderContext and checks what its
 * CameraTemplateManager puts on screen. The tests share one path: a one-colour camera goes in
 * through setProvider, a template or effect settings are set on the manager, and a draw carries
 * them to the default camera layer, whose source, scale, effects and pixels are then inspected. A
 * change is therefore looked for after a draw, not right after its setter. The face tests also
 * plug fake tracker callbacks into the shared MediaFlowFunc instance and take them out again
 * before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "effects/FaceTestFaces.h"
#include "effects/face/FaceBeauty.h"
#include "effects/face/FaceReshape.h"
#include "effects/face/FaceTouch.h"
#include "gl/GLTexture.h"
#include "media/AVSource.h"
#include "media/AVSourceFaceHooks.h"
#include "media/BaseVideoSourceProvider.h"
#include "runtime/CameraTemplateManager.h"
#include "runtime/RenderContext.h"
#include "runtime/TemplateKindFixtures.h"
#include "support/DrawnFrame.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderEffect.h"

using namespace NQVideoEngine::Core;
using kindtest::TemplateFolder;
using nqtest::GLTest;
using nqtest::pixelAt;

namespace {

// A live camera giving frames of one colour.
class ColourCamera : public BaseVideoSourceProvider {
public:
    // The buffer is tightly packed RGBA, so a 4 x 4 camera holds 4 * 4 * 4 = 64 bytes. The cast
    // turns the whole product into size_t before the multiplication, so large sizes do not
    // overflow an int.
    ColourCamera(int width, int height, unsigned char r, unsigned char g, unsigned char b)
        : mPixels(static_cast<size_t>(width) * height * 4)
    {
        mMetadata.width = width;
        mMetadata.height = height;
        mMetadata.fps = 25;
        mMetadata.hasVideo = true;
        for (size_t i = 0; i < mPixels.size(); i += 4) {
            mPixels[i] = r;
            mPixels[i + 1] = g;
            mPixels[i + 2] = b;
            mPixels[i + 3] = 255;
        }
    }
    // The texture exists only if a frame was asked for. Deleting it is GL work, so the last
    // reference to the camera has to go while the GL context is still current.
    ~ColourCamera() override
    {
        if (mTexture) {
            DeleteTexture(*mTexture);
        }
    }
    bool isValid() override { return true; }
    std::string getFilePath() override { return "camera"; }
    bool readNextFrame(RenderManager*) override { return true; }
    bool readFrame(RenderManager*, const TimeUnit&) override { return true; }
    bool ownTexture() override { return true; }
    // The texture is uploaded on the first call and the same object is handed out from then on,
    // which is enough because the picture never changes. The caller's pointer is replaced,
    // whatever it held before.
    bool updateTextureWithCurrentFrameData(RenderManager*, std::shared_ptr<GLTexture>& texture) override
    {
        if (!mTexture) {
            mTexture = std::make_shared<GLTexture>(
                CreateTexture(mMetadata.width, mMetadata.height, true, mPixels.data()));
        }
        texture = mTexture;
        return true;
    }
    int64_t getCurrentFrameSize() override { return static_cast<int64_t>(mPixels.size()); }
    using BaseVideoSourceProvider::getCurrentFrameData;
    // There is no frame data in memory to offer: null with a line size of 0 leaves the texture as
    // the way to the pixels.
    unsigned char* getCurrentFrameData(unsigned long& lineSize) override
    {
        lineSize = 0;
        return nullptr;
    }
    ColorFormat outputColorFormat() override { return ColorFormatRGBA; }

private:
    std::vector<unsigned char> mPixels;
    std::shared_ptr<GLTexture> mTexture;
};

// The camera text is pasted in unquoted after its key, so it must be a complete JSON value such as
// {"filling":1}.
std::string cameraJson(const std::string& name, int w, int h, int frames, const std::string& camera)
{
    return kindtest::templateJson(TemplateTypeCamera, name, w, h, frames, "#ff0000", R"(,"camera":)" + camera);
}

// Gives the first effect with this match name, or null if the layer has none, so tests use it to
// prove absence as well as presence.
RenderEffect* effectNamed(RenderAVLayer* layer, const std::string& name)
{
    for (RenderEffect* effect : layer->effects()) {
        if (effect->matchName() == name) {
            return effect;
        }
    }
    return nullptr;
}

} // namespace

// Follows a context without any template from no camera at all, to a camera that covers the
// player, to the chroma key being switched on and off. The order matters, as each step starts from
// the state the last one left.
TEST_F(GLTest, PlainCameraFillsThePlayerFromTheNextFrame)
{
    Config player(16, 8, 25.0, 50, "main", TemplateTypeNormal);
    player.setBackgroundColor(ColorT<float>(0, 0, 1, 1));
    RenderContext context(&player, false, 0, -1);
    CameraTemplateManager* camera = context.cameraTemplateManager();
    ASSERT_NE(camera, nullptr);
    RenderAVLayer* layer = camera->defaultCameraLayer();
    EXPECT_EQ(context.layerGroup(layer->layerID()), LayerGroupLiveCamera);
    EXPECT_FALSE(layer->enabled()) << "no camera yet";

    // Without a provider the call is refused with a log message, and the disabled layer lets the
    // blue player background through.
    const std::string log = nqtest::captureLog([&] { EXPECT_FALSE(camera->setTemplate(nullptr, nullptr)); });
    EXPECT_NE(log.find("no camera provider"), std::string::npos);
    EXPECT_EQ(pixelAt(context, 8, 4), (std::vector<int>{0, 0, 255, 255}));

    // The source key is there as soon as the provider is set, but the layer shows the camera only
    // from the next rendered frame.
    camera->setProvider(std::make_shared<ColourCamera>(4, 4, 0, 255, 0));
    EXPECT_EQ(camera->cameraSourceKey(), "camera_source___0");
    // A 4 x 4 camera covers a 16 x 8 frame: scaled by 4, centred.
    EXPECT_EQ(pixelAt(context, 1, 1), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(context, 14, 6), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_TRUE(layer->enabled());
    // Covering takes the larger ratio, max(16 / 4, 8 / 4) = 4. The picture becomes 16 x 16, so 4
    // rows are cut off at the top and 4 at the bottom, and its centre lies at x = 16 / 2 = 8.
    EXPECT_FLOAT_EQ(layer->scale().x, 4.0f);
    EXPECT_FLOAT_EQ(layer->position().x, 8.0f);

    // Chroma key settings set the dirty bit only when they change; two unset key colours are equal.
    ChromaKeySettings key;
    key.enabled = true;
    camera->setChromaKeySettings(key);
    // The setter only marks the change. The next draw adds the effect to the layer and clears the
    // bit.
    EXPECT_EQ(camera->dirtyFlags() & CameraTemplateManager::DirtyChromaKey, CameraTemplateManager::DirtyChromaKey);
    context.draw();
    EXPECT_EQ(camera->dirtyFlags() & CameraTemplateManager::DirtyChromaKey, 0);
    EXPECT_NE(effectNamed(layer, "JX_Chroma_Key"), nullptr);
    camera->setChromaKeySettings(key);
    EXPECT_EQ(camera->dirtyFlags() & CameraTemplateManager::DirtyChromaKey, 0);
    ChromaKeySettings a = key;
    ChromaKeySettings b = key;
    // One negative component is enough for a colour to count as unset: red is -1 in a and green is
    // -2 in b. They compare equal although their other numbers differ, so swapping one for the
    // other would not raise the dirty bit.
    a.keyColor = ColorT<float>(-1, 0, 0, 1);
    b.keyColor = ColorT<float>(0.5f, -2, 0, 1);
    EXPECT_FALSE(a != b);
    key.enabled = false;
    camera->setChromaKeySettings(key);
    context.draw();
    EXPECT_EQ(effectNamed(layer, "JX_Chroma_Key"), nullptr);
}

// Loads one template per fill mode into the same context, so each round also checks that a
// template properly replaces the one before it, and finally goes back to the plain camera.
TEST_F(GLTest, CameraTemplateFitsTheCameraInEachFillMode)
{
    // A 128 x 72 camera in a 72 x 128 composition: fx = 0.5625, fy = 1.7778.
    Config player(72, 128, 25.0, 100, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    CameraTemplateManager* camera = context.cameraTemplateManager();
    camera->setProvider(std::make_shared<ColourCamera>(128, 72, 0, 255, 0));
    context.draw();

    const float fx = 72.0f / 128.0f;
    const float fy = 128.0f / 72.0f;
    // The fill number written to the template, the scale expected on both axes, and whether a
    // blurred copy of the camera has to lie beneath the camera layer.
    struct Case {
        int fill;
        float scale;
        bool background;
    };
    // With fx the camera fits the width: 128 * 0.5625 = 72 wide and 72 * 0.5625 = 40.5 high,
    // leaving bands above and below. With fy it fills the height: 72 * 1.7778 = 128 high and about
    // 227.6 wide, so the sides are cut. Mode 9 keeps the camera's own size.
    const Case cases[] = {
        {0, fy, false}, {1, fx, true}, {2, fx, false}, {3, fx, false}, {4, fx, true}, {5, fy, false},
        {6, fy, true}, {9, 1.0f, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        TemplateFolder folder(cameraJson("camtpl" + std::to_string(index++), 72, 128, 50,
            R"({"filling":)" + std::to_string(c.fill) + R"(,"camera_Key":"fill"})"));
        auto config = folder.config();
        ASSERT_TRUE(config->isValid());
        bool called = false;
        // The callback writes to a local of this round through a reference, so it has to have run
        // by the end of the draw below; the check right after that draw confirms it.
        ASSERT_TRUE(camera->setTemplate(config.get(), [&called] { called = true; }));
        context.draw();
        EXPECT_TRUE(called) << c.fill;
        ASSERT_NE(camera->currentTemplate(), nullptr) << c.fill;
        ASSERT_EQ(camera->cameraLayers().size(), 1u) << c.fill;
        RenderAVLayer* layer = camera->cameraLayers().front();
        EXPECT_EQ(layer->sourceID(), camera->cameraSourceKey());
        EXPECT_NEAR(layer->scale().x, c.scale, 1e-4) << c.fill;
        EXPECT_NEAR(layer->scale().y, c.scale, 1e-4) << c.fill;
        // The two 64s have different origins: the anchor is half the camera's width of 128, the
        // position half the composition's height of 128. Together they put the camera's centre on
        // the centre of the composition.
        EXPECT_FLOAT_EQ(layer->anchor().x, 64) << c.fill;
        EXPECT_FLOAT_EQ(layer->position().y, 64) << c.fill;
        RenderComp* comp = layer->parentComp();
        const std::vector<RenderLayer*> layers = comp->layers();
        ASSERT_EQ(layers.size(), c.background ? 2u : 1u) << c.fill;
        // The background comes first in the layer list, beneath the camera. It shows the same
        // source at scale fy whatever the camera's own scale is, so it reaches all edges of the
        // composition.
        if (c.background) {
            auto* background = dynamic_cast<RenderAVLayer*>(layers.front());
            ASSERT_NE(background, nullptr);
            EXPECT_EQ(background->sourceID(), camera->cameraSourceKey());
            EXPECT_NEAR(background->scale().x, fy, 1e-4);
            EXPECT_NE(effectNamed(background, "JX_Gaussian_Blur"), nullptr);
        }
        // The template shows through the default camera layer from its first frame.
        EXPECT_EQ(camera->defaultCameraLayer()->sourceID(), camera->templateSourceKey());
        EXPECT_TRUE(camera->defaultCameraLayer()->enabled());
    }
    // Anything but a camera template brings the plain camera back at the next frame.
    EXPECT_FALSE(camera->setTemplate(nullptr, nullptr));
    context.draw();
    EXPECT_EQ(camera->currentTemplate(), nullptr);
    EXPECT_EQ(camera->defaultCameraLayer()->sourceID(), camera->cameraSourceKey());
}

// The camera has exactly the size of the composition, so at fill mode 9, which does not scale, it
// covers every pixel. The template's own colour is red, so green in the middle proves that the
// camera is what is drawn.
TEST_F(GLTest, AJX1CameraTemplateShowsTheCamera)
{
    Config player(72, 128, 25.0, 100, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    CameraTemplateManager* camera = context.cameraTemplateManager();
    camera->setProvider(std::make_shared<ColourCamera>(72, 128, 0, 255, 0));
    context.draw();
    TemplateFolder folder(kindtest::jx1TemplateJson(TemplateTypeCamera, "jx1camera", 72, 128, 50, "#ff0000",
                              R"(,"camera":{"filling":9,"camera_Key":"fill"})"),
        "config.json");
    auto config = folder.config();
    ASSERT_TRUE(config->isValid());
    ASSERT_EQ(config->configType(), ConfigTypeJX1);
    ASSERT_TRUE(camera->setTemplate(config.get(), nullptr));
    context.draw();
    ASSERT_NE(camera->currentTemplate(), nullptr);
    ASSERT_EQ(camera->cameraLayers().size(), 1u) << "the camera takes the place of the JX1 asset";
    EXPECT_EQ(camera->cameraLayers().front()->sourceID(), camera->cameraSourceKey());
    EXPECT_EQ(camera->defaultCameraLayer()->sourceID(), camera->templateSourceKey());
    EXPECT_EQ(pixelAt(context, 36, 64), (std::vector<int>{0, 255, 0, 255}));
}

// Checks how a camera template turns the running time of the player into a frame of its own
// composition, for both loop types and for lengths of zero.
TEST_F(GLTest, CameraTemplateClock)
{
    Config player(72, 128, 25.0, 1000, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    CameraTemplateManager* camera = context.cameraTemplateManager();
    camera->setProvider(std::make_shared<ColourCamera>(8, 8, 0, 255, 0));

    // Frame f is set on the template's main composition, and n is the local frame it must then
    // show.
    struct Row {
        long long f;
        long long n;
    };
    struct Table {
        int frames;
        const char* camera;
        std::vector<Row> rows;
    };
    // Loop type 1 plays all 100 frames, then holds the last one for the interval: the period is
    // 100 + 20 = 120, so 119 still shows 99, 120 shows 0, and -1 wraps round to the held 99. Loop
    // type 2 plays up to the start, then repeats start to end plus the interval: (50 - 10) + 5 =
    // 45 frames, so 54 holds 50 and 55 is back at 10. With two counted loops, frames from 100 on
    // are shifted by 2 * 45 = 90, so 141 shows 51.
    const std::vector<Table> tables = {
        {100, R"({"loop_type":1,"interval":20})", {{0, 0}, {99, 99}, {100, 99}, {119, 99}, {120, 0}, {-1, 99}}},
        {100, R"({"loop_type":2,"start_time":10,"end_time":50,"interval":5,"loop":true})",
            {{5, 5}, {10, 10}, {50, 50}, {54, 50}, {55, 10}, {56, 11}}},
        // T = 100 + 2 * 45 = 190: intro, two loops, outro, then it all starts again.
        {100, R"({"loop_type":2,"start_time":10,"end_time":50,"interval":5,"loop_num":2,"loop":false})",
            {{5, 5}, {55, 10}, {140, 50}, {141, 51}, {189, 99}, {190, 0}}},
        // Zero-length compositions: no modulo by zero, frame 0.
        {0, R"({"loop_type":1,"interval":0})", {{0, 0}, {33, 0}}},
        {0, R"({"loop_type":2,"start_time":0,"end_time":0,"interval":0,"loop":true})", {{0, 0}, {12, 0}}},
        {0, R"({"loop_type":2,"start_time":0,"end_time":0,"interval":0,"loop_num":0,"loop":false})",
            {{0, 0}, {12, 0}}},
    };
    int index = 0;
    for (const Table& table : tables) {
        TemplateFolder folder(cameraJson("clock" + std::to_string(index++), 72, 128, table.frames, table.camera));
        auto config = folder.config();
        ASSERT_TRUE(camera->setTemplate(config.get(), nullptr));
        context.draw();
        // A composition of zero frames must still load and get a source key, or the zero-length
        // rows would test nothing.
        ASSERT_FALSE(camera->templateSourceKey().empty()) << table.camera;
        ASSERT_NE(camera->currentTemplate(), nullptr);
        RenderComp* comp = context.comp(camera->currentTemplate()->mainCompName());
        ASSERT_NE(comp, nullptr) << table.camera;
        for (const Row& row : table.rows) {
            // The time is set directly on the composition, without a draw, so the rows can jump to
            // any frame, even a negative one. The long long argument counts frames at 25 a second.
            EXPECT_TRUE(comp->setCurrentCompTime(TimeUnit(row.f, 25.0)));
            EXPECT_EQ(comp->currentLocalTime().frame(false), row.n) << table.camera << " at " << row.f;
        }
    }
}

namespace {

// An opaque token, compared by the fake callbacks and never dereferenced. It shows that the handle
// set on the source is the one that reaches the tracker.
void* const kHandle = reinterpret_cast<void*>(0x1234);

int32_t twoFaces(void* handle)
{
    return handle == kHandle ? 2 : 0;
}

// The values tell the faces apart: face 0 gives 0, 1, 2 and face 1 gives 10, 11, 12. Both buffers
// come from malloc and no pointer to them is kept here, so they belong to the caller. An unknown
// handle leaves the outputs as they were.
void faceOf(void* handle, int32_t index, float** points, int32_t* count, void** extra)
{
    if (handle != kHandle) {
        return;
    }
    *count = 3;
    *points = static_cast<float*>(malloc(3 * sizeof(float)));
    for (int i = 0; i < 3; ++i) {
        (*points)[i] = static_cast<float>(index * 10 + i);
    }
    *extra = malloc(16);
}

} // namespace

// Follows faces from the host's callbacks through the camera source to the manager's reshape data,
// then checks that switching the reshape off stops the tracking while another face effect stays
// on.
TEST_F(GLTest, FaceReshapeGetsTheHostTrackersFaces)
{
    MediaFlowFunc* host = MediaFlowFunc::instance();
    ASSERT_EQ(host, MediaFlowFunc::instance());
    // MediaFlowFunc is one instance for the whole process, so these callbacks stay in force until
    // the end of the test sets them back to null.
    host->faceCount = twoFaces;
    host->faceLandmark = faceOf;

    Config player(16, 8, 25.0, 50, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    CameraTemplateManager* camera = context.cameraTemplateManager();
    camera->setProvider(std::make_shared<ColourCamera>(4, 4, 0, 255, 0));
    AVSource* source = context.source(camera->cameraSourceKey());
    ASSERT_NE(source, nullptr);
    // The callbacks answer only to this handle, so without this line the tracker would report 0
    // faces.
    source->setLiveLandmarkHandle(kHandle);
    EXPECT_TRUE(source->hasFaceLandmarkGraph());

    FaceReshapeSettings reshape;
    reshape.enabled = true;
    reshape.faceSlim = 40;
    camera->setFaceReshapeSettings(reshape);
    context.draw();
    RenderAVLayer* layer = camera->defaultCameraLayer();
    EXPECT_NE(effectNamed(layer, "JX_Face_ReShape_Mediapipe"), nullptr);
    const std::vector<FaceLandmarkKeyFrame>& faces = camera->reshapeFaceData();
    ASSERT_EQ(faces.size(), 2u);
    // The manager keeps the tracker's numbers as they came, and each face gets a default
    // transform.
    EXPECT_EQ(faces[1].landmarks, (std::vector<float>{10, 11, 12}));
    EXPECT_EQ(faces[0].transform, Mat4T<float>());

    // Switching the reshape off detaches the face tracking of the camera, whatever else is on.
    FaceBeautySettings2 beauty;
    beauty.enabled = true;
    camera->setFaceBeautySettings2(beauty);
    reshape.enabled = false;
    camera->setFaceReshapeSettings(reshape);
    context.draw();
    EXPECT_FALSE(source->hasFaceLandmarkGraph());
    EXPECT_EQ(effectNamed(layer, "JX_Face_ReShape_Mediapipe"), nullptr);
    EXPECT_NE(effectNamed(layer, "JX_Face_Beauty"), nullptr);
    EXPECT_TRUE(camera->reshapeFaceData().empty());
    host->faceCount = nullptr;
    host->faceLandmark = nullptr;
}

namespace {

// Differs from kHandle, so neither pair of fakes answers for the other's source.
void* const kMeshHandle = reinterpret_cast<void*>(0x5678);

int32_t oneFace(void* handle)
{
    return handle == kMeshHandle ? 1 : 0;
}

// A 478-point face in the middle of the picture, normalised as a tracker gives it.
void meshFaceOf(void* handle, int32_t, float** points, int32_t* count, void** extra)
{
    if (handle != kMeshHandle) {
        return;
    }
    // The count passed on is the number of floats, not of points: with three floats a point, 478
    // points make 1434.
    const std::vector<float> landmarks = facetest::meshFace(0.5f, 0.5f, 0.6f).landmarks;
    *count = static_cast<int32_t>(landmarks.size());
    *points = static_cast<float*>(malloc(landmarks.size() * sizeof(float)));
    std::copy(landmarks.begin(), landmarks.end(), *points);
    *extra = nullptr;
}

} // namespace

// Sets all three groups of face settings before a single draw and reads them back from the effects
// on the layer. No tracker is attached here: the effects and their values do not depend on a face
// being found.
TEST_F(GLTest, CameraFaceEffectsReceiveTheirSettingsScaled)
{
    Config player(16, 8, 25.0, 50, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    CameraTemplateManager* camera = context.cameraTemplateManager();
    camera->setProvider(std::make_shared<ColourCamera>(4, 4, 0, 255, 0));

    // The numbers within a group differ from each other, so two settings swapped on their way to
    // the effect would be noticed.
    FaceBeautySettings touch{true, 7, 20, 35, 45, 55, 25};
    FaceBeautySettings2 beauty{true, 30, 60, -40};
    FaceReshapeSettings reshape{true, 10, 20, 30, 40, 50, 60, 70, 80};
    camera->setFaceBeautySettings(touch);
    camera->setFaceBeautySettings2(beauty);
    camera->setFaceReshapeSettings(reshape);
    context.draw();
    RenderAVLayer* layer = camera->defaultCameraLayer();

    auto* touchEffect = dynamic_cast<FaceTouch*>(effectNamed(layer, "JX_Face_Touch"));
    ASSERT_NE(touchEffect, nullptr);
    EXPECT_FLOAT_EQ(touchEffect->getBlurAmount(), 7.0f);
    EXPECT_FLOAT_EQ(touchEffect->getSkinColorRange(), 20.0f);
    EXPECT_FLOAT_EQ(touchEffect->getWhiten(), 35.0f);
    EXPECT_FLOAT_EQ(touchEffect->getRedden(), 45.0f);
    EXPECT_FLOAT_EQ(touchEffect->getPinking(), 55.0f);
    // The other touch values arrive unchanged, but the hue is divided by 100: 25 becomes 0.25.
    EXPECT_FLOAT_EQ(touchEffect->skinHue(), 0.25f);

    auto* beautyEffect = dynamic_cast<FaceBeauty*>(effectNamed(layer, "JX_Face_Beauty"));
    ASSERT_NE(beautyEffect, nullptr);
    EXPECT_EQ(beautyEffect->complexionIntensity(), 30);
    EXPECT_EQ(beautyEffect->adjustIntensity(), 60);
    EXPECT_EQ(beautyEffect->coldWarmIntensity(), -40);

    auto* reshapeEffect = dynamic_cast<FaceReshape*>(effectNamed(layer, "JX_Face_ReShape_Mediapipe"));
    ASSERT_NE(reshapeEffect, nullptr);
    const FaceReshape::Uniforms u = reshapeEffect->uniforms();
    // Most strengths are the setting divided by 50, so 10 gives 0.2 and 80 gives 1.6. The mouth is
    // divided by 100, so 50 gives 0.5, and the nose width changes sign, so 70 gives -1.4.
    const std::vector<std::pair<float, float>> strengths = {
        {u.faceShaveStrength, 0.2f},
        {u.eyeEnlargeStrength, 0.4f},
        {u.chinChangeStrength, 0.6f},
        {u.faceSlimStrength, 0.8f},
        {u.mouthAdjustStrength, 0.5f},
        {u.noseLengthStrength, 1.2f},
        {u.noseWidthStrength, -1.4f},
        {u.foreHeadEnlargeStrength, 1.6f},
    };
    for (size_t k = 0; k < strengths.size(); ++k) {
        EXPECT_FLOAT_EQ(strengths[k].first, strengths[k].second) << "strength " << k;
    }

    // A later change reaches the effect already on the layer.
    reshape.noseWidth = -25;
    camera->setFaceReshapeSettings(reshape);
    context.draw();
    // The same pointer shows that the effect is updated in place, not replaced. The nose width of
    // -25 becomes -(-25) / 50 = 0.5.
    EXPECT_EQ(effectNamed(layer, "JX_Face_ReShape_Mediapipe"), reshapeEffect);
    EXPECT_FLOAT_EQ(reshapeEffect->uniforms().noseWidthStrength, 0.5f);
}

// The tracker gives positions as fractions of the picture, while the effect works in pixels of the
// camera, not of the player. A point at (0.5, 0.5) must arrive as (32, 16) for the 64 x 32 camera;
// the 16 x 8 player would make it (8, 4).
TEST_F(GLTest, CameraFacesReachTheReshapeEffectInCameraPixels)
{
    MediaFlowFunc* host = MediaFlowFunc::instance();
    host->faceCount = oneFace;
    host->faceLandmark = meshFaceOf;

    Config player(16, 8, 25.0, 50, "main", TemplateTypeNormal);
    RenderContext context(&player, false, 0, -1);
    CameraTemplateManager* camera = context.cameraTemplateManager();
    camera->setProvider(std::make_shared<ColourCamera>(64, 32, 0, 255, 0));
    AVSource* source = context.source(camera->cameraSourceKey());
    ASSERT_NE(source, nullptr);
    source->setLiveLandmarkHandle(kMeshHandle);

    FaceReshapeSettings reshape;
    reshape.enabled = true;
    reshape.eyeEnlarge = 50;
    camera->setFaceReshapeSettings(reshape);
    context.draw();
    auto* effect = dynamic_cast<FaceReshape*>(effectNamed(camera->defaultCameraLayer(), "JX_Face_ReShape_Mediapipe"));
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->faces().size(), 1u);
    const std::vector<float> given = facetest::meshFace(0.5f, 0.5f, 0.6f).landmarks;
    const std::vector<float>& shown = effect->faces()[0].frame.landmarks;
    ASSERT_EQ(shown.size(), given.size());
    // Landmarks are stored three floats to a point, so point 33 starts at index 99. The first
    // float scales with the width and the second with the height.
    for (size_t i : {size_t(0), size_t(33 * 3), size_t(263 * 3)}) {
        EXPECT_NEAR(shown[i], given[i] * 64.0f, 1e-3f) << "point " << i / 3;
        EXPECT_NEAR(shown[i + 1], given[i + 1] * 32.0f, 1e-3f) << "point " << i / 3;
    }

    // Every frame takes the tracker's current faces: none now, none on the effect.
    host->faceCount = nullptr;
    context.draw();
    EXPECT_TRUE(effect->faces().empty());
    // The reshape is still on, so nothing has detached the handle from the source; both it and the
    // remaining callback are taken back by hand.
    host->faceLandmark = nullptr;
    source->setLiveLandmarkHandle(nullptr);
}
