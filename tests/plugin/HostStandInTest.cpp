// The in-memory host's project fixtures, and the stand-alone host tool that loads the built plug-in.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "PluginTestSupport.h"
#include "ProjectModel.h"

using namespace HostStandIn;

namespace {

// Initialised before main runs, so it is ready in every test body. The host tool test also splices
// it into a shell command.
const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

} // namespace

// Reads a fixture from disk rather than from a string, so the values expected here mirror
// two_comps.json and must change together with it. Sizes and pointers are checked with ASSERT
// before anything is indexed or dereferenced, since an EXPECT would carry on into an out-of-range
// access.
TEST(PluginHostFixture, ReadsItemsCompositionsAndLayers)
{
    Project project;
    QString error;
    ASSERT_TRUE(ReadProjectFixture(kFixtures + "/two_comps.json", &project, &error)) << error.toStdString();
    // The project path is absolute and lies beside the fixture, but it is just a name at this
    // point: loading creates no project file there.
    EXPECT_EQ(project.path, QDir(kFixtures).absoluteFilePath("two_comps.aep"));
    ASSERT_EQ(project.items.size(), 5u);
    const Item* main = project.item(1);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->type, "comp");
    EXPECT_EQ(main->width, 1280);
    EXPECT_DOUBLE_EQ(main->comp.frameRate, 25);
    EXPECT_DOUBLE_EQ(main->comp.bgColor[2], 0.3);
    EXPECT_DOUBLE_EQ(main->comp.workAreaStart, 0.5);
    EXPECT_DOUBLE_EQ(main->comp.workAreaDuration, 3);
    ASSERT_EQ(main->comp.layers.size(), 3u);
    const Layer& title = main->comp.layers[0];
    // A layer's index counts from 1 while its place in the vector counts from 0, so layers[0] has
    // index 1 and layers[1] has index 2.
    EXPECT_EQ(title.index, 1);
    EXPECT_EQ(title.objectType, "text");
    EXPECT_EQ(title.flags, (QStringList{"video", "3d"}));
    ASSERT_EQ(title.markers.size(), 1u);
    EXPECT_EQ(title.markers[0].comment, "hello");
    const Layer& clip = main->comp.layers[1];
    EXPECT_EQ(clip.index, 2);
    // A negative stretch is a valid value and has to keep its sign through loading.
    EXPECT_DOUBLE_EQ(clip.stretch, -1);
    // The parent is given by layer id, not by index: this composition has three layers, so 11
    // could not be an index.
    EXPECT_EQ(clip.parent, 11);
    EXPECT_EQ(clip.sourceItem, 2);
    // The footage path comes out absolute, under the fixture's own folder, so it does not depend
    // on the directory the tests are started from.
    EXPECT_EQ(project.item(2)->file, QDir(kFixtures).absoluteFilePath("media/clip.mp4"));
    EXPECT_EQ(project.item(2)->parentFolder, 3);
    EXPECT_DOUBLE_EQ(project.item(4)->comp.workAreaDuration, 2) << "the work area defaults to the whole comp";
    EXPECT_DOUBLE_EQ(project.item(5)->color[0], 1);
}

// A host names an effect's parameters by the effect's match name and the parameter's index from 1; a name the
// fixture gives is kept, and a stream outside an effect still needs one.
TEST(PluginHostFixture, EffectParametersWithoutANameAreNamedAsTheHostNamesThem)
{
    // The stream list is the one placeholder in this template. QString::arg returns a new string
    // and leaves the template alone, so it serves both the accepted and the refused fixture below.
    const QString layer = "{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, "
                          "\"duration\": 1, \"layers\": [{\"id\": 2, \"streams\": [%1]}]}}]}";
    Project project;
    QString error;
    ASSERT_TRUE(ParseProjectFixture(layer.arg("{\"match_name\": \"ADBE Effect Parade\", \"grouping\": \"indexed\", "
                                              "\"children\": [{\"match_name\": \"JX_Levels\", \"children\": [{\"type\": 5}, "
                                              "{\"type\": 0}, {\"match_name\": \"Own name\"}, {\"name\": \"Gamma\"}]}]}")
                                        .toUtf8(),
        "/tmp", &project, &error))
        << error.toStdString();
    // The path walks from the layer's stream root to the effect parade, then to the effect inside
    // it; the parameters are the children of that last node.
    const StreamNode& effect = project.item(1)->comp.layers[0].streams.children[0].children[0];
    ASSERT_EQ(effect.children.size(), 4u);
    // The number comes from the parameter's position, not from a count of the unnamed ones. "Own
    // name" stands third and still uses up index 3, so the parameter after it is 0004 and not
    // 0003.
    const char* const names[] = {"JX_Levels-0001", "JX_Levels-0002", "Own name", "JX_Levels-0004"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(effect.children[i].matchName, names[i]) << i;
    }
    EXPECT_EQ(effect.children[3].name, "Gamma");
    EXPECT_EQ(effect.children[0].name, "JX_Levels-0001") << "the display name defaults to the match name";
    // This stream sits directly under the layer, where there is no effect to derive a name from.
    // Its display name does not stand in for the missing match name.
    EXPECT_FALSE(ParseProjectFixture(layer.arg("{\"name\": \"Opacity\"}").toUtf8(), "/tmp", &project, &error));
    EXPECT_TRUE(error.contains("\"match_name\" is missing")) << error.toStdString();
}

// A host nests some parameters of an effect in a named group: the group is the parameter of its own index, its
// children follow it, and its end takes the next index, which has no stream. Names and the streams by index follow
// that numbering.
TEST(PluginHostFixture, ParametersNestedInAGroupAreNumberedAsAHostNumbersThem)
{
    FakeHost host;
    QString error;
    const QByteArray fixture = R"({"items": [{"id": 1, "name": "a", "type": "comp", "comp": {"frame_rate": 25,
        "duration": 1, "layers": [{"id": 2, "streams": [{"match_name": "ADBE Effect Parade", "grouping": "indexed",
        "children": [{"match_name": "JX_Levels", "children": [{"type": 5},
            {"name": "Red", "children": [{"type": 5}, {"type": 5}]}, {"type": 5}]}]}]}]}}]})";
    // Parses straight into the project the fake host owns, so the suites acquired below serve this
    // fixture. It has to come before the layer handle is requested, because that handle refers to
    // a composition and layer that exist once the fixture is loaded.
    ASSERT_TRUE(ParseProjectFixture(fixture, "/tmp", &host.project(), &error)) << error.toStdString();
    const void* suite = nullptr;
    // One pointer receives each suite in turn, so every result is cast and kept before the next
    // call overwrites it. The version passed has to agree with the struct it is cast to, 4 with
    // AEGP_EffectSuite4 for instance, and with the release at the end.
    host.pica()->AcquireSuite(kAEGPEffectSuite, 4, &suite);
    const auto* effects = static_cast<const AEGP_EffectSuite4*>(suite);
    host.pica()->AcquireSuite(kAEGPStreamSuite, 9, &suite);
    const auto* streams = static_cast<const AEGP_StreamSuite9*>(suite);
    host.pica()->AcquireSuite(kAEGPDynamicStreamSuite, 5, &suite);
    const auto* dynamic = static_cast<const AEGP_DynamicStreamSuite5*>(suite);
    AEGP_EffectRefH effect = nullptr;
    // layerHandle takes the composition's item id and the layer's id, here 1 and 2. The effect
    // index counts from 0, unlike the parameter indexes tried below, which count from 1.
    ASSERT_EQ(effects->AEGP_GetLayerEffectByIndex(1, host.layerHandle(1, 2), 0, &effect), A_Err_NONE);
    // Traced through the fixture: the first parameter is 1, the group "Red" is 2, its two children
    // are 3 and 4, the group's end takes 5, and the last parameter is 6. Index 7 lies past the
    // end. Depth counts levels below the layer's root: parade 1, effect 2, parameter 3, and 4
    // inside the group.
    const struct {
        int index;
        const char* matchName; // null: no stream
        int depth;
    } cases[] = {{1, "JX_Levels-0001", 3}, {2, "JX_Levels-0002", 3}, {3, "JX_Levels-0003", 4}, {4, "JX_Levels-0004", 4},
        {5, nullptr, 0}, {6, "JX_Levels-0006", 3}, {7, nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        AEGP_StreamRefH stream = nullptr;
        const A_Err err = streams->AEGP_GetNewEffectStreamByIndex(1, effect, c.index, &stream);
        // For an index without a stream the call has to fail and must not hand out a reference.
        // Skipping the rest of the loop body is right here because there is nothing to dispose of.
        if (!c.matchName) {
            EXPECT_NE(err, A_Err_NONE);
            EXPECT_EQ(stream, nullptr);
            continue;
        }
        ASSERT_EQ(err, A_Err_NONE);
        // One byte longer than the name limit and zero-filled, so the comparison finds a
        // terminator even for a name of full length.
        char name[AEGP_MAX_STREAM_MATCH_NAME_SIZE + 1] = {0};
        dynamic->AEGP_GetMatchName(stream, name);
        EXPECT_STREQ(name, c.matchName);
        A_long depth = 0;
        dynamic->AEGP_GetStreamDepth(stream, &depth);
        EXPECT_EQ(depth, c.depth);
        // Each reference obtained in the loop is given back in the same pass. Leaving one out
        // would show in the live count checked after the loop.
        streams->AEGP_DisposeStream(stream);
    }
    effects->AEGP_DisposeEffect(effect);
    // Streams and effect have been disposed of by now, so a count other than zero means a
    // reference was leaked or miscounted.
    EXPECT_EQ(host.liveStreamRefs(), 0);
    // Releases balance the three acquires above and repeat the same suite names and versions.
    host.pica()->ReleaseSuite(kAEGPEffectSuite, 4);
    host.pica()->ReleaseSuite(kAEGPStreamSuite, 9);
    host.pica()->ReleaseSuite(kAEGPDynamicStreamSuite, 5);
}

// Parses the same composition twice, with and without the opt-in flag, so the flag is the sole
// difference between loading and being refused.
TEST(PluginHostFixture, ACompositionThatContainsItselfLoadsOnlyAsAHostileFixture)
{
    // The smallest possible cycle: item 1 is a composition whose only layer uses item 1 as its
    // source.
    const QByteArray hostile = R"({"accept_self_containing": true, "items": [{"id": 1, "name": "a", "type": "comp",
        "comp": {"frame_rate": 25, "duration": 1, "layers": [{"id": 2, "source_item": 1}]}}]})";
    Project project;
    QString error;
    ASSERT_TRUE(ParseProjectFixture(hostile, "/tmp", &project, &error)) << error.toStdString();
    EXPECT_EQ(project.item(1)->comp.layers[0].sourceItem, 1);
    QByteArray normal = hostile;
    // Matches the flag's exact spelling, including the comma and the space after it. If the text
    // above is respaced, nothing is removed and the second parse loads, which fails the
    // expectation below.
    normal.replace("\"accept_self_containing\": true, ", "");
    EXPECT_FALSE(ParseProjectFixture(normal, "/tmp", &project, &error));
    EXPECT_TRUE(error.contains("composition 1 contains itself")) << error.toStdString();
}

TEST(PluginHostFixture, MalformedFixturesAreRefusedWithTheField)
{
    // The message is a fragment to be found in the error, not the whole text. Rows that begin with
    // a path such as items[0].comp.layers[0] also pin down where the reader says the fault lies.
    struct Case {
        const char* json;
        const char* message;
    };
    // Several rows sit just past a numeric limit. An id of -3e9 is whole but below the 32-bit
    // minimum of -2147483648. A duration of 100 s at scale 100000000 needs the value 10000000000,
    // above the 32-bit maximum of 2147483647. A frame rate of 5e9 would need a time scale beyond
    // 4294967295. The row with "comp" twice also lacks a name and a type, so the repeated key has
    // to be reported ahead of the missing fields.
    const Case cases[] = {
        {"[1]", "the top level is not an object"},
        {"{\"items\": 3}", "\"items\" is not an array"},
        {"{\"items\": [{\"id\": 1, \"type\": \"comp\"}]}", "items[0]: \"name\" is missing"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"movie\"}]}", "unknown type \"movie\""},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"folder\"}, {\"id\": 1, \"name\": \"b\", \"type\": "
         "\"folder\"}]}",
            "items[1]: item id 1 is not positive or not unique"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\"}]}", "a comp item needs a \"comp\" object"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 0, \"duration\": "
         "1}}]}",
            "frame_rate must be positive"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 1e300, "
         "\"duration\": 1}}]}",
            "items[0].comp: a frame rate of 1e+300 has no frame duration a host time holds"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 5e9, "
         "\"duration\": 1}}]}",
            "items[0].comp: a frame rate of 5e+09 has no frame duration a host time holds"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 1e-10, "
         "\"duration\": 1}}]}",
            "items[0].comp: a frame rate of 1e-10 has no frame duration a host time holds"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, \"duration\": 1,"
         " \"layers\": [{\"id\": 2, \"flags\": [\"video\", \"sparkly\"]}]}}]}",
            "items[0].comp.layers[0]: unknown flag [\"sparkly\"]"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, \"duration\": 1,"
         " \"layers\": [{\"id\": 2, \"source_item\": 9}]}}]}",
            "source_item 9 does not exist"},
        {"{\"items\": [{\"id\": 1.5, \"name\": \"a\", \"type\": \"folder\"}]}", "\"id\" is not an integer"},
        {"{\"items\": [{\"id\": 1e300, \"name\": \"a\", \"type\": \"folder\"}]}", "\"id\" is not an integer"},
        {"{\"items\": [{\"id\": -3e9, \"name\": \"a\", \"type\": \"folder\"}]}", "\"id\" is not an integer"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, \"duration\": 1,"
         " \"layers\": [{\"id\": 2, \"streams\": [{\"match_name\": \"A\", \"children\": [{\"match_name\": \"B\","
         " \"keys\": [{\"time\": 1}]}]}]}]}}]}",
            "items[0].comp.layers[0].streams[0].children[0].keys[0]: \"value\" is missing"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, \"duration\": 1,"
         " \"layers\": [{\"id\": 2, \"streams\": [{\"match_name\": \"C\", \"type\": 6, \"value\": [1, 0]}]}]}}]}",
            "streams[0]: a colour needs red, green and blue"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, \"duration\": 1,"
         " \"layers\": [{\"id\": 2, \"streams\": [{\"match_name\": \"D\", \"keys\": [{\"time\": 2, \"value\": 1},"
         " {\"time\": 1, \"value\": 2}]}]}]}}]}",
            "keys are not in time order"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, \"duration\": 1,"
         " \"layers\": [{\"id\": 2, \"streams\": [{\"match_name\": \"G\", \"type\": 7, \"gradients\": [{\"colors\":"
         " [[0, 0.5, 1, 0]]}]}]}]}}]}",
            "streams[0]: a gradient is not"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"footage\", \"still\": 1}]}",
            "items[0]: \"still\" is not a boolean"},
        {"{\"items\": [", "not JSON"},
        {"{\"items\": [{\"id\": 1, \"comp\": {\"layers\": []}, \"comp\": 1}]}",
            "the key \"comp\" appears twice in one object"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, \"duration\": 1,"
         " \"layers\": [{\"id\": 2, \"streams\": [{\"match_name\": \"ADBE Effect Parade\", \"grouping\": \"indexed\","
         " \"children\": [{\"match_name\": \"ADBE Tint\", \"grouping\": \"indexed\", \"children\": []}]}]}]}}]}",
            "streams[0].children[0]: an effect is a named group, not an indexed one"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, \"duration\": 1,"
         " \"layers\": [{\"id\": 2, \"source_item\": 1}]}}]}",
            "fixture: composition 1 contains itself (items 1 > 1)"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, \"duration\": 1,"
         " \"layers\": [{\"id\": 2, \"source_item\": 3}]}}, {\"id\": 3, \"name\": \"b\", \"type\": \"comp\", \"comp\":"
         " {\"frame_rate\": 25, \"duration\": 1, \"layers\": [{\"id\": 4, \"source_item\": 1}]}}]}",
            "composition 1 contains itself (items 1 > 3 > 1)"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, \"duration\": "
         "100,"
         " \"time_scale\": 100000000}}]}",
            "a duration of 100 s does not fit a 32-bit time at the scale 100000000"},
        {"{\"items\": [{\"id\": 1, \"name\": \"a\", \"type\": \"comp\", \"comp\": {\"frame_rate\": 25, \"duration\": 1,"
         " \"time_scale\": 0.5}}]}",
            "\"time_scale\" is not a positive 32-bit integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Project project;
        // A marker value: a refused fixture must leave the caller's project as it was, and the
        // path is the field used to show it.
        project.path = "unchanged";
        QString error;
        EXPECT_FALSE(ParseProjectFixture(c.json, "/tmp", &project, &error));
        EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
        EXPECT_EQ(project.path, "unchanged");
    }
}

TEST(PluginHostFixture, WhatNoHostHoldsIsRefusedAndItsLimitsLoad)
{
    // One composition with a solid layer of the given stretch and a text layer of the given characters (as its
    // static value or as a key's), beside a solid of the given size.
    const auto fixture = [](int side, double stretch, int characters, bool keyed) {
        // A count of 0 gives an empty string, so the rows that are not about text still carry a
        // text layer with a valid value.
        const QJsonValue text = QString(characters, QChar('A'));
        QJsonObject document{{"match_name", "ADBE Text Document"}, {"type", 12}};
        // The same text goes in either as the stream's static value or as a single key at time 0,
        // so both routes are held to the same length limit. Both branches of the conditional have
        // to be a QJsonValue.
        document.insert(
            keyed ? "keys" : "value", keyed ? QJsonValue(QJsonArray{QJsonObject{{"time", 0}, {"value", text}}}) : text);
        // The first layer refers to item 3, which comes after the composition in the item list, so
        // references have to be resolved whatever the order of the items.
        const QJsonArray layers{QJsonObject{{"id", 2}, {"source_item", 3}, {"stretch", stretch}},
            QJsonObject{{"id", 4}, {"object_type", "text"},
                {"streams",
                    QJsonArray{
                        QJsonObject{{"match_name", "ADBE Text Properties"}, {"children", QJsonArray{document}}}}}}};
        const QJsonArray items{QJsonObject{{"id", 1}, {"name", "a"}, {"type", "comp"},
                                   {"comp", QJsonObject{{"frame_rate", 25}, {"duration", 1}, {"layers", layers}}}},
            QJsonObject{{"id", 3}, {"name", "s"}, {"type", "solid"}, {"width", side}, {"height", side}}};
        // Built through QJsonDocument rather than typed as a string, which leaves quoting and
        // number formatting to Qt and makes a text of a million characters practical.
        return QJsonDocument(QJsonObject{{"items", items}}).toJson();
    };
    struct Case {
        const char* what;
        int side;
        double stretch;
        int characters;
        bool keyed;
        const char* message; // empty when the fixture loads
    };
    // Accepted rows stand at the edges: 30000 pixels a side, stretch -100 and 0.0001, and 65535
    // characters. The long text is 1 << 20, or 1048576 characters, which is the number its message
    // quotes.
    const Case cases[] = {
        {"the largest item, stretch and text", 30000, -100, 65535, true, ""},
        {"the smallest stretch", 1, 0.0001, 0, false, ""},
        {"a solid of 100000 x 100000", 100000, 1, 0, false, "100000 x 100000 pixels: a host makes no item larger"},
        {"stretch 0", 10, 0, 0, false, "layers[0]: stretch 0 is not between"},
        {"stretch -1e9", 10, -1e9, 0, false, "stretch -1e+09 is not between"},
        {"a stretch whose ratio would wrap", 10, 300000, 0, false, "stretch 300000 is not between"},
        {"a 1 MB text", 10, 1, 1 << 20, false, "a text of 1048576 characters, more than 65535"},
        {"a 1 MB key text", 10, 1, 1 << 20, true, "keys[0]: a text of 1048576 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project project;
        QString error;
        const bool loaded
            = ParseProjectFixture(fixture(c.side, c.stretch, c.characters, c.keyed), "/tmp", &project, &error);
        // An empty message marks a row that should load, so this comparison decides the outcome.
        // The check after it matters for the refused rows, since any string contains the empty
        // one.
        EXPECT_EQ(loaded, !*c.message) << error.toStdString();
        EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
    }
}

// Drives the log directly, without a plug-in, to show that storing a call and reacting to it are
// separate: the list stops growing at its limit while refusals tied to a call's name go on
// working.
TEST(PluginHostCallLog, KeepsTheFirstCallsCountsTheRestAndStillArmsLateRefusals)
{
    FakeHost host;
    // The trigger is the bare function name, while the call is logged below with its parentheses.
    host.refuseSuiteAfterCall("AEGP Layer Suite", "AEGP_Late");
    // Overfills the log by 5 entries. The late call that follows is a sixth, which is where the
    // dropped count of 6 comes from.
    for (size_t i = 0; i < FakeHost::kMaxLoggedCalls + 5; ++i) {
        host.log("AEGP_Early(" + std::to_string(i) + ")", A_Err_NONE);
    }
    host.log("AEGP_Late()", A_Err_NONE);
    ASSERT_EQ(host.calls().size(), FakeHost::kMaxLoggedCalls);
    // An entry is the call text followed by its result code. Finding number 0 at the front shows
    // that the oldest calls are kept and the newest are dropped.
    EXPECT_EQ(host.calls().front(), "AEGP_Early(0) -> 0");
    EXPECT_EQ(host.droppedCalls(), 6u);
    const void* suite = nullptr;
    EXPECT_NE(host.pica()->AcquireSuite(kAEGPLayerSuite, 13, &suite), A_Err_NONE)
        << "a call past the log's end still arms its refusal";
    // Clearing has to empty the list and also reset the dropped count; otherwise a later reading
    // would mix two runs.
    host.clearCalls();
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(host.droppedCalls(), 0u);
}
// Runs the real tool as a separate process and judges it by its exit code, its printed call list
// and what it leaves on disk.
TEST(PluginHostTool, LoadsThePluginAndListsHostCallsInOrder)
{
    std::string output;
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // Fresh configuration and runtime folders keep the user's own settings out of the run, and the
    // offscreen platform needs no display. TMPDIR comes last, so the mktemp folders land outside
    // the scratch folder, which must be empty afterwards. Paths stand in single quotes to survive
    // spaces. Error output is discarded because the searches below concern the call list.
    const std::string command = "QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_DIRS=/nonexistent "
                                "XDG_RUNTIME_DIR=$(mktemp -d) TMPDIR='"
        + scratch.path().toStdString() + "' '" + std::string(NQ_ZUDEZODA_HOST_TOOL) + "' --idle-calls 3 --list-calls '"
        + kFixtures.toStdString() + "/two_comps.json' 2>/dev/null";
    ASSERT_EQ(PluginTest::RunCommand(command, &output), 0) << output;
    // The fixture's saved project had its project file in a scratch folder of the run, gone with it; the fixture's
    // own folder is left as it was.
    EXPECT_TRUE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(kFixtures + "/two_comps.aep"));
    EXPECT_FALSE(QFileInfo::exists(kFixtures + "/.jx"));
    // Gives the offset of a line in the output. Calls are listed as they happen, so a smaller
    // offset means an earlier call. The output is captured by reference and has to be filled
    // before this is used.
    const auto at = [&](const std::string& text) { return output.find(text); };
    const size_t insert = at("AEGP_InsertMenuCommand(1, \"DO Vezuderu\", 7, -2) -> 0");
    const size_t commandHook = at("AEGP_RegisterCommandHook(1, 1, 1) -> 0");
    const size_t menuHook = at("AEGP_RegisterUpdateMenuHook(1) -> 0");
    const size_t idleHook = at("AEGP_RegisterIdleHook(1) -> 0");
    // The entry point's own line carries its result, so it can be written only after the entry
    // point returns; the registrations made inside it come first.
    const size_t entry = at("EntryPointFunc(1) -> 0");
    ASSERT_NE(insert, std::string::npos) << output;
    ASSERT_NE(idleHook, std::string::npos) << output;
    EXPECT_LT(insert, commandHook);
    EXPECT_LT(commandHook, menuHook);
    EXPECT_LT(menuHook, idleHook);
    EXPECT_LT(idleHook, entry);
    // Only the presence of this call is checked, not its place in the order.
    EXPECT_NE(at("AEGP_EnableCommand(1) -> 0"), std::string::npos) << "the host updated its menus";
}

// Tells three kinds of failure apart by exit code: 3 when the entry point reports an error, 1 when
// the fixture cannot be loaded, 2 when an option has a bad value.
TEST(PluginHostTool, RefusedSuiteAndBadFixtureFailWithAMessage)
{
    std::string output;
    // Error output is merged into the captured text in each run below, so messages are found
    // whichever stream the tool writes them to.
    const std::string tool = "QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_DIRS=/nonexistent '"
        + std::string(NQ_ZUDEZODA_HOST_TOOL) + "'";
    EXPECT_EQ(PluginTest::RunCommand(tool + " --refuse-suite 'AEGP Command Suite' --list-calls 2>&1", &output), 3);
    // The refused suite's code 13 comes back as the entry point's own result, and the call list
    // shows the acquire that caused it.
    EXPECT_NE(output.find("EntryPointFunc returned 13"), std::string::npos) << output;
    EXPECT_NE(output.find("AcquireSuite(\"AEGP Command Suite\", 1) -> 13"), std::string::npos) << output;

    // Emptied between runs so that text from an earlier run cannot satisfy a later search.
    output.clear();
    EXPECT_EQ(PluginTest::RunCommand(tool + " /nonexistent/fixture.json 2>&1", &output), 1);
    EXPECT_NE(output.find("fixture not loaded: /nonexistent/fixture.json: cannot be read"), std::string::npos)
        << output;
    output.clear();
    EXPECT_EQ(PluginTest::RunCommand(tool + " --idle-calls many 2>&1", &output), 2);
}

// Only the entry point is exported from the plug-in library.
TEST(PluginHostTool, LibraryExportsTheEntryPoint)
{
    std::string output;
    // nm -D reads the dynamic symbol table, which holds what other programs can link to, and
    // --defined-only leaves out symbols the library merely imports. In its listing T marks a
    // global function in the code section.
    ASSERT_EQ(PluginTest::RunCommand("nm -D --defined-only '" + std::string(NQ_ZUDEZODA_PLUGIN) + "'", &output), 0);
    EXPECT_NE(output.find(" T EntryPointFunc"), std::string::npos);
    // C++ name mangling keeps a class name readable inside the symbol, so a plain substring search
    // would find any exported member of such a class.
    EXPECT_EQ(output.find("AseEncry"), std::string::npos) << "internal classes are not exported";
}
