/*
 * Reads a host text layer into a snapshot: the document fields through the inherited loadValue,
 * then the glyph outlines as one painter path. The outline passes through collectTextOutline,
 * which puts a neutral duplicate in place of a 3-D layer, then collect2DTextPath, which looks for
 * a frame that shows glyphs, then convertTextOutlineToPath, which builds the path. These three
 * return a new path that is never null and that the caller must own; load hands it to mOutline.
 * Copying a snapshot duplicates the path, so two snapshots never share one.
 */
#include "Model/TextLayerData.h"

#include <QFont>
#include <QFontMetrics>

#include <cmath>
#include <cstring>
#include <vector>

#include "CommonUtils.h"
#include "Helper/SuiteScoper.h"
#include "Model/LayerModel.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

std::unique_ptr<QPainterPath> Copy(const QPainterPath* path)
{
    return path ? std::make_unique<QPainterPath>(*path) : nullptr;
}

// The outlines of a layer at a layer time with the host's error reports held back; disposed of at the end of
// the scope.
class QuietOutlines {
public:
    // When the host gives no outlines, the handle stays null; count then answers 0 and the
    // destructor has nothing to dispose of.
    QuietOutlines(SPBasicSuite* suite, AEGP_LayerH layer, const A_Time& time)
        : mUtility(suite, kAEGPUtilitySuite, 13)
        , mText(suite, kAEGPTextLayerSuite, 1)
    {
        AEGP_ErrReportState state;
        mUtility->AEGP_StartQuietErrors(&state);
        mText->AEGP_GetNewTextOutlines(layer, &time, &mOutlines);
        // The false drops the errors held back instead of reporting them now. The call must pair
        // with the start above and take the same state.
        mUtility->AEGP_EndQuietErrors(false, &state);
    }
    ~QuietOutlines()
    {
        if (mOutlines) {
            mText->AEGP_DisposeTextOutlines(mOutlines);
        }
    }
    // The destructor disposes of the handle, so a copy would dispose of it a second time.
    QuietOutlines(const QuietOutlines&) = delete;
    QuietOutlines& operator=(const QuietOutlines&) = delete;

    AEGP_TextOutlinesH get() const { return mOutlines; }
    A_long count() const
    {
        A_long n = 0;
        if (mOutlines) {
            mText->AEGP_GetNumTextOutlines(mOutlines, &n);
        }
        return n;
    }

private:
    SuiteScoper<AEGP_UtilitySuite13> mUtility;
    SuiteScoper<AEGP_TextLayerSuite1> mText;
    AEGP_TextOutlinesH mOutlines = nullptr;
};

QPointF Map(const Core::AffineT<float>& transform, double x, double y)
{
    const Core::Vec2T<float> p = transform.apply(Core::Vec2T<float>(static_cast<float>(x), static_cast<float>(y)));
    return QPointF(p.x, p.y);
}

} // namespace

void TextLayerData::load(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer, bool)
{
    // The scale of 1 keeps this a valid time of 0 s if the host leaves it unfilled. A host value
    // of 12 on a scale of 24 becomes 0.5 s below, and a scale of 0 becomes 0 s instead of a
    // division by zero.
    A_Time current = {0, 1};
    {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        layers->AEGP_GetLayerCurrentTime(layer, AEGP_LTimeMode_LayerTime, &current);
    }
    loadValue(suite, pluginId, layer, current.scale ? static_cast<double>(current.value) / current.scale : 0.0);
    // The new path is complete before reset frees the former one, so a throw while collecting
    // leaves the former outline in place.
    mOutline.reset(collectTextOutline(suite, pluginId, layer));
}

QPainterPath* TextLayerData::collectTextOutline(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    AEGP_LayerFlags flags = 0;
    {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        layers->AEGP_GetLayerFlags(layer, &flags);
    }
    // The path collector keeps only the x and y terms of the layer's matrix, which cannot undo a
    // turn or a move in depth. A 3-D layer therefore goes through the duplicate.
    if (!(flags & AEGP_LayerFlag_LAYER_IS_3D)) {
        return collect2DTextPath(suite, pluginId, layer);
    }
    AEGP_LayerH copy = nullptr;
    DuplicateFormatTextLayer(suite, pluginId, layer, &copy);
    if (!copy) {
        return new QPainterPath();
    }
    // The duplicate goes also when collecting throws.
    struct Deleter {
        SPBasicSuite* suite;
        AEGP_LayerH layer;
        ~Deleter()
        {
            // A destructor is noexcept by default, so an integer error that left it would end the
            // process. It is logged instead, and the duplicate then stays in the composition.
            try {
                SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
                layers->AEGP_DeleteLayer(layer);
            } catch (int) {
                JXLogError("a temporary text layer could not be deleted");
            }
        }
    } deleter{suite, copy};
    // The path is built before the deleter runs, so the duplicate still exists while its outlines
    // are read.
    return collect2DTextPath(suite, pluginId, copy);
}

QPainterPath* TextLayerData::collect2DTextPath(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    A_Time inPoint = {0, 1};
    A_Time duration = {0, 1};
    A_Time compDuration = {0, 1};
    double start = 0;
    double length = 0;
    double compSeconds = 0;
    double frame = 0;
    CommonUtils::GenerationLayerTime(
        suite, pluginId, layer, inPoint, duration, compDuration, start, length, compSeconds, frame);

    // The composition's own time scale is the base of the sample times; 1 stands in for 0, which
    // is no valid scale.
    const A_u_long scale = compDuration.scale ? compDuration.scale : 1;
    A_Time sample = {0, scale};
    Core::AffineT<float> transform;
    // Taking off 0.001 absorbs rounding noise: 2 s at 0.04 s a frame may divide to 50.0000001,
    // which must give 50 frames and not 51. A frame length of 0 gives no frames, and the loop is
    // skipped.
    const double frames = frame > 0 ? std::ceil((start + length) / frame - 0.001) : 0;
    for (long long i = 0; i < static_cast<long long>(frames); ++i) {
        // Frame index to time value: i = 3 with frames of 0.5 s on a scale of 600 gives 900, which
        // is 1.5 s.
        const A_Time compTime = {static_cast<A_long>(static_cast<double>(i) * frame * scale), scale};
        sample = compTime;
        A_Matrix4 world;
        std::memset(&world, 0, sizeof(world));
        layers->AEGP_GetLayerToWorldXform(layer, &compTime, &world);
        const auto& m = world.mat;
        // The matrix holds its translation in the fourth row, hence m[3][0] and m[3][1]. With no
        // turn, scale 1 and a translation of (100, 50), the inverse takes (130, 70) back to (30,
        // 20). It is set before the checks below, so a frame that is passed over still leaves its
        // transform for the fallback.
        transform = Core::AffineT<float>(static_cast<float>(m[0][0]), static_cast<float>(m[1][0]),
            static_cast<float>(m[3][0]), static_cast<float>(m[0][1]), static_cast<float>(m[1][1]),
            static_cast<float>(m[3][1]))
                        .getInverse();
        Core::Vec3T<float> position, size;
        Core::QuaternionT<float> rotation;
        ConvertAEMatrixToJXMatrix(world).decompose(Core::Vec3T<float>(0, 0, 0), position, rotation, size);
        // Written as a negated test so that a NaN scale is passed over as well as a zero one.
        if (!(size.x > 0) || !(size.y > 0)) {
            continue;
        }
        A_Time layerTime = compTime;
        layers->AEGP_ConvertCompToLayerTime(layer, &compTime, &layerTime);
        // This temporary is disposed of at the end of the condition, so the search holds no more
        // than one set of outlines at a time. The chosen set is fetched again after the loop.
        if (QuietOutlines(suite, layer, layerTime).count() > 0) {
            sample = layerTime;
            break;
        }
    }
    QuietOutlines outlines(suite, layer, sample);
    return convertTextOutlineToPath(suite, outlines.get(), transform);
}

QPainterPath* TextLayerData::convertTextOutlineToPath(
    SPBasicSuite* suite, AEGP_TextOutlinesH outlines, const Core::AffineT<float>& transform)
{
    auto* path = new QPainterPath();
    // Qt's default odd-even rule would cut holes where contours of the same direction overlap;
    // with winding, only contours of the opposite direction open the counters of a glyph.
    path->setFillRule(Qt::WindingFill);
    if (!outlines) {
        return path;
    }
    SuiteScoper<AEGP_TextLayerSuite1> text(suite, kAEGPTextLayerSuite, 1);
    SuiteScoper<PF_PathDataSuite1> paths(suite, kPFPathDataSuite, 1);
    A_long count = 0;
    text->AEGP_GetNumTextOutlines(outlines, &count);
    for (A_long i = 0; i < count; ++i) {
        PF_PathOutlinePtr outline = nullptr;
        text->AEGP_GetIndexedTextOutline(outlines, i, &outline);
        A_Boolean open = false;
        paths->PF_PathIsOpen(nullptr, outline, &open);
        A_long n = 0;
        paths->PF_PathNumSegments(nullptr, outline, &n);
        if (!outline || open || n <= 2) {
            continue;
        }
        std::vector<QPointF> points, ins, outs;
        for (A_long k = 0; k < n; ++k) {
            PF_PathVertex v = {0, 0, 0, 0, 0, 0};
            paths->PF_PathVertexInfo(nullptr, outline, k, &v);
            points.push_back(Map(transform, v.x, v.y));
            // Tangents are mapped as whole points, translation included, because they serve as
            // absolute control points below and not as offsets from the vertex.
            ins.push_back(Map(transform, v.tan_in_x, v.tan_in_y));
            outs.push_back(Map(transform, v.tan_out_x, v.tan_out_y));
        }
        path->moveTo(points[0]);
        for (A_long k = 0; k < n; ++k) {
            const size_t from = static_cast<size_t>(k);
            // The index wraps so that the last segment returns to the first vertex: n = 4 gives
            // 0-1, 1-2, 2-3 and 3-0.
            const size_t to = static_cast<size_t>((k + 1) % n);
            // Compares exactly, since QPointF's own == allows a small tolerance and could flatten
            // a very short handle into a line. Equal inputs remain equal after Map, so the test
            // still holds on mapped points.
            const auto same = [](const QPointF& a, const QPointF& b) { return a.x() == b.x() && a.y() == b.y(); };
            if (same(outs[from], points[from]) && same(ins[to], points[to])) {
                path->lineTo(points[to]);
            } else {
                path->cubicTo(outs[from], ins[to], points[to]);
            }
        }
        path->closeSubpath();
    }
    return path;
}

TextLayerData::TextLayerData(const TextLayerData* other, bool origin)
    : mOrigin(origin)
{
    if (other) {
        // Assigns the base part only; the origin flag keeps the value of the argument, not that of
        // `other`.
        static_cast<TextDocument&>(*this) = *other;
        adapt = other->adapt;
        mOutline = Copy(other->mOutline.get());
    }
}

// Needed because a unique_ptr member cannot be copied. Unlike the constructor above, this one also
// takes over the origin flag.
TextLayerData::TextLayerData(const TextLayerData& other)
    : TextDocument(other)
    , adapt(other.adapt)
    , mOrigin(other.mOrigin)
    , mOutline(Copy(other.mOutline.get()))
{
}

TextLayerData& TextLayerData::operator=(const TextLayerData& other)
{
    if (this != &other) {
        TextDocument::operator=(other);
        adapt = other.adapt;
        mOrigin = other.mOrigin;
        mOutline = Copy(other.mOutline.get());
    }
    return *this;
}

TextLayerData::~TextLayerData() = default;

int TextLayerData::getSuggestedMaxCharCount(const QSize& size) const
{
    double width = size.width();
    double height = size.height();
    if (size.width() < 1 || size.height() < 1) {
        width = boxText ? boxSize.width : 1000;
        height = boxText ? boxSize.height : 1000;
    }
    QFont font;
    font.setPixelSize(fontSize);
    const double line = QFontMetrics(font).height();
    // Takes a character to be as wide as a line is high, and truncates only the product. With a
    // line height of 100, a size of 1050 x 1050 gives 10.5 * 10.5, so 110 and not 100. A text of
    // 110 characters returns 110, one of 111 returns 121.
    const int count = line > 0 ? static_cast<int>((width / line) * (height / line)) : 0;
    return text.size() <= count ? count : text.size() + 10;
}

Core::Mat4T<float> TextLayerData::ConvertAEMatrixToJXMatrix(const A_Matrix4& matrix)
{
    // The namespace must be spelled out: the bare name would find this member first and call
    // itself without end.
    return Fennick::ConvertAEMatrixToJXMatrix(matrix);
}

} // namespace Fennick
} // namespace NQVideoEngine
