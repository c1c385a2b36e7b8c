#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"

namespace NQVideoEngine {
namespace Core {

// The default of a declared stream; an empty one keeps the value a new stream of its type starts with.
class StreamDefault {
public:
    StreamDefault() = default;
    StreamDefault(double number);
    StreamDefault(const PropertyValue& value);
    const std::shared_ptr<PropertyValue>& value() const { return mValue; }

private:
    std::shared_ptr<PropertyValue> mValue;
};

// One parameter stream: id, display name, value type, default, hold-only flag and further ids the same stream is
// also filed under.
struct StreamDeclaration {
    StreamDeclaration(std::string id, std::string displayName, int type, StreamDefault value = StreamDefault(),
        bool hold = false, std::string otherId = std::string());

    // A new stream in group with the default, its sample check, the hold-only flag and the further ids; null when
    // group holds a non-leaf under the id.
    std::shared_ptr<KeyframeStream> create(NamedGroupStream& group) const;
    // A deep copy of source in group, keeping source's hold-only flag and sample check, filed under the further
    // ids too.
    std::shared_ptr<KeyframeStream> copy(NamedGroupStream& group, const std::shared_ptr<KeyframeStream>& source) const;

    std::string matchName;
    std::string name;
    int valueType;
    StreamDefault defaultValue;
    bool holdOnly;
    std::vector<std::string> aliases;
    // The numbers the stream can be drawn with (stream units: a percent stream in percent); a sampled value with
    // one outside, or not finite, is drawn with the default (KeyframeStream::setSampleCheck).
    double low = -HUGE_VAL;
    double high = HUGE_VAL;

private:
    void fileAliases(NamedGroupStream& group, const std::shared_ptr<KeyframeStream>& stream) const;
};

// The parameter streams of one owner class (anything with a named root group: effects, layer styles, managers),
// each declared once. A row may name the owner's member that holds its stream and a field of Values its value is
// loaded into each frame; creation, copying, per-frame loading and the animation test all run over the rows. The
// owner keeps the streams in row order in the list member the table is given. Values is the owner itself or a
// plain struct of the frame's parameters, which load() fills from the streams without touching the owner.
template <class Owner, class Values = Owner> class StreamTable {
public:
    using Stream = std::shared_ptr<KeyframeStream>;
    using StreamList = std::vector<Stream> Owner::*;

    class Row : public StreamDeclaration {
    public:
        using StreamDeclaration::StreamDeclaration;
        Row(StreamDeclaration declaration)
            : StreamDeclaration(std::move(declaration))
        {
        }

        // The member that holds the stream.
        Row& in(Stream Owner::*member)
        {
            mMember = member;
            return *this;
        }
        // The member the value at each frame time is loaded into (an int, bool, float, double, 2-D or 3-D vector,
        // colour, text or an enumeration read as an int); flag is LoadValueForTime's (one-based or percent).
        template <class T> Row& loads(T Values::*value, bool flag = false)
        {
            mLoad = [value, flag](Values& values, const Stream& stream, long long time) {
                return loadInto(stream, time, &(values.*value), flag);
            };
            return *this;
        }
        // As loads, into the field field(values) returns a reference to (an element of an array or a nested
        // struct).
        template <class Field> Row& loadsAt(Field field, bool flag = false)
        {
            mLoad = [field, flag](Values& values, const Stream& stream, long long time) {
                return loadInto(stream, time, &field(values), flag);
            };
            return *this;
        }
        // A loader of its own for values LoadValueForTime does not read (arbitrary properties); it returns whether
        // the value changed.
        Row& loadsBy(std::function<bool(Values&, const Stream&, long long)> loader)
        {
            mLoad = std::move(loader);
            return *this;
        }
        // The numbers the stream can be drawn with (every component of a vector or colour).
        Row& range(double lowest, double highest)
        {
            low = lowest;
            high = highest;
            return *this;
        }
        // A further id the stream is filed under.
        Row& also(std::string id)
        {
            aliases.push_back(std::move(id));
            return *this;
        }

    private:
        friend class StreamTable;
        Stream Owner::*mMember = nullptr;
        std::function<bool(Values&, const Stream&, long long)> mLoad;
    };

    // The group of owner the streams are filed in.
    using GroupOf = NamedGroupStream* (*)(Owner&);

    // Streams filed in the owner's root group.
    StreamTable(StreamList list, std::vector<Row> rows)
        : StreamTable(list, std::move(rows), &rootGroup)
    {
    }
    StreamTable(StreamList list, std::vector<Row> rows, GroupOf group)
        : mList(list)
        , mRows(std::move(rows))
        , mGroup(group)
    {
    }

    const std::vector<Row>& rows() const { return mRows; }

    // A new stream per row in owner's group, in row order.
    void create(Owner& owner) const
    {
        std::vector<Stream>& streams = owner.*mList;
        for (const Row& row : mRows) {
            streams.push_back(row.create(groupOf(owner)));
            fill(owner, row, streams.back());
        }
    }
    // Deep copies of source's streams in owner's group (which starts empty, as a copied collector's).
    void copy(Owner& owner, const Owner& source) const
    {
        std::vector<Stream>& streams = owner.*mList;
        const std::vector<Stream>& from = source.*mList;
        for (size_t i = 0; i < mRows.size() && i < from.size(); ++i) {
            streams.push_back(mRows[i].copy(groupOf(owner), from[i]));
            fill(owner, mRows[i], streams.back());
        }
    }
    // Loads the values of the rows that name a value member at time (milliseconds) into the owner; true when one
    // changed.
    bool load(Owner& owner, long long time) const
    {
        static_assert(std::is_same<Owner, Values>::value, "a table with a values struct loads into one");
        return load(owner, time, owner);
    }
    // Loads owner's streams at time (milliseconds) into the fields of values the rows name; true when one changed.
    bool load(const Owner& owner, long long time, Values& values) const
    {
        const std::vector<Stream>& streams = owner.*mList;
        bool changed = false;
        for (size_t i = 0; i < mRows.size() && i < streams.size(); ++i) {
            if (mRows[i].mLoad && streams[i]) {
                changed = mRows[i].mLoad(values, streams[i], time) || changed;
            }
        }
        return changed;
    }
    // The values at time (milliseconds) loaded over start (by default a value-initialised struct).
    template <class V = Values> V valuesAt(const Owner& owner, long long time, V start = V()) const
    {
        load(owner, time, start);
        return start;
    }
    // True when one of the streams has more than one keyframe.
    bool animated(const Owner& owner) const
    {
        for (const Stream& stream : owner.*mList) {
            if (stream && stream->hasAnimation()) {
                return true;
            }
        }
        return false;
    }

private:
    static NamedGroupStream* rootGroup(Owner& owner) { return &*owner.rootStream(); }
    NamedGroupStream& groupOf(Owner& owner) const { return *mGroup(owner); }

    static void fill(Owner& owner, const Row& row, const Stream& stream)
    {
        if (row.mMember != nullptr) {
            owner.*row.mMember = stream;
        }
    }

    template <class T> static bool loadInto(const Stream& stream, long long time, T* value, bool flag)
    {
        if constexpr (std::is_enum<T>::value) {
            int number = static_cast<int>(*value);
            const bool changed = KeyframeStream::LoadValueForTime(stream, time, &number, flag);
            *value = static_cast<T>(number);
            return changed;
        } else if constexpr (std::is_same<T, int>::value || std::is_same<T, float>::value
            || std::is_same<T, double>::value) {
            return KeyframeStream::LoadValueForTime(stream, time, value, flag);
        } else {
            return KeyframeStream::LoadValueForTime(stream, time, value);
        }
    }

    StreamList mList;
    std::vector<Row> mRows;
    GroupOf mGroup;
};

} // namespace Core
} // namespace NQVideoEngine
