// The modal dialog in which a UI key is typed or picked from the recently used keys, and a caption with a
// combo box beside it.
#pragma once

#include <memory>

#include <QDialog>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QEvent;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QShowEvent;
class QTextEdit;
class QVBoxLayout;

namespace NQVideoEngine {
namespace Fennick {

// The dialog neither checks nor stores the key: callers read getTextValue(), store it, then call
// updateRecentKey().
class UIKeyInputDialog : public QDialog {
    Q_OBJECT
public:
    // The settings key of the recent keys, newest first, at most kMaxRecentKeys of them.
    static const char* const kRecentKeysSetting;
    static constexpr int kMaxRecentKeys = 30;

    explicit UIKeyInputDialog(QWidget* parent);

    void setTextValue(const QString& text);
    QString getTextValue() const;
    // Puts the editor's text first in the recent keys (moving it when present) and stores the list.
    void updateRecentKey();

    QTextEdit* keyEditor() const { return mEditor; }
    QListWidget* recentList() const { return mRecentList; }
    QPushButton* confirmButton() const { return mConfirm; }
    QPushButton* cancelButton() const { return mCancel; }

public slots:
    void recentKeySelected(QListWidgetItem* item);
    void confirmKey();
    void dismissDialog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* mMainLayout = nullptr;
    QLabel* mCaption = nullptr;
    QTextEdit* mEditor = nullptr;
    QLabel* mRecentCaption = nullptr;
    QListWidget* mRecentList = nullptr;
    QStringList mRecentKeys;
    QPushButton* mConfirm = nullptr;
    QPushButton* mCancel = nullptr;
};

class BaseModel;

// Shared by the asset and layer tables: the "Edit extra data" dialog for model, parented to parent, which
// on acceptance stores the text and updates button; and the refusal of a UI key that another model has.
// Runs a UI-key dialog over parent preset with key; the dialog once accepted (its text and
// updateRecentKey() for the caller), else null.
std::unique_ptr<UIKeyInputDialog> RunUIKeyDialog(QWidget* parent, const QString& key);
void EditExtraDataWithDialog(BaseModel* model, QPushButton* button, QWidget* parent);
void ShowDuplicatedUIKeyBox(QWidget* parent);
// Moves key to the front of the recent keys (newest first) when it is there, else drops the oldest while
// there are UIKeyInputDialog::kMaxRecentKeys or more and puts key in front; case-sensitive.
void PutRecentUIKeyFirst(QStringList& keys, const QString& key);
// The texts of the two buttons: the key or "Edit"; "*Edit" when the model has extra data, else "Edit".
QString UIKeyButtonText(const QString& key);
QString ExtraDataButtonText(const BaseModel* model);

} // namespace Fennick
} // namespace NQVideoEngine
