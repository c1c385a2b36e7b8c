// The settings block under the normal and dynamic template pages: the background music button and, on the
// dynamic page, how a dynamic source fills its frame.
#pragma once

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace NQVideoEngine {
namespace Fennick {

class LabelComboBox;
class TemplateSettingsDocument;

class ExtraSettingWidget : public QWidget {
    Q_OBJECT
public:
    explicit ExtraSettingWidget(QWidget* parent = nullptr);

    // The export the block writes into; not owned.
    void setDocument(TemplateSettingsDocument* document) { mDocument = document; }

    // Adds the fill-type selector above the music button (the dynamic page only).
    void showExpandTypeSelector();
    // The music button reads "Add background music" again; the stored file and the tooltip stay.
    void reset();

    LabelComboBox* expandTypeSelector = nullptr;
    QPushButton* musicButton = nullptr;

signals:
    void audioFileChanged(QString path, bool showError);

public slots:
    // Stores the index as the fill type when the export is a dynamic template.
    void changeImageExpandType(int index);
    void addNewAudio();
    void addAudioCallback(QString path, bool showError);

private:
    TemplateSettingsDocument* mDocument = nullptr;
    QVBoxLayout* mLayout = nullptr;
};

} // namespace Fennick
} // namespace NQVideoEngine
