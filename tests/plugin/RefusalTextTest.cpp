// The reasons given for a refused composition or an export that could not be written, as the plug-in's model and
// the engine write them, shown in the interface's language: whole in Chinese with their names, figures and the
// system's reasons, unchanged in English.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTranslator>

#include <gtest/gtest.h>

#include "Helper/CacheUtils.h"
#include "Model/TemplateLimits.h"
#include "PluginTestSupport.h"
#include "SmallDisk.h"
#include "TranslationsHelper.h"
#include "View/RefusalText.h"
#include "gl/GLTextureManager.h"
#include "runtime/RenderSettings.h"
#include "support/UiTestKit.h"
#include "template/CompositionGraph.h"
#include "template/ConfigUtils.h"
#include "template/jx2/JX2_ConfigUtils.h"

using NQVideoEngine::Fennick::TranslatedRefusal;
namespace Core = NQVideoEngine::Core;

namespace {

// Makes a walk's result by hand, so that CompositionGraph::refusal can word its reason without
// compositions really being nested. Walked(65, 1) gives a depth one past the 64 the reason names;
// Walked(3, 1ull << 21) gives a count of 2097152, twice the 1048576 its reason has to show.
Core::CompositionGraph::Walk Walked(size_t depth, unsigned long long shown)
{
    Core::CompositionGraph::Walk walk;
    walk.depth = depth;
    walk.shown = shown;
    return walk;
}

// The engine words its reasons as std::string, the model as QString. Converting here, from UTF-8,
// lets both be joined into one case.
QString Engine(const std::string& text)
{
    return QString::fromStdString(text);
}

// Why the file bin's write, copy or picture failed, as it says.
template <typename Write> QString Why(Write&& write)
{
    // The expectation does not stop the test: a write that succeeds by mistake is recorded as a
    // failure here, and if it left no words, the check for an empty reason further down stops the
    // run.
    QString why;
    EXPECT_FALSE(write(&why));
    return why;
}

// What a reason holds in its last parentheses: the system's or Qt's words.
QString LastParenthesis(const QString& reason)
{
    // Both brackets are dropped: for "a (bc)" open is 2 and the size 6, so two characters from
    // index 3 are taken, "bc". A reason that does not end in a bracket gives an empty string.
    const int open = reason.lastIndexOf('(');
    return open < 0 || !reason.endsWith(')') ? QString() : reason.mid(open + 1, reason.size() - open - 2);
}

} // namespace

// Gathers reasons in two sets, those that need no file first and then those brought about or
// quoted inside the child, and runs all of them through TranslatedRefusal twice. The English pass
// has to come before the translator is installed, as the installation holds for the whole
// application.
TEST(RefusalText, EveryReasonReadsWholeInChineseWithItsNamesAndFiguresAndStaysAsWrittenInEnglish)
{
    // At 4 bytes a pixel 16384 x 16384 takes 1024 MiB, the figure the cases look for next to the
    // budget's 512.
    const QString texture = Engine(Core::GLTextureManager::budgetRefusal(
        16384, 16384, Core::RenderSettings::kDefaultTextureBudget, "composition", "Level 2"));
    // 12000 x 12000 x 4 bytes is 576000000, or 549.3 MiB, which the reason shows rounded up as
    // 550.
    const QString solid = Engine(Core::GLTextureManager::budgetRefusal(
        12000, 12000, Core::RenderSettings::kDefaultTextureBudget, "solid", "Red"));
    // 2160025 frames at 25 fps last 86401 s, one second more than the 86400 the reason names.
    const QString length = Engine(Core::ConfigUtils::durationRefusal(2160025, 25, "length of composition Level 2"));
    // One reason and what its translation must keep. A case without an opening passes that check
    // whatever its text begins with, since any string starts with an empty one.
    struct Case {
        const char* name;
        // The English text exactly as the model or the engine writes it. The English pass compares
        // it whole, so a changed word in a quoted reason has to be changed here too.
        QString reason;
        QStringList kept; // names, figures and the system's words the Chinese text shows as they are
        QString opening = QString(); // how the Chinese text opens, where a phrase wraps another
    };
    // Several cases set the engine's own reason behind the model's "cannot be exported: ". Both
    // halves have to be translated: if just the outer phrase were recognised, the English left
    // after the colon would fail the Chinese check.
    std::vector<Case> cases = {
        {"frameRate", "the composition \"Main\" cannot be exported: its frame rate 0 is not above 0", {"Main"}},
        {"duration", "the composition \"Main\" cannot be exported: its duration -1/25 is not a host time of 0 or more",
            {"-1/25"}},
        {"noFrame", "the composition \"Main\" cannot be exported: it lasts no whole frame at 25 fps", {"25"}},
        {"hostTime",
            "the composition \"Main\" cannot be exported: its duration of 90000 s is longer than a host time at the "
            "scale 1000000 can hold",
            {"90000", "1000000"}},
        {"size",
            "the composition \"Main\" cannot be exported: its size 20000 x 240 is outside 1 to 16384 pixels a side",
            {"20000 x 240", "16384"}},
        {"cycle", "the composition \"Inner\" contains itself (\"Inner\" > \"Main\" > \"Inner\"): it cannot be exported",
            {"\"Inner\" > \"Main\" > \"Inner\""}},
        {"capturedTooDeep",
            "the composition \"Main\" cannot be exported: compositions nested more than 64 deep (\"Level 65\" within "
            "it)",
            {"64", "Level 65"}},
        {"nestedTooDeep",
            "the composition \"Main\" cannot be exported: " + Engine(Core::CompositionGraph::refusal(Walked(65, 1))),
            {"65", "64"}},
        {"shownTooOften",
            "the composition \"Main\" cannot be exported: "
                + Engine(Core::CompositionGraph::refusal(Walked(3, 1ull << 21))),
            {"1048576"}},
        {"tooLong", "the composition \"Level 2\" cannot be exported: " + length,
            {"Level 2", "2160025", "25", "20736000", "86400"}},
        {"precompositionTexture", "the composition \"Level 2\" cannot be exported: " + texture,
            {"Level 2", "16384 x 16384", "1024", "512"}},
        {"shownTexture",
            "the composition of 20000 x 20000 pixels shown by the layer \"Shows 2\" cannot be exported: " + texture,
            {"20000 x 20000", "Shows 2"}},
        {"solidTexture", "the solid \"Red\" cannot be exported: " + solid, {"Red", "12000 x 12000", "550"}},
    };
    // Both passes stay inside this callback, because the cases added in it are made from its temp
    // folder, its mounted disk and the errors met there.
    PluginTest::RunInChild([&](const QString& temp) {
        // Needed before the translator: installTranslator does nothing without an application
        // object.
        PluginTest::MakeApplication();
        // The reasons of the file bin's writes and copies, as it gives them: onto a full disk, into a folder that
        // is not there, from a pipe, a device or a folder, and a picture in a format Qt does not write.
        QString why;
        // Asked for before the disk below is mounted. A refusal ends the callback here with its
        // reason, as the full-disk and mount-point cases cannot be made without it.
        ASSERT_TRUE(PluginTest::PrivateMounts(&why)) << why.toStdString();
        // 256 KiB in all, mounted at temp/disk. The object has to live to the end of the callback,
        // as the commit onto a mount point further down needs the disk still mounted.
        PluginTest::SmallDisk disk(temp + "/disk", 256 << 10);
        ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
        // Made while there is still room. The copy to assets/a3.mov must later fail for want of
        // space, not for want of its folder, which is the case of copyNoFolder.
        ASSERT_TRUE(QDir().mkpath(disk.path() + "/assets"));
        // Without the filling, a 64 KiB document would fit on the 256 KiB disk and the writes
        // expected to fail would succeed.
        ASSERT_TRUE(disk.leaveFree(disk.path() + "/fill", 0)) << disk.error().toStdString();
        const QString full = disk.path();
        // The system's words are asked for at run time, not spelled out, since they differ between
        // C libraries and locales. The cases expect the same words inside the Chinese text.
        const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
        const QString noEntry = QString::fromLocal8Bit(std::strerror(ENOENT));
        const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
        const QString source = temp + "/clip.mov";
        // The one readable source among the copies: its copy fails because of the target, while
        // the pipe, the device and the folder are refused for what they are.
        PluginTest::WriteFile(source, QByteArray(64 << 10, 'c'));
        const QString pipe = temp + "/feed.mov";
        // Nothing ever writes to this pipe. A plain open for reading would wait for a writer, so a
        // copy that opened it that way would hang the test instead of failing it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QByteArray document(64 << 10, ' ');
        // The pixels are left unset, as both saves have to fail. The size does matter: the reason
        // for the unknown format is expected to show 64 x 32.
        const QImage picture(64, 32, QImage::Format_ARGB32_Premultiplied);
        using NQVideoEngine::Fennick::FileBin;
        // The path is joined from the full disk's folder, and the case later looks for that same
        // path and the ENOSPC words in the translation.
        const QString mainDocument = Why([&](QString* w) {
            return FileBin::WriteWholeFile(full + "/jx.json", document.constData(), document.size(), w);
        });
        const QString dataFile = Why([&](QString* w) {
            return FileBin::WriteWholeFile(full + "/animation.json", document.constData(), document.size(), w);
        });
        // A format Qt does write, so what fails here is the room on the disk and not the encoding.
        const QString pictureFull
            = Why([&](QString* w) { return FileBin::SaveImage(picture, full + "/title.png", w); });
        // The other way round: temp has room, so the suffix without a writer is what makes the
        // save fail.
        const QString unencoded = Why([&](QString* w) { return FileBin::SaveImage(picture, temp + "/title.xyz", w); });
        const QString copyFull
            = Why([&](QString* w) { return FileBin::CopyFileToPath(source, full + "/assets/a3.mov", true, w); });
        // Nothing may create temp/gone: this copy needs it missing, and so does the
        // exportFolderMissing case below.
        const QString copyNoFolder
            = Why([&](QString* w) { return FileBin::CopyFileToPath(source, temp + "/gone/ui/cover.png", true, w); });
        const QString copyPipe
            = Why([&](QString* w) { return FileBin::CopyFileToPath(pipe, temp + "/a3.mov", true, w); });
        // Reading /dev/null ends at once, so a copy that did not look at the kind of its source
        // would succeed with an empty file.
        const QString copyDevice
            = Why([&](QString* w) { return FileBin::CopyFileToPath("/dev/null", temp + "/a3.mov", true, w); });
        const QString copyFolder
            = Why([&](QString* w) { return FileBin::CopyFileToPath(temp, temp + "/a3.mov", true, w); });
        // The commit's refusals, as the export's scratch folder gives them: a folder another export has locked, the
        // damaged record of an export stopped in its commit, a project's file and a mount point where the export
        // writes, and a source that changed while it was copied (a file of /proc reads more than its size).
        using NQVideoEngine::Fennick::ExportScratch;
        // Symbolic links in temp are resolved once, so that the folders made below and the paths
        // looked for in their reasons are spelled alike.
        const QString real = QFileInfo(temp).canonicalFilePath();
        const QString locked = real + "/locked";
        ASSERT_TRUE(QDir().mkpath(locked));
        // A flock lock belongs to the open file description, not to the process. ExportScratch,
        // opening the folder anew, therefore meets this lock as if another program held it. If the
        // open fails, flock on -1 fails as well and the assertion stops the test.
        const int lock = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
        // The scratch folder has to be tried while the descriptor is open, since closing it
        // releases the lock and the folder would no longer be busy. The error is read before the
        // temporary object goes away.
        const QString busy = ExportScratch(locked).error();
        ::close(lock);
        const QString interrupted = real + "/interrupted";
        // Laid out like the remains of a stopped export: a scratch folder with a .journal in it,
        // here with words that are no record of moves. Constructing ExportScratch on the parent
        // folder is enough to find it.
        ASSERT_TRUE(QDir().mkpath(interrupted + "/.export-a1b2c3"));
        PluginTest::WriteFile(interrupted + "/.export-a1b2c3/.journal", "not a record of moves");
        const QString damaged = ExportScratch(interrupted).error();
        const QString project = real + "/project";
        ASSERT_TRUE(QDir().mkpath(project + "/assets"));
        // The project's own file stands at the path the export is about to write, assets/a1.png.
        PluginTest::WriteFile(project + "/assets/a1.png", "footage");
        QString footageInTheWay;
        {
            // The block ends this scratch folder's life before the next one is made; the error is
            // copied out first.
            ExportScratch scratch(project);
            ASSERT_TRUE(scratch.isValid()) << scratch.error().toStdString();
            ASSERT_TRUE(QDir().mkpath(scratch.path() + "/assets"));
            PluginTest::WriteFile(scratch.path() + "/assets/a1.png", "caption");
            // The list names the project's files the commit must not replace. The scratch folder
            // holds assets/a1.png too, so the commit has to refuse and name the file in its error.
            EXPECT_FALSE(scratch.commit({project + "/assets/a1.png"}));
            footageInTheWay = scratch.error();
        }
        QString acrossAMount;
        {
            // The export folder is now the parent of the mounted disk. With disk/jx.json in the
            // scratch folder, the commit runs into the mount point real/disk, and the reason has
            // to name that path.
            ExportScratch scratch(real);
            ASSERT_TRUE(scratch.isValid()) << scratch.error().toStdString();
            ASSERT_TRUE(QDir().mkpath(scratch.path() + "/disk"));
            PluginTest::WriteFile(scratch.path() + "/disk/jx.json", "{}");
            EXPECT_FALSE(scratch.commit());
            acrossAMount = scratch.error();
        }
        const QString changedSource
            = Why([&](QString* w) { return FileBin::CopyFileToPath("/proc/version", temp + "/version", true, w); });
        // Filled by the arg() that takes both texts and places them in one pass, so a "%2" within
        // a path would not be taken for the second place.
        const QString footage = "the footage \"Clip\" cannot be exported: the source %1 is %2, not a file";
        const QString text = "the text \"Title\" cannot be exported: ";
        // Read from the engine, so that the quoted reason and the figure looked for follow the
        // constant together.
        const QString largest = QString::number(Core::JX2_ConfigUtils::kMaxSide);
        const QString asset = "the asset \"Clip\" cannot be exported: ";
        const QString copied = "an asset file was not copied: ";
        // Reasons the code above brought about are used as they came; others, such as a read-only
        // folder or a socket, are quoted. An opening is given where the outer phrase must be seen
        // to lead: "an asset file was not copied: " followed by the copy's own reason, for
        // instance. An empty kept list means the translation has no path or figure to carry over.
        // In remapBeyondAnInt, 2147483673 is 26 more than a 32-bit int holds.
        const std::vector<Case> written = {
            {"textWider",
                text + "its picture of 27683 x 48 pixels is wider than the engine's largest side of " + largest
                    + " pixels",
                {"27683 x 48", largest}},
            {"textTaller",
                text + "its picture of 300 x 20000 pixels is taller than the engine's largest side of " + largest
                    + " pixels",
                {"300 x 20000", largest}},
            {"textTexture",
                text + NQVideoEngine::Fennick::RefusedTexture(16000, 12000, "the picture of text", "text_7"),
                {"16000 x 12000", "512", "text_7"}, "文字“Title”无法导出：16000 x 12000 像素的文字图片“text_7”需要"},
            {"textPictureOnAFullDisk", text + "its picture was not written: " + pictureFull,
                {full + "/title.png", noSpace}, "文字“Title”无法导出：其图片未能写入："},
            {"textPictureNotEncoded", text + "its picture was not written: " + unencoded,
                {temp + "/title.xyz", "64 x 32", LastParenthesis(unencoded)}},
            {"footagePipe", footage.arg(pipe, FileBin::NonFileKind(pipe)), {pipe}},
            {"footageDevice", footage.arg("/dev/zero", FileBin::NonFileKind("/dev/zero")), {"/dev/zero"}},
            {"footageFolder", footage.arg(temp, FileBin::NonFileKind(temp)), {temp}},
            {"footageSocket", footage.arg(temp + "/socket.png", "a socket"), {temp + "/socket.png"}},
            {"footageBlockDevice", footage.arg("/dev/sda", "a block device"), {"/dev/sda"}},
            {"footageOtherKind", footage.arg("/proc/x", "no regular file"), {"/proc/x"}},
            {"colourWheel",
                "the composition \"Main\" cannot be exported: the data block of JX_Color_Wheel-0001 holds a number "
                "that is not finite (stream 40:1-0$$0:ADBE Effect Parade$$0:JX_Color_Studio$$0:JX_Color_Wheel-0001)",
                {"JX_Color_Wheel-0001", "40:1-0$$0:ADBE Effect Parade$$0:JX_Color_Studio$$0:JX_Color_Wheel-0001"}},
            {"remapBeyondAnInt",
                asset
                    + "its layers show its source up to 2147483673 frames at 25 fps, more than the 2147483647 a "
                      "duration holds",
                {"2147483673", "25", "2147483647"}},
            {"sourceBeyondAnInt",
                asset + "its source lasts 3000000000 frames at 29.97 fps, more than the 2147483647 a duration holds",
                {"3000000000", "29.97", "2147483647"}},
            {"noSegment",
                "the composition \"Main\" cannot be exported as a dynamic template: no segment composition is placed "
                "in it (a composition whose name starts with \"segment\", shown by a layer of it)",
                {"segment"}},
            {"checkOutOfMemory", "the exported jx.json could not be checked: the export ran out of memory",
                {"jx.json"}},
            {"mainDocumentOnAFullDisk", "the main document " + mainDocument, {full + "/jx.json", noSpace}, "主文档 "},
            {"mainDocumentWithoutAFolder", "the main document could not be written (no folder)", {}},
            {"dataFileOnAFullDisk", "the data file " + dataFile, {full + "/animation.json", noSpace}, "数据文件 "},
            {"decoration", "the decoration " + temp + "/ui/badge.png was not written", {temp + "/ui/badge.png"}},
            {"assetCopyOnAFullDisk", copied + copyFull, {source, full + "/assets/a3.mov", noSpace},
                "有素材文件未能复制：源文件 "},
            {"assetCopyWithoutAFolder", copied + copyNoFolder, {temp + "/gone/ui/cover.png", noEntry}},
            {"assetCopyFromAPipe", copied + copyPipe, {pipe}},
            {"assetCopyFromADevice", copied + copyDevice, {"/dev/null"}},
            {"assetCopyFromAFolder", copied + copyFolder, {temp}},
            {"assetMissing", copied + "the source file " + source + "x does not exist", {source + "x"}},
            {"assetUnread", copied + "the source file " + source + " cannot be read (" + denied + ")",
                {source, denied}},
            {"assetNotCopied", copied + "the source file " + source + " was not copied", {source}},
            {"notEveryAsset", "not every asset file was copied", {}},
            {"music", "the music file could not be written", {}},
            {"uiCopyOnAFullDisk", copyFull, {source, full + "/assets/a3.mov", noSpace}},
            {"uiCopyWithoutAFolder", copyNoFolder, {temp + "/gone/ui/cover.png", noEntry}},
            {"pictureOnAFullDisk", pictureFull, {full + "/title.png", noSpace}},
            // The export folder's, as the export's scratch folder gives them.
            {"exportFolderMissing", NQVideoEngine::Fennick::ExportScratch(temp + "/gone").error(), {temp + "/gone"}},
            {"exportFolderAFile", NQVideoEngine::Fennick::ExportScratch(source).error(), {source}},
            {"exportFolderReadOnly",
                "the export folder " + temp + " is not writable (" + QString::fromLocal8Bit(std::strerror(EROFS)) + ")",
                {temp, QString::fromLocal8Bit(std::strerror(EROFS))}},
            {"scratchFolder", "no scratch folder could be made beside or inside " + full + " (" + noSpace + ")",
                {full, noSpace}},
            {"replaced", full + "/jx.json could not be replaced (" + noSpace + ")", {full + "/jx.json", noSpace}},
            {"moved", "assets could not be moved into " + full + " (" + noSpace + ")", {"assets", full, noSpace}},
            {"stopped", "the export was stopped", {}},
            {"exportFolderUnopened",
                "the export folder " + temp + " cannot be opened (" + denied + ")", {temp, denied}},
            {"anotherExport", busy, {locked}, "另一个导出正在写入"},
            {"damagedRecord", damaged, {interrupted, interrupted + "/.export-a1b2c3"}, "之前导出到"},
            {"recordNotUndone",
                "an earlier export into " + full + " was stopped while it moved its files, and they could not all be "
                    "moved back (" + noSpace + "): what is left of them is in " + full + "/.export-a1b2c3",
                {full + "/.export-a1b2c3", full, noSpace}},
            {"recordNotWritten",
                "the record of the moves could not be written in " + full + "/.export-a1b2c3 (" + noSpace + ")",
                {full + "/.export-a1b2c3", noSpace}},
            {"projectFileInTheWay", footageInTheWay, {project + "/assets/a1.png"}, "工程的文件"},
            {"mountPoint", acrossAMount, {real + "/disk"}},
            {"sourceChanged", changedSource, {"/proc/version", temp + "/version"}, "源文件"},
            {"replacedAcrossAMount",
                full + "/assets could not be replaced (" + QString::fromLocal8Bit(std::strerror(EXDEV))
                    + "): a mount point lies where the export writes",
                {full + "/assets", QString::fromLocal8Bit(std::strerror(EXDEV))}},
            {"notAllMovedBack",
                "assets could not be moved into " + full + " (" + QString::fromLocal8Bit(std::strerror(EBUSY))
                    + "): a mount point lies where the export writes; what the export folder held could not all be "
                      "moved back: the rest is in " + full + "/.export-a1b2c3",
                {full + "/.export-a1b2c3", "assets", full, QString::fromLocal8Bit(std::strerror(EBUSY))}},
        };
        // Added to the first set so that both passes below run over all the cases.
        cases.insert(cases.end(), written.begin(), written.end());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // A failed write that gave no words would pass the comparison below, empty against
            // empty. The assertion leaves the callback, so the Chinese pass does not run either.
            ASSERT_FALSE(c.reason.isEmpty());
            EXPECT_EQ(TranslatedRefusal(c.reason).toStdString(), c.reason.toStdString()) << "in English";
        }
        // The application keeps just a pointer to the translator, so it has to outlive the last
        // call of TranslatedRefusal.
        QTranslator chinese;
        // Stops here if the resource is not built in, as otherwise the pass below would fail in
        // each case for the same cause.
        ASSERT_TRUE(chinese.load(QStringLiteral(":/language/tr_zh.qm")));
        QCoreApplication::installTranslator(&chinese);
        // Names that may stay in Latin letters. The duration case, for one, does not list Main in
        // kept, so it is still in the text after the removal.
        const QSet<QString> names = {"Main", "Inner", "Level", "Shows", "Red"};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString shown = TranslatedRefusal(c.reason);
            // Paths and the system's words are the user's and the system's, not the interface's.
            QString interface = shown;
            // A copy, as the cases are const here and the parts are sorted.
            QStringList kept = c.kept;
            // The longer first, as one may hold another.
            std::sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
            // The part is looked for in shown, not in the shrinking text, so one held by a longer
            // part is still found after that was removed. In recordNotUndone, removing the folder
            // first would leave "/.export-a1b2c3" behind, which the later removal of the longer
            // path could no longer match.
            for (const QString& part : kept) {
                EXPECT_TRUE(shown.contains(part)) << part.toStdString() << " in " << shown.toStdString();
                interface.remove(part);
            }
            // What is left is the interface's own wording, so an English word here means a phrase,
            // or one wrapped inside it, was not translated.
            EXPECT_TRUE(PluginTest::EveryPartReadsAsChinese(interface, names)) << shown.toStdString();
            EXPECT_TRUE(shown.startsWith(c.opening)) << shown.toStdString();
        }
        // A reason no phrase reads is shown as it is.
        EXPECT_EQ(TranslatedRefusal("the host said no"), QString("the host said no"));
    });
}
