// The dynamic kind's writer: which composition plays which part, the segments along the main timeline with
// their offsets, the editable assets each part offers, and the document around them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "PluginTestSupport.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Zudezoda/DynamicTemplateZudezoda.h"
#include "StubLayerModel.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

using PluginTest::StubLayer;

namespace {

// Every composition id that a Shown refers to must be in the case's list of parts, since Parts
// looks it up with at(), which throws for an unknown id.
struct Part {
    int id; // host item id; 1 is the main composition
    const char* name;
};

// A layer of composition `comp` showing the precomposition `shows` or else the asset `media`.
struct Shown {
    int comp;
    int id;
    const char* name;
    // Takes precedence over media: when it is not 0, the layer's asset is the composition asset
    // and media is not used.
    int shows; // 0: none
    const char* media; // photo, photo2 and clip are editable, plain is not; null: none
    // Counted at the compositions' 25 fps, so 0 to 250 spans their whole 10 s.
    int in = 0, out = 0; // frames
    // The layer Logo leaves this empty, and the expected record of its photo2 has no ui_keys
    // member at all rather than an empty array.
    const char* uiKey = "";
};

// The compositions and layers of one export, over a host holding the compositions. Every shown
// precomposition has a composition asset "c<id>" and is used in the composition of the layer.
struct Parts {
    // Builds in passes that depend on each other: host items first, because a composition handle
    // is fetched from its item; then a CompModel for every part; then the layers, which may
    // therefore show a composition listed after the one that holds them.
    Parts(const std::vector<Part>& comps, const std::vector<Shown>& shown)
    {
        for (const Part& part : comps) {
            HostStandIn::Item item;
            item.id = part.id;
            item.name = part.name;
            item.type = "comp";
            item.width = 64;
            item.height = 64;
            item.comp.frameRate = 25;
            item.comp.duration = 10;
            // The three channels differ, so a swap of any two shows in the written colour
            // #ff11bbff, where the leading ff is the alpha.
            item.comp.bgColor[0] = 0x11 / 255.0;
            item.comp.bgColor[1] = 0xbb / 255.0;
            item.comp.bgColor[2] = 1.0;
            host.project().items.push_back(item);
        }
        bin.setHost(host.pica(), 1);
        bin.setDocument(&dom);
        for (const Part& part : comps) {
            AEGP_CompH handle = nullptr;
            const void* suite = nullptr;
            // The suite is needed only to turn the item handle into a composition handle, so it is
            // released at once, with the name and version it was acquired by.
            host.pica()->AcquireSuite(kAEGPCompSuite, 18, &suite);
            static_cast<const AEGP_CompSuite18*>(suite)->AEGP_GetCompFromItem(host.itemHandle(part.id), &handle);
            host.pica()->ReleaseSuite(kAEGPCompSuite, 18);
            CompModel* comp = new CompModel(&bin, &dom, host.pica(), 1, handle);
            byId[part.id] = comp;
            names[part.id] = part.name;
            // The main composition is owned here by a unique_ptr as well as set in the document;
            // the others go to addComp and are kept here only as plain pointers in byId.
            if (part.id == 1) {
                main.reset(comp);
                dom.setMainComp(comp);
            } else {
                dom.addComp(comp);
            }
        }
        // All four file assets are in the bin of every case, whether or not a layer shows them.
        // Leaving plain not editable gives the cases an asset the layout has to pass over: the
        // layer Plain with the key u4 has no record in the expected text.
        for (const char* key : {"photo", "photo2", "clip", "plain"}) {
            AssetModel* asset = bin.insertAsset(
                new AssetModel(&bin, AssetModel::kTypeFile, 90, key, key, key, QString(key) + ".png"));
            if (QString(key) != "plain") {
                bin.setAssetToEditable(asset, true);
            }
        }
        for (const Shown& s : shown) {
            QString asset = s.media ? QString(s.media) : QString();
            if (s.shows) {
                CompModel* target = byId.at(s.shows);
                asset = QString("c%1").arg(s.shows);
                // Several layers may show one composition: A and A again both show id 3, and c3 is
                // inserted only for the first of them. The parent is still added for each layer.
                if (!bin.getAsset(asset)) {
                    bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeComposition, s.shows, asset,
                        target->getUniqueName(), target->displayName(), QString()));
                }
                // In the case of parts not used in the main composition no layer gets here, and
                // its entrance and segment are expected to drop out.
                target->addParentComp(byId.at(s.comp));
            }
            layers.emplace_back(new StubLayer(&bin, &dom, s.id, s.name, asset));
            // Only the unique_ptr moves when the vector grows, not the layer, so the pointer
            // handed to appendLayer stays valid.
            StubLayer* layer = layers.back().get();
            layer->inFrame = s.in;
            layer->outFrame = s.out;
            layer->holder = byId.at(s.comp);
            layer->setUIKey(s.uiKey);
            // Layers are appended in the order of the case's list, which matters where two share
            // an in point: B is listed before A again, both at frame 120, and the expected text
            // places B.
            byId.at(s.comp)->appendLayer(layer);
        }
    }
    // The destructor's body runs before any member is destroyed, so the document is cleared while
    // the layers, compositions, bin and host still exist.
    ~Parts() { dom.clear(); }

    // The element infos and the asset layout in one object, as written.
    std::string written()
    {
        return PluginTest::JsonText(
            [&](JsonWriter& json) {
                // The two exports write members into an object that is already open, so its braces
                // are supplied here.
                json.StartObject();
                writer.exportElementInfos(&bin, &dom, json, false);
                writer.exportDynamicAssetLayout(&bin, &dom, json);
                json.EndObject();
            },
            3);
    }

    // The same with every composition object replaced by its display name.
    std::string summary()
    {
        // Parsing and writing again keeps the order of the members, so a comparison with the
        // result still checks the order in which the writer puts them.
        rapidjson::Document document;
        document.Parse(written().c_str());
        EXPECT_FALSE(document.HasParseError());
        collapse(document, document.GetAllocator());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
        document.Accept(out);
        return buffer.GetString();
    }

    // The order of declaration matters: members are destroyed in reverse, so the layers and the
    // main composition go before the document, bin and host whose pointers they were given, and
    // the writer goes before the data it points to.
    FakeHost host;
    AssetsBin bin;
    DOM dom {kDOMTypeJX2};
    std::unique_ptr<CompModel> main;
    std::map<int, CompModel*> byId;
    std::map<int, std::string> names;
    std::vector<std::unique_ptr<StubLayer>> layers;
    DynamicTemplateZudezodaExtraData data;
    DynamicTemplateZudezoda writer {&data};

private:
    void collapse(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator)
    {
        // Having both layers and id marks a composition object. This test comes before the general
        // object branch, so such an object is replaced whole and its contents are not walked. With
        // the allocator, SetString copies the name into the document.
        if (value.IsObject() && value.HasMember("layers") && value.HasMember("id")) {
            value.SetString(names.at(value["id"].GetInt()).c_str(), allocator);
        } else if (value.IsObject()) {
            // Values are replaced in place and no member is added or removed, so the loop's
            // iterators stay valid.
            for (auto& member : value.GetObject()) {
                collapse(member.value, allocator);
            }
        } else if (value.IsArray()) {
            for (auto& element : value.GetArray()) {
                collapse(element, allocator);
            }
        }
    }
};

// The expected offsets are keyed by composition id, and time is the gap since the layer placed
// before. With the entrance ending at 50, A from 65 to 110, B from 120 to 200 and the exit from
// 230, segment1 gets 65 - 50 = 15, segment2 gets 120 - 110 = 10 and the exit gets 230 - 200 = 30.
TEST(PluginDynamicTemplateWriter, PartsSegmentsOffsetsAndAssetLayoutMatchTheGoldenText)
{
    const struct {
        const char* what;
        std::vector<Part> comps;
        // In the source slot case, Slot shows source1, whose media is clip, so clip is expected
        // with is_source true. Its ui_keys hold u3, from the later layer that shows clip directly,
        // and not u9 from inside the source.
        std::vector<Shown> layers;
        // The expected style alternates with a layer's place among the distinct in points,
        // starting at 0. After an entrance at 0, the layers at 65, 120 and 230 have 1, 0 and 1; in
        // the last case the background takes the place at 0, so the segment at 10 has style 1.
        const char* golden; // composition objects given by their display names
    } cases[] = {
        {"the main composition only", {{1, "Main"}}, {{1, 1, "Title", 0, "plain", 0, 250}},
            R"({"sources":[],"others":["Main"],"segments":[],"offsets":{},"asset_layout":{"segments":[]}})"},
        {"parts not used in the main composition: the entrance and the segment are dropped, the source stays",
            {{1, "Main"}, {2, "entrance"}, {3, "source1"}, {4, "segment1"}},
            {{1, 1, "Title", 0, "plain"}, {2, 1, "Photo", 0, "photo", 0, 0, "u1"},
                {4, 1, "Photo", 0, "photo2", 0, 0, "u2"}},
            R"({"sources":["source1"],"others":["Main"],"segments":[],"offsets":{},)"
            R"("asset_layout":{"entrance":[{"key":"photo","is_source":false,"ui_keys":["u1"]}],)"
            R"("segments":[{"segment1":[{"key":"photo2","is_source":false,"ui_keys":["u2"]}]}]}})"},
        {"a part plays a role by its whole name or a marking layer; the layout also takes a name holding the word",
            {{1, "Main"}, {2, "my entrance"}, {3, "Opening"}},
            {{1, 1, "Intro", 2, nullptr, 0, 40}, {1, 2, "entrance", 3, nullptr, 0, 50},
                {2, 1, "Photo", 0, "photo", 0, 0, "u1"}, {3, 1, "Photo", 0, "photo2", 0, 0, "u2"}},
            R"({"entrance":"Opening","sources":[],"others":["Main","my entrance"],"segments":[],"offsets":{},)"
            R"("asset_layout":{"entrance":[{"key":"photo2","is_source":false,"ui_keys":["u2"]}],)"
            R"("my entrance":[{"key":"photo","is_source":false,"ui_keys":["u1"]}],"segments":[]}})"},
        {"segments by in point, the first layer of an in point only, gaps and styles after the entrance",
            {{1, "Main"}, {2, "entrance"}, {3, "segment1"}, {4, "segment2"}, {5, "exit"}},
            {{1, 1, "Intro", 2, nullptr, 0, 50}, {1, 2, "B", 4, nullptr, 120, 200}, {1, 3, "A", 3, nullptr, 65, 110},
                {1, 4, "A again", 3, nullptr, 120, 170}, {1, 5, "Outro", 5, nullptr, 230, 280}},
            R"({"entrance":"entrance","exit":"exit","sources":[],"others":["Main"],"segments":["segment1","segment2"],)"
            R"("offsets":{"3":{"time":15,"style":1},"4":{"time":10,"style":0},"5":{"time":30,"style":1}},)"
            R"("asset_layout":{"segments":[]}})"},
        {"without an entrance the first segment's time is its in point and its first layer has style 0",
            {{1, "Main"}, {3, "segment1"}, {4, "segment2"}},
            {{1, 1, "A", 3, nullptr, 40, 90}, {1, 2, "B", 4, nullptr, 100, 150}},
            R"({"sources":[],"others":["Main"],"segments":["segment1","segment2"],)"
            R"("offsets":{"3":{"time":40,"style":0},"4":{"time":10,"style":1}},"asset_layout":{"segments":[]}})"},
        {"a segment shown by two layers is placed once, by the first of them",
            {{1, "Main"}, {3, "segment1"}, {4, "segment2"}},
            {{1, 1, "A", 3, nullptr, 40, 90}, {1, 2, "B", 4, nullptr, 100, 150},
                {1, 3, "A again", 3, nullptr, 160, 210}},
            R"({"sources":[],"others":["Main"],"segments":["segment1","segment2"],)"
            R"("offsets":{"3":{"time":40,"style":0},"4":{"time":10,"style":1}},"asset_layout":{"segments":[]}})"},
        {"parts marked with one role name share one member of the layout; the later one is the entrance",
            {{1, "Main"}, {2, "Intro"}, {3, "Opening"}},
            {{1, 1, "entrance", 2, nullptr, 0, 50}, {1, 2, "entrance", 3, nullptr, 0, 50},
                {2, 1, "Photo", 0, "photo", 0, 0, "u1"}, {3, 1, "Photo", 0, "photo2", 0, 0, "u2"}},
            R"({"entrance":"Opening","sources":[],"others":["Main"],"segments":[],"offsets":{},)"
            R"("asset_layout":{"entrance":[{"key":"photo","is_source":false,"ui_keys":["u1"]},)"
            R"({"key":"photo2","is_source":false,"ui_keys":["u2"]}],"segments":[]}})"},
        {"one record per asset of a part, its UI keys gathered; a source slot offers the source's first media",
            {{1, "Main"}, {2, "segment1"}, {3, "source1"}},
            {{1, 1, "S", 2, nullptr, 0, 100}, {2, 1, "Photo a", 0, "photo", 0, 0, "u1"},
                {2, 2, "Photo b", 0, "photo", 0, 0, "u2"}, {2, 3, "Plain", 0, "plain", 0, 0, "u4"},
                {2, 4, "Slot", 3, nullptr}, {2, 5, "Logo", 0, "photo2"}, {2, 6, "Clip again", 0, "clip", 0, 0, "u3"},
                {2, 7, "source pic", 0, "photo2", 0, 0, "u7"}, {3, 9, "Media", 0, "clip", 0, 0, "u9"}},
            R"({"sources":["source1"],"others":["Main"],"segments":["segment1"],"offsets":{"2":{"time":0,"style":0}},)"
            R"("asset_layout":{"segments":[{"segment1":[{"key":"photo","is_source":false,"ui_keys":["u1","u2"]},)"
            R"({"key":"clip","is_source":true,"ui_keys":["u3"]},{"key":"photo2","is_source":false}]}]}})"},
        {"background before segment among the layout's roles; entries in order of composition name",
            {{1, "Main"}, {2, "background"}, {3, "moving background"}, {4, "Frame"}},
            {{1, 1, "bg", 2, nullptr, 0, 250}, {1, 2, "foreground", 4, nullptr, 0, 250},
                {1, 3, "segment3", 3, nullptr, 10, 100}, {2, 1, "Photo", 0, "photo", 0, 0, "u1"},
                {3, 1, "Photo", 0, "photo2", 0, 0, "u2"}, {4, 1, "Logo", 0, "clip", 0, 0, "u3"}},
            R"({"background":"background","foreground":"Frame","sources":[],"others":["Main"],)"
            R"("segments":["moving background"],"offsets":{"3":{"time":10,"style":1}},)"
            R"("asset_layout":{"foreground":[{"key":"clip","is_source":false,"ui_keys":["u3"]}],)"
            R"("background":[{"key":"photo","is_source":false,"ui_keys":["u1"]}],)"
            R"("moving background":[{"key":"photo2","is_source":false,"ui_keys":["u2"]}],"segments":[]}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Parts parts(c.comps, c.layers);
        EXPECT_EQ(parts.summary(), c.golden);
    }

    // The composition objects themselves, for the main composition alone.
    Parts parts({{1, "Main"}}, {{1, 1, "Title", 0, "plain", 0, 250}});
    // Checks what summary() hides. The duration is in frames, 10 s at 25 fps making 250, and the
    // object's own name is 1 and not the display name Main.
    EXPECT_EQ(parts.written(),
        R"({"sources":[],"others":[{"name":"1","id":1,"duration":250,"fps":25,"size":[64,64],"bg":"#ff11bbff",)"
        R"("layers":[{"id":1}]}],"segments":[],"offsets":{},"asset_layout":{"segments":[]}})");
}

TEST(PluginDynamicTemplateWriter, TheDocumentHasTheBackgroundAlphaFirstInLowerCaseAndNoSectionsOfTheNormalKind)
{
    // The plug-in's entry point is called here, so the test runs in a child, where process-wide
    // state it leaves behind ends with that child.
    PluginTest::RunInChild([](const QString&) {
        Parts parts({{1, "Main"}, {2, "entrance"}, {3, "segment1"}, {5, "exit"}},
            {{1, 1, "Intro", 2, nullptr, 0, 50}, {1, 2, "A", 3, nullptr, 50, 100},
                {1, 3, "Outro", 5, nullptr, 100, 150}});
        AEGP_GlobalRefcon refcon = nullptr;
        // Started over the same fake host that holds the compositions, and before the export. A
        // failed ASSERT_EQ returns from the lambda only.
        ASSERT_EQ(EntryPointFunc(parts.host.pica(), 1, 0, 1, &refcon), A_Err_NONE);
        // The writer was made with a pointer to data, so a value set now still reaches the export;
        // it is the 5 expected in expand below.
        parts.data.setFillType(5);
        const std::string text = PluginTest::JsonText(
            [&](JsonWriter& json) { parts.writer.exportDocument(&parts.bin, &parts.dom, json, false, false, nullptr); },
            3);
        rapidjson::Document document;
        document.Parse(text.c_str());
        ASSERT_TRUE(document.IsObject()) << text;
        std::vector<std::string> keys;
        for (const auto& member : document.GetObject()) {
            keys.push_back(member.name.GetString());
        }
        // Comparing the vectors checks the order as well as the set of keys. No composition plays
        // the background or the foreground, so neither has a key here.
        EXPECT_EQ(keys,
            (std::vector<std::string> {"settings", "description", "config_v", "version", "uuid", "size", "duration",
                "fps", "type", "tags", "minimal_core_version", "zudezoda_version", "ae_version", "os_version",
                "expand", "bg", "entrance", "exit", "sources", "others", "segments", "offsets", "asset_layout",
                "assets"}));
        EXPECT_STREQ(document["bg"].GetString(), "#ff11bbff");
        EXPECT_EQ(document["type"].GetInt(), 2);
        EXPECT_EQ(document["expand"].GetInt(), 5);
        // The four file assets that every Parts inserts, and c2, c3 and c5 for the shown
        // compositions. No layer shows the main composition, so it adds none.
        EXPECT_EQ(document["assets"].Size(), 7u);
    });
}

} // namespace
