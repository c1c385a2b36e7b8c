// The parameter panel in which the selected asset's UI key is typed or cleared, with the recently used keys
// offered in a drop-down list. UI key changes are not recorded in the undo history.
#pragma once

#include <QLineEdit>
#include <QStringList>

#include "View/AssetEditor/AssetParamPanel.h"

class QCompleter;
class QPushButton;

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorDataModel;
class AssetModel;

// Emits focusIn() when clicked into (not when reached with the keyboard).
class UIKeyLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit UIKeyLineEdit(QWidget* parent);

signals:
    void focusIn();

protected:
    void focusInEvent(QFocusEvent* event) override;
};

class AssetUIKeyPanel : public AssetParamPanel {
    Q_OBJECT
public:
    AssetUIKeyPanel(AssetEditorDataModel* model, QWidget* parent);

    // Reloads the recent keys from the settings store; the completer keeps its list until the next accepted key.
    void updateRecentUIKeyStrings();
    void updateFromModel() override;
    void blockSignalStart() override;
    void blockSignalEnd() override;
    void releaseModel() override
    {
        mData = nullptr;
        AssetParamPanel::releaseModel();
    }

    UIKeyLineEdit* keyField() const { return mKeyField; }
    QCompleter* completer() const { return mCompleter; }
    QPushButton* clearButton() const { return mClearButton; }
    const QStringList& recentKeys() const { return mRecentKeys; }

signals:
    void notifyUIKeyPanelChangeUIKey();

public slots:
    void uiKeyEditEvent();
    void showCompleterEvent();
    void clearUIKey();
    void handleUIKeyChanged();

private:
    void installCompleter();
    void setAssetKey(const QString& key);
    AssetModel* asset() const;

    AssetEditorDataModel* mData;
    QStringList mRecentKeys;
    UIKeyLineEdit* mKeyField;
    QCompleter* mCompleter = nullptr;
    QPushButton* mClearButton;
};

} // namespace Fennick
} // namespace NQVideoEngine
