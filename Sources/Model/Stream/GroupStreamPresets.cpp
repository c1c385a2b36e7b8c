/*
 * Decides which children of the host's layer, transform and vector groups are admitted to the
 * captured tree, and makes the classes that decide it known to the factory. During static
 * initialisation the helper objects at the end each register one creation function under one host
 * match name. A later lookup of that name through BaseStream::NamedGroup can then return the
 * function, which builds the matching class. The objects differ from a plain named group only in
 * their answers to exportHidden and supportedNames. The registry is the shared state, so the
 * helpers must have been constructed before a layer is captured.
 */
#include "Model/Stream/GroupStreamPresets.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Puts the whole list in front of what names already holds and keeps the list's own order: {"A"}
// with the list {"B", "C"} becomes {"B", "C", "A"}. Nothing is removed or checked for duplicates,
// so a caller that wants only the list must pass an empty vector.
void Prepend(std::vector<std::string>& names, std::initializer_list<const char*> list)
{
    names.insert(names.begin(), list.begin(), list.end());
}

} // namespace

// Lifts the base rule that hidden children are captured only in an effect, so a child the host
// flags as hidden is not dropped for that reason alone.
bool AVLayerStream::exportHidden() const
{
    return true;
}

// Time remapping and audio appear in no other list here. A child whose match name is missing from
// the list is not admitted, so a new layer-level group has to be added here before it can be
// captured.
void AVLayerStream::supportedNames(std::vector<std::string>& names) const
{
    Prepend(names,
        {"ADBE Marker", "ADBE Time Remapping", "ADBE Mask Parade", "ADBE Effect Parade", "ADBE Transform Group",
            "ADBE Layer Styles", "ADBE Audio Group"});
}

bool VectorLayerStream::exportHidden() const
{
    return true;
}

// Takes the shape contents through the root vectors group, where the AV layer has time remapping
// and audio.
void VectorLayerStream::supportedNames(std::vector<std::string>& names) const
{
    Prepend(names,
        {"ADBE Marker", "ADBE Root Vectors Group", "ADBE Mask Parade", "ADBE Effect Parade", "ADBE Transform Group",
            "ADBE Layer Styles"});
}

bool TextLayerStream::exportHidden() const
{
    return true;
}

// Has the same entries as the vector layer, except that the text properties take the place of the
// root vectors group.
void TextLayerStream::supportedNames(std::vector<std::string>& names) const
{
    Prepend(names,
        {"ADBE Marker", "ADBE Text Properties", "ADBE Mask Parade", "ADBE Effect Parade", "ADBE Transform Group",
            "ADBE Layer Styles"});
}

bool CameraLayerStream::exportHidden() const
{
    return true;
}

// Masks, effects and layer styles are left out, unlike in the lists of the AV, vector and text
// layers; the camera options take their place.
void CameraLayerStream::supportedNames(std::vector<std::string>& names) const
{
    Prepend(names, {"ADBE Marker", "ADBE Transform Group", "ADBE Camera Options Group"});
}

bool LightLayerStream::exportHidden() const
{
    return true;
}

// Follows the camera's list, with the light options as the last entry.
void LightLayerStream::supportedNames(std::vector<std::string>& names) const
{
    Prepend(names, {"ADBE Marker", "ADBE Transform Group", "ADBE Light Options Group"});
}

// Names the combined position as well as Position_0 to Position_2, the separate dimensions, so the
// group's position is admitted in either form. There is no exportHidden override here, so the base
// rule for hidden children still applies to this group.
void TransformGroupStream::supportedNames(std::vector<std::string>& names) const
{
    Prepend(names,
        {"ADBE Anchor Point", "ADBE Position", "ADBE Position_0", "ADBE Position_1", "ADBE Position_2", "ADBE Scale",
            "ADBE Orientation", "ADBE Rotate X", "ADBE Rotate Y", "ADBE Rotate Z", "ADBE Opacity"});
}

// Like the vector classes that follow, this group changes only the rule for hidden children and
// leaves supportedNames to its base class.
bool VectorGroupGroupStream::exportHidden() const
{
    return true;
}

bool VectorGStrokeGroupStream::exportHidden() const
{
    return true;
}

bool VectorGFillGroupStream::exportHidden() const
{
    return true;
}

// Plain and gradient strokes arrive under different match names and so have separate classes; a
// change to the hidden rule for strokes must be made in both, and the same goes for the fills.
bool VectorStrokeGroupStream::exportHidden() const
{
    return true;
}

bool VectorFillGroupStream::exportHidden() const
{
    return true;
}

bool VectorShapeGroupStream::exportHidden() const
{
    return true;
}

bool VectorShapeRectGroupStream::exportHidden() const
{
    return true;
}

bool VectorShapeEllipseGroupStream::exportHidden() const
{
    return true;
}

bool VectorShapeStarGroupStream::exportHidden() const
{
    return true;
}

// Refuses hidden children outright, where the other layer classes here accept them.
bool SimpleAVLayerStream::exportHidden() const
{
    return false;
}

// Admits the transform group alone, so markers, masks, effects and styles stay out of this root.
// No helper below registers the class under a match name.
void SimpleAVLayerStream::supportedNames(std::vector<std::string>& names) const
{
    Prepend(names, {"ADBE Transform Group"});
}

// Registration objects, constructed during static initialisation in this order.
class AVLayerStreamHelper {
public:
    // The registry is keyed by the exact match name, so a lookup under any other spelling does not
    // find this class.
    AVLayerStreamHelper() { BaseStream::RegNamedStream("ADBE AV Layer", &creatObjFunc); }
    // Has to be static and keep this signature, because its address is stored as a
    // BaseStream::CreateNamedGroupFunc, a plain function pointer with no object behind it.
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        // The caller owns the new node, which is not loaded yet; loadStream has to run before it
        // holds any captured content.
        return new AVLayerStream(suite, pluginId, parent, stream, index, layer);
    }
};
// Exists for the side effect of its constructor. Nothing else in the file refers to it, yet
// removing it would take the registration away.
static AVLayerStreamHelper sAVLayerStreamHelper;

// Follows the same pattern as the AV layer helper. The match name and the class built are the only
// things that vary between the helpers, and the two must be kept paired.
class VectorLayerStreamHelper {
public:
    VectorLayerStreamHelper() { BaseStream::RegNamedStream("ADBE Vector Layer", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new VectorLayerStream(suite, pluginId, parent, stream, index, layer);
    }
};
static VectorLayerStreamHelper sVectorLayerStreamHelper;

class TextLayerStreamHelper {
public:
    TextLayerStreamHelper() { BaseStream::RegNamedStream("ADBE Text Layer", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new TextLayerStream(suite, pluginId, parent, stream, index, layer);
    }
};
static TextLayerStreamHelper sTextLayerStreamHelper;

class CameraLayerStreamHelper {
public:
    CameraLayerStreamHelper() { BaseStream::RegNamedStream("ADBE Camera Layer", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new CameraLayerStream(suite, pluginId, parent, stream, index, layer);
    }
};
static CameraLayerStreamHelper sCameraLayerStreamHelper;

class LightLayerStreamHelper {
public:
    LightLayerStreamHelper() { BaseStream::RegNamedStream("ADBE Light Layer", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new LightLayerStream(suite, pluginId, parent, stream, index, layer);
    }
};
static LightLayerStreamHelper sLightLayerStreamHelper;

// This group sits inside the layer groups, whose lists admit it by the same match name; both
// spellings have to agree for the transform to be captured with its own list.
class TransformGroupStreamHelper {
public:
    TransformGroupStreamHelper() { BaseStream::RegNamedStream("ADBE Transform Group", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new TransformGroupStream(suite, pluginId, parent, stream, index, layer);
    }
};
static TransformGroupStreamHelper sTransformGroupStreamHelper;

class VectorGroupGroupStreamHelper {
public:
    VectorGroupGroupStreamHelper() { BaseStream::RegNamedStream("ADBE Vector Group", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new VectorGroupGroupStream(suite, pluginId, parent, stream, index, layer);
    }
};
static VectorGroupGroupStreamHelper sVectorGroupGroupStreamHelper;

// The gradient variants carry "G-" in their match names; without an entry of their own they would
// not be found under the plain stroke or fill name.
class VectorGStrokeGroupStreamHelper {
public:
    VectorGStrokeGroupStreamHelper() { BaseStream::RegNamedStream("ADBE Vector Graphic - G-Stroke", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new VectorGStrokeGroupStream(suite, pluginId, parent, stream, index, layer);
    }
};
static VectorGStrokeGroupStreamHelper sVectorGStrokeGroupStreamHelper;

class VectorGFillGroupStreamHelper {
public:
    VectorGFillGroupStreamHelper() { BaseStream::RegNamedStream("ADBE Vector Graphic - G-Fill", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new VectorGFillGroupStream(suite, pluginId, parent, stream, index, layer);
    }
};
static VectorGFillGroupStreamHelper sVectorGFillGroupStreamHelper;

class VectorStrokeGroupStreamHelper {
public:
    VectorStrokeGroupStreamHelper() { BaseStream::RegNamedStream("ADBE Vector Graphic - Stroke", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new VectorStrokeGroupStream(suite, pluginId, parent, stream, index, layer);
    }
};
static VectorStrokeGroupStreamHelper sVectorStrokeGroupStreamHelper;

class VectorFillGroupStreamHelper {
public:
    VectorFillGroupStreamHelper() { BaseStream::RegNamedStream("ADBE Vector Graphic - Fill", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new VectorFillGroupStream(suite, pluginId, parent, stream, index, layer);
    }
};
static VectorFillGroupStreamHelper sVectorFillGroupStreamHelper;

// Registers the free-form path group; the rectangle, ellipse and star have their own match names
// and helpers below.
class VectorShapeGroupStreamHelper {
public:
    VectorShapeGroupStreamHelper() { BaseStream::RegNamedStream("ADBE Vector Shape - Group", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new VectorShapeGroupStream(suite, pluginId, parent, stream, index, layer);
    }
};
static VectorShapeGroupStreamHelper sVectorShapeGroupStreamHelper;

class VectorShapeRectGroupStreamHelper {
public:
    VectorShapeRectGroupStreamHelper() { BaseStream::RegNamedStream("ADBE Vector Shape - Rect", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new VectorShapeRectGroupStream(suite, pluginId, parent, stream, index, layer);
    }
};
static VectorShapeRectGroupStreamHelper sVectorShapeRectGroupStreamHelper;

class VectorShapeEllipseGroupStreamHelper {
public:
    VectorShapeEllipseGroupStreamHelper() { BaseStream::RegNamedStream("ADBE Vector Shape - Ellipse", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new VectorShapeEllipseGroupStream(suite, pluginId, parent, stream, index, layer);
    }
};
static VectorShapeEllipseGroupStreamHelper sVectorShapeEllipseGroupStreamHelper;

class VectorShapeStarGroupStreamHelper {
public:
    VectorShapeStarGroupStreamHelper() { BaseStream::RegNamedStream("ADBE Vector Shape - Star", &creatObjFunc); }
    static NamedGroupStream* creatObjFunc(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer)
    {
        return new VectorShapeStarGroupStream(suite, pluginId, parent, stream, index, layer);
    }
};
static VectorShapeStarGroupStreamHelper sVectorShapeStarGroupStreamHelper;

} // namespace Fennick
} // namespace NQVideoEngine
