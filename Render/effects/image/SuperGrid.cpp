/*
 * Fills the cells of a grid layout with images of other layers and draws each cell as a shape with
 * an image brush. prepareForFrame loads the settings and brings the layout model up to date;
 * drawSelf then fetches the images, builds or reuses one shape per cell and draws them through a
 * private render layer that supplies the projection. The model works in layout pixels, fixed when
 * it is created, and drawSelf stretches these to the current view. generateSourceTime reports
 * which layers are needed at a time and relies on neither the model nor the shapes.
 */
#include "effects/image/SuperGrid.h"

#include "core/corelog.h"
#include "effects/image/SuperGridLayout.h"
#include "effects/image/SuperGridPolygonModel.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "shapes/PLBrush.h"
#include "shapes/PLShape.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperGrid::kMatchName = "JX_SuperGrid";

namespace {

const EffectRegistrar<SuperGrid> registrar{SuperGrid::kMatchName};

// Pads the index to four digits, so 7 becomes JX_SuperGrid-0007. The buffer has room for the
// 13-character prefix and any int.
std::string streamId(int index)
{
    char id[32];
    std::snprintf(id, sizeof(id), "JX_SuperGrid-%04d", index);
    return id;
}

} // namespace

// ---- SuperGridRenderLayer

SuperGridRenderLayer::SuperGridRenderLayer(RenderComp* comp)
    : RenderAVLayer(comp)
{
}

void SuperGridRenderLayer::setViewSize(const Vec2i& size)
{
    const Vec2T<float> v(static_cast<float>(size.x), static_cast<float>(size.y));
    // View sizes come from integers, so this tolerance only filters out an unchanged size.
    if (std::fabs(v.x - mViewSize.x) <= 1e-6f && std::fabs(v.y - mViewSize.y) <= 1e-6f)
        return;
    mViewSize = v;
}

Mat4T<float> SuperGridRenderLayer::mvpMatrix()
{
    // One unit is one view pixel with the origin at a corner, which is the space toView maps into
    // in drawSelf. Rebuilt on each call, so a new view size needs no further notice.
    mProjection = Mat4T<float>::ortho(0.0f, mViewSize.x, 0.0f, mViewSize.y, -1.0f, 100.0f);
    return mProjection;
}

// ---- SuperGrid

const StreamTable<SuperGrid, SuperGrid::Settings>& SuperGrid::streamTable()
{
    using E = SuperGrid;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    static const StreamTable<E, S> table(&E::mStreams, [] {
        std::vector<Row> rows = {
            Row(streamId(2), "Layouts", PropertyValue::kOneD, 2).loads(&S::layout),
            Row(streamId(3), "Fit Type", PropertyValue::kOneD, 1).loads(&S::fitType),
            Row(streamId(4), "Edge Inset", PropertyValue::kOneD, 0).loads(&S::edgeInset),
            Row(streamId(5), "Round Corner", PropertyValue::kOneD, 0).loads(&S::cornerFactor, true),
        };
        // Ids start at 7 for points, 33 for sliders and 44 for cells, so there is room for at most
        // 26 points and 11 sliders before the ranges collide. The lambdas capture the index by
        // value because the table outlives these loops.
        for (int k = 0; k < S::kPoints; ++k)
            rows.push_back(Row(streamId(7 + k), "Point " + std::to_string(k + 1), PropertyValue::kSpatial2D,
                               PropertyValue(Vec2T<float>(0, 0), true))
                               .loadsAt([k](S& s) -> Vec2T<float>& { return s.points[static_cast<size_t>(k)]; }));
        for (int k = 0; k < S::kSliders; ++k)
            rows.push_back(Row(streamId(33 + k), "Slider " + std::to_string(k + 1), PropertyValue::kOneD, 0)
                               .loadsAt([k](S& s) -> float& { return s.sliders[static_cast<size_t>(k)]; }));
        for (int c = 0; c < S::kCells; ++c) {
            // Six ids are set aside for each cell and the first four are used: cell 0 has 44 to
            // 47, cell 1 has 50 to 53.
            const int n = 44 + 6 * c;
            const auto cell = static_cast<size_t>(c);
            rows.push_back(Row(streamId(n), "P" + std::to_string(n) + " Layer", PropertyValue::kText,
                               PropertyValue(std::string()))
                               .loadsAt([cell](S& s) -> std::string& { return s.cells[cell].layerId; }));
            rows.push_back(Row(streamId(n + 1), "P" + std::to_string(n + 1) + " X offset", PropertyValue::kOneD, 2)
                               .loadsAt([cell](S& s) -> int& { return s.cells[cell].xOffset; }));
            rows.push_back(Row(streamId(n + 2), "P" + std::to_string(n + 2) + " Y offset", PropertyValue::kOneD, 2)
                               .loadsAt([cell](S& s) -> int& { return s.cells[cell].yOffset; }));
            rows.push_back(Row(streamId(n + 3), "P" + std::to_string(n + 3) + " Scale", PropertyValue::kOneD, 2)
                               .loadsAt([cell](S& s) -> int& { return s.cells[cell].scale; }));
        }
        return rows;
    }());
    return table;
}

SuperGrid::SuperGrid(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "texture")
    , mRenderLayer(std::make_unique<SuperGridRenderLayer>(host ? host->parentComp() : nullptr))
{
    streamTable().create(*this);
}

// The copy gets a render layer of its own, since shapes are built on a raw pointer to their
// effect's layer. Model and shapes are not copied; the copy's first prepareForFrame creates the
// model.
SuperGrid::SuperGrid(const SuperGrid& other)
    : StreamedShaderEffect(other)
    , mRenderLayer(std::make_unique<SuperGridRenderLayer>(other.mParent ? other.mParent->parentComp() : nullptr))
{
    streamTable().copy(*this, other);
}

SuperGrid::~SuperGrid() = default;

Vec2i SuperGrid::viewSize() const
{
    return outputSize(false);
}

void SuperGrid::prepareForFrame(const TimeUnit& time)
{
    StreamedShaderEffect::prepareForFrame(time);
    const Vec2i size = viewSize();
    // Needs the mValues of this frame, hence after the base call.
    parseParams(Vec2T<float>(static_cast<float>(size.x), static_cast<float>(size.y)));
}

void SuperGrid::parseParams(const Vec2T<float>& size)
{
    const Settings& v = mValues;
    // The model is kept until the layout changes, so a later change of size alone does not rebuild
    // it. If creation gives null, the test holds again and the next frame retries.
    if (!mModel || mModelLayout != v.layout) {
        // The model takes ownership of the returned pointer. The offset of 2 must stay the same as
        // in generateSourceTime, or the layers reported there would belong to another layout.
        mModel.reset(SuperGridLayoutManager::shared()->createGridLayout(v.layout - 2, size));
        mModelLayout = v.layout;
    }
    if (!mModel)
        return;
    // The layout may have more points than the settings arrays, or fewer; the smaller count keeps
    // both indices in range. The sliders below follow the same rule.
    const int corners = std::min(mModel->numCornerPoints(), Settings::kPoints);
    for (int i = 0; i < corners; ++i)
        mModel->setPoint(mModel->getCornerPointID(i), v.points[static_cast<size_t>(i)]);
    const int sliders = std::min(mModel->numVectorPoints(), Settings::kSliders);
    for (int i = 0; i < sliders; ++i)
        mModel->setPointScalar(mModel->getVectorPointID(i), v.sliders[static_cast<size_t>(i)] / 100.0f);
    mModel->updateEdgeInset(v.edgeInset);
}

// Shrinks or grows the image about its own centre, moves it by the offsets and then applies the
// cell's fit. For a width of 400 and a scale of 50, g is 0.5 and the shift 100, so 0 to 400
// becomes 100 to 300 and the centre stays at 200. The offsets are applied before the fit, so the
// fit scales them as well.
AffineT<float> SuperGrid::imagePlacement(const SuperGridLayoutModel& model, int cell, const Vec2T<float>& e,
                                         int fitType, const SuperGridCellSettings& p)
{
    const float g = static_cast<float>(p.scale) / 100.0f;
    const AffineT<float> fit = model.cells()[static_cast<size_t>(cell)]->getFitTransform(e, fitType);
    const AffineT<float> scale(g, 0.0f, static_cast<float>(p.xOffset) + e.x / 2.0f * (1.0f - g), 0.0f, g,
                               static_cast<float>(p.yOffset) + e.y / 2.0f * (1.0f - g));
    // fit x scale: scale applied first.
    return AffineT<float>(fit.a * scale.a + fit.b * scale.c, fit.a * scale.b + fit.b * scale.d,
                          fit.a * scale.tx + fit.b * scale.ty + fit.tx, fit.c * scale.a + fit.d * scale.c,
                          fit.c * scale.b + fit.d * scale.d, fit.c * scale.tx + fit.d * scale.ty + fit.ty);
}

bool SuperGrid::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    if (!input || !settings || !mModel)
        return false;
    const Vec2i viewPixels = viewSize();
    const Vec2T<float> view(static_cast<float>(viewPixels.x), static_cast<float>(viewPixels.y));
    const Vec2T<float> size = mModel->getSize();
    // Keeps the divisions for s below away from zero.
    if (size.x <= 0.0f || size.y <= 0.0f)
        return false;
    mRenderLayer->setGLGlobalSettings(settings);
    // The shapes are projected with this layer's matrix, so the size has to be set before any of
    // them is drawn.
    mRenderLayer->setViewSize(viewPixels);
    // View pixels per layout pixel on each axis: a model of 1000 x 1000 shown at 2000 x 1000 gives
    // (2, 1).
    const Vec2T<float> s(view.x / size.x, view.y / size.y);

    // Keyed by layer id, so cells showing the same layer share one fetch. Everything is fetched
    // before the destination and blending are set up, which keeps that work apart from the drawing
    // state.
    std::map<std::string, std::shared_ptr<GLTexture>> images;
    const int cells = std::min(mModel->numPolygons(), Settings::kCells);
    for (int i = 0; i < cells; ++i) {
        const std::string& id = mValues.cells[static_cast<size_t>(i)].layerId;
        if (!images.count(id))
            images[id] = layerImage(id, input, time).texture;
    }

    settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    settings->enableBlend();
    // Layout pixels to view pixels; set every frame, so that the outlines follow a change of the view size.
    const AffineT<double> toView(s.x, 0.0, view.x / 2.0 - s.x * size.x / 2.0, 0.0, s.y,
                                 view.y / 2.0 - s.y * size.y / 2.0);
    for (int i = 0; i < cells; ++i) {
        const SuperGridPolygonModel& polygon = *mModel->cells()[static_cast<size_t>(i)];
        const SuperGridCellSettings& p = mValues.cells[static_cast<size_t>(i)];
        const std::shared_ptr<GLTexture>& texture = images[p.layerId];
        const std::string key = std::to_string(i);
        auto found = mShapes.find(key);
        std::shared_ptr<PLShape> shape;
        if (found == mShapes.end()) {
            const Vec4T<float> b = polygon.getBounds();
            if (b.z < 1.0f || b.w < 1.0f)
                break;
            shape = std::make_shared<PLShape>(mRenderLayer.get());
            mShapes[key] = shape;
        } else {
            shape = found->second;
            // Shapes are kept from frame to frame, so the old outline has to go before the current
            // one is added.
            shape->clearPath();
        }
        shape->setTransform(toView);
        polygon.getPolygonPathCommands(shape, mValues.cornerFactor);
        if (p.scale == 0)
            break;
        // A new brush is made each frame because the texture may be another one than last time.
        auto brush = std::make_shared<PLImageFillBrush>(texture);
        brush->edgeType = 0;
        AffineT<float> placement;
        if (view.x > 0.0f && texture) {
            // Dividing by s gives the image size in layout pixels, the unit of the cells. An
            // 800-pixel-wide texture at s.x = 2 counts as 400 here, and toView doubles it again.
            const Vec2T<float> e(static_cast<float>(texture->width) / s.x, static_cast<float>(texture->height) / s.y);
            placement = imagePlacement(*mModel, i, e, mValues.fitType, p);
        }
        brush->setTransform(placement);
        shape->setBrush(brush);
        shape->setPreparePathInside(true);
        shape->setAllowedBlend(true);
        shape->prepareForTime(time);
        shape->draw();
    }
    // Both ways out of the loop, its end and a break, lead here, so blending never stays enabled.
    settings->disableBlend();
    return true;
}

void SuperGrid::unprepare()
{
    // Without a model drawSelf returns false, until the next prepareForFrame builds a new one.
    mModel.reset();
    mShapes.clear();
    StreamedShaderEffect::unprepare();
}

void SuperGrid::generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
                                   std::set<std::string>& visitedLayers)
{
    // Evaluates the streams at the requested time instead of taking mValues, which belong to the
    // prepared frame.
    const Settings v = valuesAt(JxSeconds2Milli(time.seconds()));
    // Asks the manager rather than mModel for the cell count, as the model may be absent or belong
    // to another layout at this time.
    const int n = std::min(SuperGridLayoutManager::shared()->numPolygonById(v.layout - 2), Settings::kCells);
    // The set drops repeated ids, so a layer shown in several cells is forwarded once.
    std::set<std::string> ids;
    for (int i = 0; i < n; ++i)
        ids.insert(v.cells[static_cast<size_t>(i)].layerId);
    for (const std::string& id : ids)
        forwardSourceTime(id, time, sourceTimes, visitedLayers);
}

} // namespace Core
} // namespace NQVideoEngine
