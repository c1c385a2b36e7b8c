/*
 * Draws its input unchanged through a copy pass and keeps a table of streams declared at run time.
 * The pass is built by the first draw and dropped whenever the parent changes or the effect is
 * unprepared.
 */
#include "effects/PassThroughEffect.h"

#include <utility>

#include "gl/GLTexture.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

PassThroughEffect::PassThroughEffect(RenderLayer* host, const std::string& matchName)
    : RenderEffect(host, matchName)
{
}

// The constant table is shared with other; the copy pass is not, so the new effect builds its own.
PassThroughEffect::PassThroughEffect(const PassThroughEffect& other)
    : RenderEffect(other)
    , mTable(other.mTable)
{
    if (mTable) {
        mTable->copy(*this, other);
    }
}

void PassThroughEffect::declareStreams(const std::vector<StreamDeclaration>& declarations)
{
    using Table = StreamTable<PassThroughEffect>;
    const Table added(&PassThroughEffect::mDeclared, std::vector<Table::Row>(declarations.begin(), declarations.end()));
    // Creates only the new rows; after declaring 2 and then 3, the table holds 5 and none was
    // created twice.
    added.create(*this);
    std::vector<Table::Row> rows = mTable ? mTable->rows() : std::vector<Table::Row>();
    rows.insert(rows.end(), added.rows().begin(), added.rows().end());
    mTable = std::make_shared<const Table>(&PassThroughEffect::mDeclared, std::move(rows));
}

PassThroughEffect::~PassThroughEffect() = default;

bool PassThroughEffect::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    if (!texture || mParent == nullptr) {
        return false;
    }
    if (!mCopyPass) {
        mCopyPass = std::make_unique<FullScreenRenderPass>(mParent, false, 0, -1);
        mCopyPass->setJustCopy(true);
        mCopyPass->buildShader();
    }
    return mCopyPass->drawSelf(texture, time);
}

void PassThroughEffect::setParent(RenderLayer* parent)
{
    RenderEffect::setParent(parent);
    // The pass was built for the former parent, so the next draw must build another.
    mCopyPass.reset();
}

void PassThroughEffect::unprepare()
{
    RenderEffect::unprepare();
    mCopyPass.reset();
}

} // namespace Core
} // namespace NQVideoEngine
