/*
 * Holds a list of shapes, one per frame, and draws the source texture through the one that belongs
 * to the current frame. Shapes arrive through loadFromJson or setShapeData, prepareForFrame
 * chooses one and hands it to the drawable shape, and drawSelf fills it with the source as an
 * image pattern. The list owns the shapes while the drawable shape only points at one, so it is
 * detached before the list is cleared. prepareForFrame has to run before drawSelf, which returns
 * false without a chosen shape.
 */
#include "tree/MaskRender.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "core/JsonParse.h"
#include "core/RectT.h"
#include "core/TimeUnit.h"
#include "core/Vec2T.h"
#include "core/geometry/Shape.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/StencilBuffer.h"
#include "gl/shape/Brush.h"
#include "gl/shape/DrawableShape.h"
#include "properties/PropertyJson.h"
#include "template/Config.h"
#include "template/FileCodec.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr const char* kPassName = "JX_Mask_Render";

} // namespace

MaskRender::MaskRender(RenderLayer* layer)
    : RenderPass(layer, kPassName, 0, 0)
{
    makeDrawing();
}

MaskRender::MaskRender(MaskRender& other)
    : RenderPass(other.parent(), kPassName, 0, 0)
    , mStartFrame(other.mStartFrame)
    , mEnabled(other.mEnabled)
{
    // Each shape is duplicated because both passes delete their own lists.
    for (Shape* shape : other.mShapes) {
        mShapes.push_back(shape->duplicate());
    }
    makeDrawing();
}

MaskRender::~MaskRender()
{
    // The drawable shape may still point at a shape of the list, so it lets go before the shapes
    // are deleted.
    if (mDrawableShape) {
        mDrawableShape->setContentShape(nullptr);
    }
    clearShapes();
}

// Makes only what does not exist yet, so callers use it freely before touching the drawable shape.
// The brush comes first because the drawable shape is given a raw pointer to it; being declared
// earlier in the class, the brush is also destroyed after the drawable shape.
void MaskRender::makeDrawing()
{
    if (!mFillBrush) {
        mFillBrush.reset(Brush::imagePattern(nullptr, Vec2T<float>(0, 0), RectT<float>(), 0.0f, 1.0f));
    }
    if (!mDrawableShape) {
        mDrawableShape.reset(DrawableShape::create(mParent, false));
        mDrawableShape->setAntiAlias(true);
        mDrawableShape->setFillBrush(mFillBrush.get());
    }
}

void MaskRender::clearShapes()
{
    for (Shape* shape : mShapes) {
        delete shape;
    }
    mShapes.clear();
}

void MaskRender::setParent(RenderLayer* parent)
{
    RenderPass::setParent(parent);
    if (mDrawableShape) {
        mDrawableShape->setParent(parent);
    }
}

void MaskRender::unprepare()
{
    // Only the stencil buffer goes; the shapes stay, and prepareForFrame makes a new buffer when
    // it is needed.
    mStencilBuffer.reset();
    RenderPass::unprepare();
}

bool MaskRender::isShapeInverse() const
{
    return mDrawableShape && mDrawableShape->isShapeInverse();
}

void MaskRender::setShapeInverse(bool inverse)
{
    makeDrawing();
    mDrawableShape->setShapeInverse(inverse);
}

void MaskRender::setShapeData(const std::vector<Shape*>& shapes, bool takeOwnership)
{
    makeDrawing();
    mDrawableShape->setContentShape(nullptr);
    clearShapes();
    for (Shape* shape : shapes) {
        if (shape != nullptr) {
            // With ownership taken, the pointers go straight into the list and are deleted by
            // clearShapes, so the caller must not delete them. Null entries are skipped.
            mShapes.push_back(takeOwnership ? shape : shape->duplicate());
        }
    }
    mStartFrame = 0;
}

bool MaskRender::readShapes(const rapidjson::Value& frames)
{
    if (!frames.IsArray()) {
        return false;
    }
    for (const rapidjson::Value& frame : frames.GetArray()) {
        // One shape is added per element whatever the element holds, so that position n in the
        // list stays n frames after the start frame.
        auto* shape = new Shape();
        shape->addPathFromJson(frame);
        mShapes.push_back(shape);
    }
    return true;
}

void MaskRender::loadFromJson(const rapidjson::Value& json, Config* config)
{
    makeDrawing();
    // The old shapes go before anything is read. A missing file, text that does not parse or a
    // document that is not an object therefore leaves the mask without shapes, and drawing then
    // returns false.
    mDrawableShape->setContentShape(nullptr);
    clearShapes();
    if (json.IsArray()) {
        readShapes(json);
        mStartFrame = 0;
        return;
    }
    if (!json.IsString() || config == nullptr) {
        return;
    }
    std::unique_ptr<FileCodec> codec(config->loadDataFile(std::string(json.GetString(), json.GetStringLength())));
    if (!codec) {
        return;
    }
    rapidjson::Document doc;
    if (!JsonParse::parse(doc, codec->text(), "mask data") || !doc.IsObject()) {
        return;
    }
    const rapidjson::Value* index = PropertyJson::member(doc, "index");
    if (index != nullptr && index->IsInt()) {
        mStartFrame = index->GetInt();
    }
    const rapidjson::Value* data = PropertyJson::member(doc, "data");
    if (data != nullptr && data->IsArray() && !data->Empty()) {
        readShapes(*data);
    }
}

void MaskRender::prepareForFrame(const TimeUnit& time)
{
    RenderPass::prepareForFrame(time);
    makeDrawing();
    // No stencil buffer is made for an empty list; clearing the content shape is what makes
    // drawSelf return false.
    if (mShapes.empty()) {
        mDrawableShape->setContentShape(nullptr);
        return;
    }
    const int w = width(true);
    const int h = height(true);
    if (!mStencilBuffer || !mStencilBuffer->suitable(w, h)) {
        // The unsuitable buffer is released before its successor is made, so the two do not exist
        // side by side.
        mStencilBuffer.reset();
        mStencilBuffer
            = std::make_unique<StencilBuffer>(w, h, mParent != nullptr ? mParent->textureManager() : nullptr);
    }
    mDrawableShape->setSize(width(false), height(false));
    const long long f = time.frame(false);
    size_t index = 0;
    // Frames outside the list hold its nearest end. With a start frame of 10 and 5 shapes, frame 3
    // takes shape 0, frame 12 takes shape 2, and frame 30, at offset 20, takes shape 4.
    if (f > mStartFrame) {
        const long long offset = f - mStartFrame;
        index = offset < static_cast<long long>(mShapes.size()) ? static_cast<size_t>(offset) : mShapes.size() - 1;
    }
    mDrawableShape->setContentShape(mShapes[index]);
}

bool MaskRender::drawSelf(const std::shared_ptr<GLTexture>& source, const TimeUnit& time)
{
    if (!mDrawableShape || !mDrawableShape->hasContentShape() || !source || mParent == nullptr) {
        return false;
    }
    std::shared_ptr<GLFrameBufferManager> frameBuffers = mParent->frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = frameBuffers ? frameBuffers->currentDestination() : nullptr;
    if (!destination) {
        return false;
    }
    const int w = width(false);
    const int h = height(false);
    if (mStencilBuffer) {
        destination->setAttachment(GLRenderDestination::StencilAttachment, mStencilBuffer->renderbuffer(), false);
    }
    destination->setAttachmentEnable(false, true);
    // The pattern covers the pass's full size from the origin, so the source keeps its place and
    // the shape only decides which part of it shows.
    mFillBrush->setImagePattern(source, Vec2T<float>(static_cast<float>(w), static_cast<float>(h)),
        RectT<float>(0, 0, static_cast<float>(w), static_cast<float>(h)), 0.0f, 1.0f);
    const bool drew = mDrawableShape->draw(source, time);
    // The brush outlives the draw, so the source is taken out of it again.
    mFillBrush->setImagePattern(nullptr);
    return drew;
}

} // namespace Core
} // namespace NQVideoEngine
