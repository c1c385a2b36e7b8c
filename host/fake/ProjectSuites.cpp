// The comp, collection, project, footage and item suites of the in-memory host.
#include "SuiteSupport.h"

#include <cstring>

#include <QFileInfo>

namespace HostStandIn {
namespace Suites {

// ---- Comp suite ----
A_Err GetCompFromItem(AEGP_ItemH handle, AEGP_CompH* comp)
{
    return Call("AEGP_GetCompFromItem", "", [&] {
        Item* item = Host().item(handle);
        *comp = item && item->type == "comp" ? reinterpret_cast<AEGP_CompH>(item) : nullptr;
        return *comp ? A_Err_NONE : Bad();
    });
}

// A composition handle and its item's handle are the same address under two types, so the
// conversion is a cast and the lookup through Host().item decides the result.
A_Err GetItemFromComp(AEGP_CompH comp, AEGP_ItemH* item)
{
    return Call("AEGP_GetItemFromComp", "", [&] {
        *item = reinterpret_cast<AEGP_ItemH>(comp);
        return Host().item(*item) ? A_Err_NONE : Bad();
    });
}

// Resolves a composition handle for the other functions of this suite. Null means either that
// Host().item finds no item or that the item is no composition, and the callers answer both with
// Bad().
Item* CompItem(AEGP_CompH comp)
{
    Item* item = Host().item(reinterpret_cast<AEGP_ItemH>(comp));
    return item && item->type == "comp" ? item : nullptr;
}

A_Err GetCompFrameDuration(AEGP_CompH comp, A_Time* time)
{
    return Call("AEGP_GetCompFrameDuration", "", [&] {
        const Item* item = CompItem(comp);
        if (!item) {
            return Bad();
        }
        int value = 0;
        unsigned scale = 0;
        // The model keeps only a frame rate, so the duration is worked out on each call: by the
        // rule given with FrameDuration, 24 becomes 1/24 and 29.97 becomes 1001/30000. A rate it
        // refuses fails the call and leaves *time untouched.
        if (!FrameDuration(item->comp.frameRate, &value, &scale)) {
            return Bad();
        }
        *time = {static_cast<A_long>(value), static_cast<A_u_long>(scale)};
        return A_Err_NONE;
    });
}

A_Err GetCompFramerate(AEGP_CompH comp, A_FpLong* fps)
{
    return Call("AEGP_GetCompFramerate", "", [&] {
        const Item* item = CompItem(comp);
        if (!item) {
            return Bad();
        }
        *fps = item->comp.frameRate;
        return A_Err_NONE;
    });
}

A_Err GetCompBGColor(AEGP_CompH comp, AEGP_ColorVal* color)
{
    return Call("AEGP_GetCompBGColor", "", [&] {
        const Item* item = CompItem(comp);
        if (!item || !color) {
            return Bad();
        }
        // The model's background has three channels and no alpha, so the colour is reported as
        // opaque.
        color->alphaF = 1.0;
        color->redF = item->comp.bgColor[0];
        color->greenF = item->comp.bgColor[1];
        color->blueF = item->comp.bgColor[2];
        return A_Err_NONE;
    });
}

A_Err GetNewCollectionFromCompSelection(AEGP_PluginID, AEGP_CompH comp, AEGP_Collection2H* collection)
{
    return Call("AEGP_GetNewCollectionFromCompSelection", "", [&] {
        Item* item = CompItem(comp);
        if (!item || !collection) {
            return Bad();
        }
        // The handles are gathered in layer order, from the top of the composition down. With no
        // layer selected the list stays empty and the call still succeeds, so callers have to look
        // at the count.
        std::vector<AEGP_LayerH> selected;
        for (Layer& layer : item->comp.layers) {
            // Each handle is the address of an element in the layer vector, not a lasting
            // identity. With layers A, B, C, a collected handle to B sits in slot 1; after
            // CreateNullInComp has inserted at the front, the same handle refers to A.
            if (layer.selected) {
                selected.push_back(reinterpret_cast<AEGP_LayerH>(&layer));
            }
        }
        *collection = Host().newCollection(selected);
        return A_Err_NONE;
    });
}

// The null goes on top of the composition (the handles of the layers below it move down by one), with the
// name as its source name, a transform group and an empty marker stream; it fails when the composition has
// no room left (see DuplicateLayer).
A_Err CreateNullInComp(const A_UTF16Char* name, AEGP_CompH comp, const A_Time* duration, AEGP_LayerH* layer)
{
    // The name is converted before Call because it is also part of the argument text handed to
    // Call. A null name becomes an empty string and is accepted.
    const QString text = name ? QString::fromUtf16(reinterpret_cast<const char16_t*>(name)) : QString();
    return Call("AEGP_CreateNullInComp", "\"" + text.toStdString() + "\"", [&] {
        Item* item = CompItem(comp);
        // A time is its value over its scale, so a zero scale has no length in seconds and is
        // refused before Seconds sees it.
        if (!item || !duration || !layer || duration->scale == 0) {
            return Bad();
        }
        *layer = nullptr;
        std::vector<Layer>& layers = item->comp.layers;
        // Layer handles point into this vector, so it must never reallocate: growth would leave
        // every handle given out for this composition dangling. Room has to be reserved
        // beforehand, and a full vector is an error. *layer is already null by then.
        if (layers.size() == layers.capacity()) {
            return Bad();
        }
        // Fields not set here keep the model's defaults. Offset 0 and stretch 1 make layer time
        // equal composition time, the object type stays "av", and the layer starts unselected,
        // without a parent or a source item.
        Layer null;
        null.id = NextLayerId();
        null.sourceName = text;
        null.flags = QStringList{"video", "null"};
        // The duration is kept in seconds, whatever scale the caller used: 150 at scale 30 is
        // stored as 5.
        null.duration = FakeHost::Seconds(*duration);
        null.streams.matchName = "ADBE AV Layer";
        null.streams.grouping = "named";
        null.streams.type = 0;
        // The marker stream is a leaf with no keys, which is how a layer without markers looks to
        // code that walks the tree.
        StreamNode marker;
        marker.matchName = "ADBE Marker";
        marker.name = "Marker";
        marker.type = 8;
        StreamNode transform;
        transform.matchName = "ADBE Transform Group";
        transform.name = "Transform";
        transform.grouping = "named";
        transform.type = 0;
        // The static values place the null at the centre of the composition, at full scale and
        // opacity and without rotation. In a 1920 x 1080 composition the position is 960, 540.
        const std::pair<const char*, std::vector<double>> leaves[]
            = {{"ADBE Anchor Point", {0, 0}}, {"ADBE Position", {item->width / 2.0, item->height / 2.0}},
                {"ADBE Scale", {100, 100}}, {"ADBE Rotate Z", {0}}, {"ADBE Opacity", {100}}};
        for (const auto& leaf : leaves) {
            StreamNode node;
            node.matchName = leaf.first;
            node.name = leaf.first;
            // The value type follows from the number of doubles: the two-value leaves (anchor
            // point, position, scale) get type 3 and the one-value leaves (rotation, opacity) type
            // 5. A leaf with three values added to the table would also get 5, so this choice has
            // to grow with it.
            node.type = leaf.second.size() == 2 ? 3 : 5;
            node.value = leaf.second;
            transform.children.push_back(node);
        }
        // The groups are copied into the layer, so both must be complete before this line.
        null.streams.children = {marker, transform};
        layers.insert(layers.begin(), null);
        // Indices count from 1 at the top. The insertion shifted every layer, so all are
        // renumbered: the null gets 1 and the former first layer 2. The handle returned afterwards
        // is the address of slot 0, which now holds the null.
        for (size_t i = 0; i < layers.size(); ++i) {
            layers[i].index = static_cast<int>(i) + 1;
        }
        *layer = reinterpret_cast<AEGP_LayerH>(&layers.front());
        return A_Err_NONE;
    });
}

const AEGP_CompSuite18 kCompSuite18 = {GetCompFromItem, GetItemFromComp, GetCompFrameDuration, GetCompFramerate,
    GetCompBGColor, GetNewCollectionFromCompSelection, CreateNullInComp};

// ---- Collection suite: collections of layers ----
A_Err DisposeCollection(AEGP_Collection2H collection)
{
    // Erasing by key removes one entry for a live collection and none for an unknown one, so
    // disposing of the same handle twice fails the second time. Only the list of handles goes; the
    // layers stay in their composition.
    return ReleaseCall(
        "AEGP_DisposeCollection", [&] { return Host().mCollections.erase(collection) == 1 ? A_Err_NONE : Bad(); });
}

A_Err GetCollectionNumItems(AEGP_Collection2H collection, A_u_long* count)
{
    return Call("AEGP_GetCollectionNumItems", "", [&] {
        const auto it = Host().mCollections.find(collection);
        if (it == Host().mCollections.end()) {
            return Bad();
        }
        *count = static_cast<A_u_long>(it->second.size());
        return A_Err_NONE;
    });
}

A_Err GetCollectionItemByIndex(AEGP_Collection2H collection, A_u_long index, AEGP_CollectionItemV2* item)
{
    return Call("AEGP_GetCollectionItemByIndex", std::to_string(index), [&] {
        const auto it = Host().mCollections.find(collection);
        // Indices run from 0 to the count less one, so an empty collection refuses every index.
        // The index is unsigned and needs no test for negative values.
        if (it == Host().mCollections.end() || index >= it->second.size()) {
            return Bad();
        }
        // Collections here are built from layers alone, so the type is fixed and the layer member
        // of the union is the one to read. There is no stream to go with it.
        item->type = AEGP_CollectionItemType_LAYER;
        item->u.layer.layerH = it->second[index];
        item->stream_refH = nullptr;
        return A_Err_NONE;
    });
}

const AEGP_CollectionSuite2 kCollectionSuite2 = {DisposeCollection, GetCollectionNumItems, GetCollectionItemByIndex};

// ---- Proj suite ----
AEGP_ProjectH ProjectHandle()
{
    // There is a single project, and its address serves as its handle. Other functions check a
    // project handle by comparing it with this one.
    return reinterpret_cast<AEGP_ProjectH>(&Host().project());
}

A_Err GetProjectByIndex(A_long index, AEGP_ProjectH* project)
{
    return Call("AEGP_GetProjectByIndex", std::to_string(index), [&] {
        *project = index == 0 ? ProjectHandle() : nullptr;
        // Index 0 is the one project; any other index gives a null handle and an error.
        return index == 0 ? A_Err_NONE : Bad();
    });
}

A_Err GetProjectPath(AEGP_ProjectH project, AEGP_MemHandle* pathPH)
{
    return Call("AEGP_GetProjectPath", "", [&] {
        *pathPH = nullptr;
        if (project != ProjectHandle()) {
            return Bad();
        }
        // The size is in bytes and includes the terminating zero: a path of 10 characters takes 11
        // units of two bytes, 22 in all. A project without a path gives a block holding just the
        // terminator.
        const std::u16string path = Host().project().path.toStdU16String();
        *pathPH = Host().newMemHandle("project path", path.c_str(), (path.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err SaveProjectToPath(AEGP_ProjectH project, const A_UTF16Char* path)
{
    const QString file = path ? QString::fromUtf16(reinterpret_cast<const char16_t*>(path)) : QString();
    return Call("AEGP_SaveProjectToPath", "\"" + file.toStdString() + "\"", [&] {
        // A null path was turned into an empty string above, so this one test refuses both.
        if (project != ProjectHandle() || file.isEmpty()) {
            return Bad();
        }
        return Host().saveProject(file) ? A_Err_NONE : static_cast<A_Err>(A_Err_GENERIC);
    });
}

// The model stays; the project's path becomes the opened file's.
A_Err OpenProjectFromPath(const A_UTF16Char* path, AEGP_ProjectH* project)
{
    const QString file = path ? QString::fromUtf16(reinterpret_cast<const char16_t*>(path)) : QString();
    return Call("AEGP_OpenProjectFromPath", "\"" + file.toStdString() + "\"", [&] {
        // The file has to exist, but its content is not read here. Since the items are left alone,
        // item and layer handles obtained earlier still point at the same objects afterwards.
        if (file.isEmpty() || !QFileInfo::exists(file)) {
            return Bad();
        }
        Host().project().path = file;
        // The project handle is an optional result; a caller that passes null still gets the path
        // changed.
        if (project) {
            *project = ProjectHandle();
        }
        return A_Err_NONE;
    });
}

const AEGP_ProjSuite9 kProjSuite9 = {GetProjectByIndex, GetProjectPath, SaveProjectToPath, OpenProjectFromPath};

// ---- Footage suite: the main footage of a footage item is the item itself ----
A_Err GetMainFootageFromItem(AEGP_ItemH handle, AEGP_FootageH* footage)
{
    return Call("AEGP_GetMainFootageFromItem", "", [&] {
        *footage = nullptr;
        Item* item = Host().item(handle);
        // Compositions and folders have no footage. For the rest the handle is the item's own
        // address, which is why the functions below cast it back and look it up as an item.
        if (!item || (item->type != "footage" && item->type != "solid")) {
            return Bad();
        }
        *footage = reinterpret_cast<AEGP_FootageH>(item);
        return A_Err_NONE;
    });
}

A_Err GetFootageNumFiles(AEGP_FootageH footage, A_long* files, A_long* perFrame)
{
    return Call("AEGP_GetFootageNumFiles", "", [&] {
        const Item* item = Host().item(reinterpret_cast<AEGP_ItemH>(footage));
        if (!item) {
            return Bad();
        }
        // Either result may be left out by passing null. A list of files wins over the single
        // file: a sequence of 24 files counts 24, an item with only `file` counts 1, and one with
        // neither, as a solid may be, counts 0.
        if (files) {
            *files = item->files.isEmpty() ? (item->file.isEmpty() ? 0 : 1) : item->files.size();
        }
        if (perFrame) {
            *perFrame = 1;
        }
        return A_Err_NONE;
    });
}

A_Err GetFootagePath(AEGP_FootageH footage, A_long frame, A_long fileIndex, AEGP_MemHandle* pathPH)
{
    return Call("AEGP_GetFootagePath", std::to_string(frame) + ", " + std::to_string(fileIndex), [&] {
        *pathPH = nullptr;
        const Item* item = Host().item(reinterpret_cast<AEGP_ItemH>(footage));
        // The count follows the same rule as in GetFootageNumFiles, and the two must agree, since
        // callers loop up to that number. A missing item counts 0.
        const int count = item ? (item->files.isEmpty() ? (item->file.isEmpty() ? 0 : 1) : item->files.size()) : 0;
        // Only the main file of a frame can be asked for. Frames count from 0, so a sequence of
        // three files takes 0 to 2 and a single file only 0; this test also keeps the list access
        // below in range.
        if (!item || fileIndex != AEGP_FOOTAGE_MAIN_FILE_INDEX || frame < 0 || frame >= count) {
            return Bad();
        }
        const std::u16string path = (item->files.isEmpty() ? item->file : item->files[frame]).toStdU16String();
        *pathPH = Host().newMemHandle("footage path", path.c_str(), (path.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err GetFootageSignature(AEGP_FootageH footage, AEGP_FootageSignature* signature)
{
    return Call("AEGP_GetFootageSignature", "", [&] {
        const Item* item = Host().item(reinterpret_cast<AEGP_ItemH>(footage));
        if (!item) {
            return Bad();
        }
        *signature = item->signature;
        return A_Err_NONE;
    });
}

A_Err GetFootageInterpretation(AEGP_ItemH handle, A_Boolean proxy, AEGP_FootageInterp* interp)
{
    return ItemCall("AEGP_GetFootageInterpretation", handle, [&](Item& item) {
        // Solids have no frame rates to interpret and proxies are not modelled, so both are
        // refused.
        if (item.type != "footage" || proxy) {
            return Bad();
        }
        interp->native_fpsF = item.fps;
        interp->conform_fpsF = item.conformFps;
        return A_Err_NONE;
    });
}

A_Err GetSolidFootageColor(AEGP_ItemH handle, A_Boolean, AEGP_ColorVal* color)
{
    // The unnamed boolean has no effect: the answer is the same whatever is passed. The colour has
    // no alpha in the model and is reported as opaque.
    return ItemCall("AEGP_GetSolidFootageColor", handle, [&](Item& item) {
        if (item.type != "solid") {
            return Bad();
        }
        color->alphaF = 1.0;
        color->redF = item.color[0];
        color->greenF = item.color[1];
        color->blueF = item.color[2];
        return A_Err_NONE;
    });
}

const AEGP_FootageSuite11 kFootageSuite11 = {GetMainFootageFromItem, GetFootageNumFiles, GetFootagePath,
    GetFootageSignature, GetFootageInterpretation, GetSolidFootageColor};

// ---- Item suite ----
A_Err GetFirstProjItem(AEGP_ProjectH, AEGP_ItemH* item)
{
    return Call("AEGP_GetFirstProjItem", "", [&] {
        // Items are walked in the order of the project's vector, folders included. An empty
        // project is no error: the handle is null and the walk ends at once.
        auto& items = Host().project().items;
        *item = items.empty() ? nullptr : reinterpret_cast<AEGP_ItemH>(&items.front());
        return A_Err_NONE;
    });
}

A_Err GetNextProjItem(AEGP_ProjectH, AEGP_ItemH current, AEGP_ItemH* next)
{
    return Call("AEGP_GetNextProjItem", "", [&] {
        *next = nullptr;
        auto& items = Host().project().items;
        Item* item = Host().item(current);
        if (!item) {
            return Bad();
        }
        // An item handle is the address of an element, so subtracting the start of the vector
        // gives its position. Of three items, the one at position 1 leads to 2; the last leads to
        // 3, which is past the end, so *next stays null and the call succeeds. That null ends the
        // walk.
        const size_t position = static_cast<size_t>(item - items.data()) + 1;
        if (position < items.size()) {
            *next = reinterpret_cast<AEGP_ItemH>(&items[position]);
        }
        return A_Err_NONE;
    });
}

A_Err GetItemType(AEGP_ItemH handle, AEGP_ItemType* type)
{
    return ItemCall("AEGP_GetItemType", handle, [&](Item& item) {
        *type = item.type == "comp" ? AEGP_ItemType_COMP
            : item.type == "folder" ? AEGP_ItemType_FOLDER
                                    : AEGP_ItemType_FOOTAGE; // a solid is footage with the 'Soli' signature
        return A_Err_NONE;
    });
}

A_Err GetItemID(AEGP_ItemH handle, A_long* id)
{
    return ItemCall("AEGP_GetItemID", handle, [&](Item& item) {
        *id = item.id;
        return A_Err_NONE;
    });
}

A_Err GetItemDuration(AEGP_ItemH handle, A_Time* time)
{
    // A composition's duration is given in its own time scale. Every other item, footage with a
    // frame rate included, reports zero.
    return ItemCall("AEGP_GetItemDuration", handle, [&](Item& item) {
        *time = item.type == "comp" ? FakeHost::ToTime(item.comp.duration, item.comp.timeScale) : FakeHost::ToTime(0.0);
        return A_Err_NONE;
    });
}

A_Err GetItemDimensions(AEGP_ItemH handle, A_long* width, A_long* height)
{
    return ItemCall("AEGP_GetItemDimensions", handle, [&](Item& item) {
        *width = item.width;
        *height = item.height;
        return A_Err_NONE;
    });
}

A_Err GetItemName(AEGP_PluginID, AEGP_ItemH handle, AEGP_MemHandle* namePH)
{
    return Call("AEGP_GetItemName", "", [&] {
        const Item* item = Host().item(handle);
        // The result pointer is checked as well as the item. An item without a name still gives a
        // valid block, holding only the terminator.
        if (!item || !namePH) {
            return Bad();
        }
        const std::u16string name = item->name.toStdU16String();
        *namePH = Host().newMemHandle("item name", name.c_str(), (name.size() + 1) * sizeof(char16_t));
        return A_Err_NONE;
    });
}

A_Err GetItemFlags(AEGP_ItemH handle, AEGP_ItemFlags* flags)
{
    // The flags are combined from the item's words, and a word not listed here adds nothing. An
    // item that keeps the model's default has the video flag alone.
    return ItemCall("AEGP_GetItemFlags", handle, [&](Item& item) {
        *flags = (item.itemFlags.contains("video") ? AEGP_ItemFlag_HAS_VIDEO : 0)
            | (item.itemFlags.contains("audio") ? AEGP_ItemFlag_HAS_AUDIO : 0)
            | (item.itemFlags.contains("still") ? AEGP_ItemFlag_STILL : 0);
        return A_Err_NONE;
    });
}

A_Err GetActiveItem(AEGP_ItemH* item)
{
    // Id 0 stands for no active item and gives a null handle with success, so callers must test
    // the handle as well as the error.
    return Call("AEGP_GetActiveItem", "", [&] {
        *item = Host().project().activeItem ? Host().itemHandle(Host().project().activeItem) : nullptr;
        return A_Err_NONE;
    });
}

// A composition's "current_time"; 0 for other items.
A_Err GetItemCurrentTime(AEGP_ItemH handle, A_Time* time)
{
    return ItemCall("AEGP_GetItemCurrentTime", handle, [&](Item& item) {
        *time = item.type == "comp" ? FakeHost::ToTime(item.comp.currentTime, item.comp.timeScale)
                                    : FakeHost::ToTime(0.0);
        return A_Err_NONE;
    });
}

A_Err SelectItem(AEGP_ItemH handle, A_Boolean select, A_Boolean deselectOthers)
{
    // The lookup comes before Call so that the argument text can name the item by its id:
    // selecting item 7 and keeping the others gives "7, 1, 0". An unresolved handle is written as
    // "null" and refused inside.
    Item* item = Host().item(handle);
    const std::string arguments = (item ? std::to_string(item->id) : std::string("null")) + ", "
        + std::to_string(select ? 1 : 0) + ", " + std::to_string(deselectOthers ? 1 : 0);
    return Call("AEGP_SelectItem", arguments, [&] {
        if (!item) {
            return Bad();
        }
        // Clearing runs over all items, this one included, so it must come before the item's own
        // flag is set. Clearing others while passing 0 for select leaves nothing selected.
        if (deselectOthers) {
            for (Item& other : Host().project().items) {
                other.selected = false;
            }
        }
        item->selected = select != 0;
        return A_Err_NONE;
    });
}

// The entries fill the suite's members by position. GetItemDuration and GetItemCurrentTime have
// the same signature, so swapping them would still compile and callers would get the wrong time.
const AEGP_ItemSuite13 kItemSuite13 = {GetFirstProjItem, GetNextProjItem, GetItemType, GetItemID, GetItemDuration,
    GetItemDimensions, GetItemName, GetItemFlags, GetActiveItem, GetItemCurrentTime, SelectItem};

} // namespace Suites
} // namespace HostStandIn
