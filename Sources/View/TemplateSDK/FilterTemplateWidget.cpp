/*
 * Sets up the template workspace for filters: the undo history is initialised again before a
 * composition loads, and a reset also clears the compositions.
 */
#include "View/TemplateSDK/FilterTemplateWidget.h"

#include "Model/ZudezodaExtraData.h"
#include "View/History/AssetHistoryManager.h"

namespace NQVideoEngine {
namespace Fennick {

FilterTemplateWidget::FilterTemplateWidget(QWidget* parent)
    : TemplateWorkspaceWidget(parent, kExportFilter, true)
{
}

int FilterTemplateWidget::templateType() const
{
    return kTemplateFilter;
}

void FilterTemplateWidget::prepareBeforeLoadComp()
{
    AssetHistoryManager::Init(nullptr, nullptr);
}

void FilterTemplateWidget::prepareForDOM()
{
    showComps(false);
}

void FilterTemplateWidget::resetWidget()
{
    // The base reset runs first, then the compositions are cleared.
    TemplateWorkspaceWidget::resetWidget();
    clearComps();
}

} // namespace Fennick
} // namespace NQVideoEngine
