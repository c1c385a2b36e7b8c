/*
 * Renders one project item through the host's suites and turns the frame into a packed RGBA
 * picture, which can then be written to disk. RenderItemAsImage asks the item for its current
 * time, passes it to RenderItemToImage and encodes the result through a temporary file.
 * RenderItemToImage sets up render options, checks a frame out and has the host run
 * ColorConversionFunction once per row, with a ColorConversionContext as the only shared state.
 * Options must outlive the render, and the receipt must stay checked out until the pixels are
 * copied.
 */
#include "Helper/BatchAssetHandler.h"

#include <cstdlib>
#include <cstring>

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include "Helper/SuiteScoper.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

// Needs no lock: a call only reads the context and writes only its own row of the destination.
A_Err ColorConversionFunction(void* context, A_long, A_long row, A_long)
{
    const auto* c = static_cast<const ColorConversionContext*>(context);
    // A row outside the image is skipped without an error, so it neither touches memory outside
    // the buffers nor fails the iteration.
    if (row < 0 || row >= c->height) {
        return A_Err_NONE;
    }
    // The source advances by its padded stride, the destination by the bare width. With a stride
    // of 104 and a width of 100, row 2 starts at source pixel 208 and destination byte 800.
    const PF_Pixel8* in = c->source + static_cast<size_t>(row) * c->sourceStride;
    unsigned char* out = c->destination + static_cast<size_t>(row) * c->width * 4;
    for (int x = 0; x < c->width; ++x) {
        out[x * 4 + 0] = in[x].red;
        out[x * 4 + 1] = in[x].green;
        out[x * 4 + 2] = in[x].blue;
        out[x * 4 + 3] = in[x].alpha;
    }
    return A_Err_NONE;
}

namespace {

// Checks a host result: logs the failing call.
bool Ok(A_Err err, const char* call)
{
    if (err != A_Err_NONE) {
        JXLogError("rendering an item to an image: %s failed (error %d)", call, static_cast<int>(err));
        return false;
    }
    return true;
}

} // namespace

QImage BatchAssetHandler::RenderItemToImage(SPBasicSuite* pica, int pluginId, AEGP_ItemH item, const A_Time& time)
{
    SuiteScoper<AEGP_IterateSuite1> iterate(pica, kAEGPIterateSuite, 1);
    SuiteScoper<AEGP_WorldSuite3> worlds(pica, kAEGPWorldSuite, 3);
    SuiteScoper<AEGP_RenderSuite3> render(pica, kAEGPRenderSuite, 3);
    SuiteScoper<AEGP_RenderOptionsSuite3> optionsSuite(pica, kAEGPRenderOptionsSuite, 3);

    AEGP_RenderOptionsH options = nullptr;
    // Without options there is nothing to dispose of, so this is the one failure that may return
    // early; later ones fall through to the clean-up below.
    if (!Ok(optionsSuite->AEGP_NewFromItem(pluginId, item, &options), "AEGP_NewFromItem") || !options) {
        return QImage();
    }
    QImage image;
    // The chain stops at the first refused setting. The 8-bit world type has to match the
    // AEGP_GetBaseAddr8 call further down.
    if (Ok(optionsSuite->AEGP_SetTime(options, time), "AEGP_SetTime")
        && Ok(optionsSuite->AEGP_SetWorldType(options, AEGP_WorldType_8), "AEGP_SetWorldType")
        && Ok(optionsSuite->AEGP_SetDownsampleFactor(options, 1, 1), "AEGP_SetDownsampleFactor")
        && Ok(optionsSuite->AEGP_SetRenderGuideLayers(options, false), "AEGP_SetRenderGuideLayers")) {
        AEGP_FrameReceiptH receipt = nullptr;
        if (Ok(render->AEGP_RenderAndCheckoutFrame(options, nullptr, nullptr, &receipt), "AEGP_RenderAndCheckoutFrame")
            && receipt) {
            AEGP_WorldH world = nullptr;
            PF_Pixel8* pixels = nullptr;
            A_long width = 0, height = 0;
            A_u_long rowBytes = 0;
            if (Ok(render->AEGP_GetReceiptWorld(receipt, &world), "AEGP_GetReceiptWorld") && world
                && Ok(worlds->AEGP_GetBaseAddr8(world, &pixels), "AEGP_GetBaseAddr8")
                && Ok(worlds->AEGP_GetSize(world, &width, &height), "AEGP_GetSize")
                && Ok(worlds->AEGP_GetRowBytes(world, &rowBytes), "AEGP_GetRowBytes")) {
                // For a width of 100, 416 bytes a row pass as a stride of 104; 398 are no whole
                // number of pixels, and 396 hold only 99.
                if (!pixels || width <= 0 || height <= 0 || rowBytes % 4 != 0
                    || rowBytes / 4 < static_cast<A_u_long>(width)) {
                    JXLogError("rendering an item to an image: the host gave an empty or malformed world "
                               "(%d x %d, %u bytes a row)",
                        static_cast<int>(width), static_cast<int>(height), static_cast<unsigned>(rowBytes));
                } else if (auto* buffer = static_cast<unsigned char*>(
                               std::malloc(static_cast<size_t>(width) * static_cast<size_t>(height) * 4))) {
                    ColorConversionContext context;
                    context.source = pixels;
                    context.destination = buffer;
                    context.sourceStride = static_cast<int>(rowBytes / 4);
                    context.width = static_cast<int>(width);
                    context.height = static_cast<int>(height);
                    // The context lives on this stack frame and the buffer is used right after, so
                    // this relies on every row being finished on return.
                    if (Ok(iterate->AEGP_IterateGeneric(height, &context, ColorConversionFunction),
                            "AEGP_IterateGeneric")) {
                        // The image owns the buffer from here and frees it.
                        image = QImage(buffer, context.width, context.height, context.width * 4,
                            QImage::Format_RGBA8888, std::free, buffer);
                    } else {
                        // No image has taken the buffer over on this path, so it is freed here.
                        std::free(buffer);
                    }
                } else {
                    JXLogError("rendering an item to an image: no memory for %d x %d pixels", static_cast<int>(width),
                        static_cast<int>(height));
                }
            }
            // Comes after the conversion because pixels points into the receipt's world. A failure
            // here is only logged and the finished image is kept.
            Ok(render->AEGP_CheckinFrame(receipt), "AEGP_CheckinFrame");
        }
    }
    Ok(optionsSuite->AEGP_Dispose(options), "AEGP_Dispose");
    return image;
}

bool BatchAssetHandler::RenderItemAsImage(SPBasicSuite* pica, int pluginId, AEGP_ItemH item, const QString& path)
{
    A_Time time = {0, 6000};
    {
        SuiteScoper<AEGP_ItemSuite13> items(pica, kAEGPItemSuite, 13);
        if (!Ok(items->AEGP_GetItemCurrentTime(item, &time), "AEGP_GetItemCurrentTime")) {
            return false;
        }
    }
    const QImage image = RenderItemToImage(pica, pluginId, item, time);
    if (image.isNull()) {
        return false;
    }
    // Written whole or not at all.
    QSaveFile file(path);
    // A failed step skips commit, and QSaveFile then drops its temporary file, leaving an existing
    // file at path as it was.
    const bool saved = file.open(QIODevice::WriteOnly)
        && image.save(&file, QFileInfo(path).suffix().toLatin1().constData()) && file.commit();
    if (!saved) {
        JXLogError("rendering an item to an image: %s could not be written", path.toUtf8().constData());
    }
    return saved;
}

} // namespace Fennick
} // namespace NQVideoEngine
