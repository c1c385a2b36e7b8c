// The editing-module workspace page: the kinds it offers and their names. The page shows only its kind
// until the workspace's panels exist.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace NQVideoEngine {
namespace Fennick {

class EditSDKCreateCompDialog;

class GeneralEditSDKTemplateWidget : public QWidget {
    Q_OBJECT
public:
    GeneralEditSDKTemplateWidget(int type, QWidget* parent);

    // The module kinds in menu order: 2, 66, 4, 3, 1, 5, 7, 6, 8.
    static QList<int> GetTotalEditSDKTemplateTypes();
    // The translated name of a module kind; empty for a kind the page does not offer.
    static QString NameForTemplateType(int type);

    int templateType() const { return mType; }
    virtual void resetTemplateWidget();
    // Replaces the previous creation dialog (deleted later) with a new one for the page's kind and runs it.
    int createTemplateComp();

private:
    int mType;
    QPointer<EditSDKCreateCompDialog> mCreateCompDialog;
};

} // namespace Fennick
} // namespace NQVideoEngine
