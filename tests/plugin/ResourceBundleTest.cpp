// Every resource the plug-in names, in its code or in the style sheets of its widgets, is in the bundle.
#include <set>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetEditor/AssetParamWidget.h"
#include "View/EditSDK/GeneralEditSDKTemplateWidget.h"
#include "View/MainDialog.h"
#include "View/TemplateSDK/CameraTemplateWidget.h"
#include "View/TemplateSDK/FilterTemplateWidget.h"
#include "View/TemplateSDK/NormalTemplateWidget2.h"
#include "View/TemplateSDK/StickerTemplateWidget.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// A resource path: ":" or ":/" then one of the bundle's top folders and the rest of a file name.
const QRegularExpression kResourcePath(QStringLiteral(
    R"(:/?((?:icons|tools|ratios|imgs|videos|language|scripts|effectDefines|streamCoreVersion)/[^"'()%\s]*))"));

// The resource paths named in the text, as ":<path>"; names built at run time (with %1, or a folder or a
// prefix the code completes) are left to the widget scan.
std::set<QString> NamedResources(const QString& text)
{
    std::set<QString> out;
    auto it = kResourcePath.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString path = match.captured(1);
        // capturedEnd is the position just past the capture. The pattern stops before a percent
        // sign, so ":/icons/step%1.png" is captured as "icons/step" with "%" next, and is skipped.
        // At the end of the text there is no next character, and the null QChar does not equal
        // "%".
        const int end = match.capturedEnd(1);
        const QChar next = end < text.size() ? text.at(end) : QChar();
        // The other tests drop names that the code joins from pieces: a folder such as "icons/", a
        // prefix such as "icons/tool_", or a name with no dot and so no extension.
        if (next == QLatin1Char('%') || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('_'))
            || !path.contains(QLatin1Char('.')))
            continue;
        // The capture leaves out the colon and the optional slash, so ":icons/a.png" and
        // ":/icons/a.png" both become ":/icons/a.png" and count once in the set.
        out.insert(QStringLiteral(":/") + path);
    }
    return out;
}

} // namespace

TEST(ResourceBundle, EveryResourceTheCodeNamesIsInTheBundle)
{
    RunInChild([](const QString&) {
        MakeApplication();
        int named = 0;
        QDirIterator files(
            QStringLiteral(NQ_SOURCE_DIR "/Sources"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QFile source(file);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
            for (const QString& path : NamedResources(QString::fromUtf8(source.readAll()))) {
                ++named;
                EXPECT_TRUE(QFile::exists(path)) << path.toStdString() << " named in " << file.toStdString();
            }
        }
        // Without a lower bound, a moved folder or a pattern that matches nothing would run no
        // check at all, and the test would pass.
        EXPECT_GT(named, 60) << "the scan finds the code's resource names";
    });
}

TEST(ResourceBundle, EveryPictureTheWidgetsStyleSheetsNameIsInTheBundle)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // The main window, every workspace page and an asset editor showing a parameter column.
        MainDialog window;
        window.designerLoginFinished();
        std::vector<std::unique_ptr<QWidget>> pages;
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
        pages.emplace_back(new NormalTemplateWidget2());
        pages.emplace_back(new DynamicTemplateWidget());
        pages.emplace_back(new FilterTemplateWidget());
        pages.emplace_back(new StickerTemplateWidget());
        pages.emplace_back(new CameraTemplateWidget());
        for (int type : GeneralEditSDKTemplateWidget::GetTotalEditSDKTemplateTypes())
            pages.emplace_back(new GeneralEditSDKTemplateWidget(type, nullptr));
        AssetsBin bin;
        AssetModel* asset
            = bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeSolid, 1, "ak1", "#f00", "A", "#f00"));
        bin.setAssetToEditable(asset, true);
        // static_cast checks nothing at run time, so this relies on a solid asset's editor data
        // being an AssetEditorImageDataModel. Another asset type here could hand the column a
        // wrong object.
        pages.emplace_back(
            new AssetImageParamWidget(static_cast<AssetEditorImageDataModel*>(asset->getEditorData()), nullptr));
        auto* editor = new AssetEditorWidget();
        pages.emplace_back(editor);

        int named = 0;
        for (const QString& path : NamedResources(qApp->styleSheet())) {
            ++named;
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString() << " in the application's style sheet";
        }
        // styleSheet() returns a widget's own sheet without what it inherits, so the application's
        // sheet is scanned apart and the living widgets, children included, are asked one by one.
        // The pages have to stay alive until this loop ends.
        for (QWidget* widget : QApplication::allWidgets()) {
            for (const QString& path : NamedResources(widget->styleSheet())) {
                ++named;
                EXPECT_TRUE(QFile::exists(path))
                    << path.toStdString() << " in the style sheet of " << widget->metaObject()->className();
            }
        }
        EXPECT_GT(named, 20) << "the anchor grid, the tool bar and the players name pictures";
        // Locals are destroyed in reverse order, so `bin`, declared after `pages`, would go first
        // and leave the parameter column holding editor data of an asset whose bin is gone.
        // Clearing here destroys the pages first.
        pages.clear();
    });
}
