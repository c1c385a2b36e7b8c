// The captured tree of a host layer's properties: nodes, groups, the factory and its registry of named
// groups.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QString>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

typedef rapidjson::Writer<rapidjson::StringBuffer> JsonWriter;

// The time captured keyframes are written with.
enum StreamTimeMode {
    StreamTimeModeLayer = 0,
    StreamTimeModeComp = 1,
    StreamTimeModeInherit = 2,
};

class GroupStream;
class NamedGroupStream;

class BaseStream {
public:
    enum Kind { KindProperty = 0, KindNamedGroup = 1, KindIndexedGroup = 2 };

    typedef NamedGroupStream* (*CreateNamedGroupFunc)(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer);

    BaseStream(SPBasicSuite* suite, int pluginId, int kind, GroupStream* parent, AEGP_StreamRefH stream, int index,
        AEGP_LayerH layer);
    virtual ~BaseStream();
    BaseStream(const BaseStream&) = delete;
    BaseStream& operator=(const BaseStream&) = delete;

    virtual void contentToJson(JsonWriter& writer, bool keyframesInline) = 0;
    virtual bool hasAnimation() const = 0;
    virtual void loadStream(SPBasicSuite* suite, int pluginId, double stretch) = 0;
    virtual void animationToJson(JsonWriter& writer) = 0;

    // One node of the right class for the host stream, not yet loaded (null for an unsupported one); the
    // caller owns it.
    static BaseStream* CreateStream(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer);
    static CreateNamedGroupFunc NamedGroup(const std::string& matchName);
    static void RegNamedStream(std::string matchName, CreateNamedGroupFunc func);
    static std::map<std::string, CreateNamedGroupFunc>& NamedStreamConstructors();

    void toJson(JsonWriter& writer, bool keyframesInline);
    // The documents write the node with its switch on, whatever the host's flags say.
    void switchOn() { mFlags |= AEGP_DynStreamFlag_ACTIVE_EYEBALL; }
    void setExportTimeMode(StreamTimeMode mode) { mExportTimeMode = mode; }
    StreamTimeMode exportTimeMode(bool inherit) const;

    // The host's match name; the documents write writtenMatchName.
    const char* matchName() const { return mMatchName; }
    const char* writtenMatchName() const { return mWrittenName.empty() ? mMatchName : mWrittenName.c_str(); }
    GroupStream* parent() const { return mParent; }
    QString name() const { return mName; }
    int index() const { return mIndex; }
    int depth() const { return mDepth; }
    int flags() const { return mFlags; }
    int type() const { return mKind; }
    AEGP_StreamRefH stream() const { return mStream; }
    AEGP_LayerH layer() const { return mLayer; }
    std::string streamPath() const { return mPath; }
    std::string streamFullPath() const;

protected:
    friend class GroupStream; // names and leaves out the parameters of an effect

    bool parentIsEffectParade() const;

    QString mName;
    char mMatchName[AEGP_MAX_STREAM_MATCH_NAME_SIZE];
    std::string mWrittenName; // empty: the host's match name
    bool mLeftOut = false; // the documents leave the node out
    std::string mPath;
    int mIndex;
    int mDepth = 0;
    int mFlags = 0;
    int mKind;
    int mWidth = -1;
    int mHeight = -1;
    AEGP_LayerH mLayer;
    AEGP_StreamRefH mStream;
    GroupStream* mParent;
    StreamTimeMode mExportTimeMode = StreamTimeModeInherit;
    SPBasicSuite* mSuite;
};

class GroupStream : public BaseStream {
public:
    GroupStream(SPBasicSuite* suite, int pluginId, int kind, GroupStream* parent, AEGP_StreamRefH stream, int index,
        AEGP_LayerH layer);
    ~GroupStream() override;

    void contentToJson(JsonWriter& writer, bool keyframesInline) override;
    bool hasAnimation() const override;
    void loadStream(SPBasicSuite* suite, int pluginId, double stretch) override;
    void animationToJson(JsonWriter& writer) override;

    int numProperties() const { return static_cast<int>(mChildren.size()); }
    BaseStream* getStream(int index) const;
    BaseStream* getStream(const char* matchName) const;

protected:
    // In an effect whose definition or dedicated converter names engine streams (ParameterStreamsOf): every
    // parameter it lists is written under its engine stream, and a parameter it does not list whose host name is
    // one of those streams is left out.
    void nameEffectParameters();
    // In an effect: the parameters a host nests in named groups of the effect become the effect's own children, in
    // the host's order, and the groups go (the engine's effects hold every parameter directly).
    void liftNestedParameters();

    int mCompItemId = -1;
    int mLayerId = -1;
    int mLayerIndex = -1;
    std::vector<BaseStream*> mChildren;
};

class IndexedGroupStream : public GroupStream {
public:
    IndexedGroupStream(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer);
};

class NamedGroupStream : public GroupStream {
public:
    NamedGroupStream(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer);

    void loadStream(SPBasicSuite* suite, int pluginId, double stretch) override;

    // Whether children flagged hidden are captured: only in an effect.
    virtual bool exportHidden() const;
    virtual bool forceExportHiddenStream(const std::string& matchName) const;
    // The match names the group admits, each for its first child; none admits every child.
    virtual void supportedNames(std::vector<std::string>& names) const;

    static NamedGroupStream* CreatDefaultNamedGroupStream(
        SPBasicSuite* suite, int pluginId, GroupStream* parent, AEGP_StreamRefH stream, int index, AEGP_LayerH layer);
};

} // namespace Fennick
} // namespace NQVideoEngine
