#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace NQVideoEngine {
namespace Core {

// The kinds of value a reader of a document's members takes.
enum class JsonKind {
    Bool,
    Number, // any number
    Int, // a whole number of 32 bits: an integer, or a number without fraction (64.0)
    Uint, // the same, 0 to 2^32 - 1
    Int64, // the same, 64 bits
    String,
    Array,
    Object,
    ObjectOrNull, // an object, or null where a writer leaves one out
};

// The refusals of the documents read on this thread while the scope is open. A reader of typed members that
// meets a present member of another kind than it takes logs it and refuses it (it reads as absent); an open
// scope counts it. A value of the kind that the reader cannot take (a fraction or a number out of range where a
// whole number is read, an array of another length) is refused and logged as a setter refuses a value out of
// range, and not counted. Scopes nest: one that closes adds its count to the one open around it.
class JsonRefusals {
public:
    JsonRefusals();
    ~JsonRefusals();
    JsonRefusals(const JsonRefusals&) = delete;
    JsonRefusals& operator=(const JsonRefusals&) = delete;

    int count() const { return mCount; }
    // Counts one refusal in the innermost scope open on this thread; nothing when none is.
    static void note();

private:
    JsonRefusals* mOuter = nullptr;
    int mCount = 0;
};

// Whether value is of kind; when it is not, the refusal is logged, naming what (the object or array it is a
// member or an element of) and key (its name, null for an element, empty for a value that is neither), and
// counted unless it is a number where a whole number is read (JsonRefusals).
bool jsonTake(const rapidjson::Value& value, JsonKind kind, const char* what, const char* key);
// Whether value is of kind, without a refusal: for a look ahead at what a reader will take.
bool jsonIs(const rapidjson::Value& value, JsonKind kind);
// The whole number a value of kind Int, Uint or Int64 holds.
long long jsonWhole(const rapidjson::Value& value);
// The first count elements of an array as numbers: false when value is not an array of at least count elements
// (refused), or when one of them is not a number (that element refused).
bool jsonNumbers(const rapidjson::Value& value, size_t count, double* out, const char* what, const char* key);
// The same for an array of exactly count elements.
bool jsonExactNumbers(const rapidjson::Value& value, size_t count, double* out, const char* what, const char* key);
// Up to count numbers of an array over the values given: an element that is not a number is refused and keeps its
// value. False, refused, when value is not an array.
bool jsonNumbersOver(const rapidjson::Value& value, size_t count, float* values, const char* what, const char* key);

// The typed members of one object of a document; what names the object in log lines ("track base"). Every read
// of a member that is present with a value of another kind refuses it (jsonTake); an absent member, or a value
// that is not an object, reads as absent with nothing refused.
class JsonMembers {
public:
    JsonMembers(const rapidjson::Value& object, const char* what);

    bool isObject() const { return mObject.IsObject(); }
    const rapidjson::Value& object() const { return mObject; }
    const char* what() const { return mWhat; }

    // The member's value when it is present and of kind; null otherwise.
    const rapidjson::Value* find(const char* key, JsonKind kind) const;
    // The member read into out (unchanged otherwise): true when it is present and of the kind.
    bool boolean(const char* key, bool& out) const;
    bool number(const char* key, double& out) const;
    // A number narrowed to the float a member holds.
    bool number(const char* key, float& out) const;
    bool integer(const char* key, int& out) const;
    bool integer64(const char* key, long long& out) const;
    bool text(const char* key, std::string& out) const;
    // The member's value of any kind, for a reader that takes its parts itself (jsonNumbers); null when absent.
    const rapidjson::Value* present(const char* key) const;
    const rapidjson::Value* array(const char* key) const { return find(key, JsonKind::Array); }
    const rapidjson::Value* child(const char* key) const { return find(key, JsonKind::Object); }
    // Each element of the array member key that is an object, in order; an element of another kind is refused.
    template <class Fn> void eachObject(const char* key, Fn&& fn) const
    {
        const rapidjson::Value* list = array(key);
        if (list == nullptr) {
            return;
        }
        const std::string elements = std::string(mWhat) + " \"" + key + "\"";
        for (const rapidjson::Value& element : list->GetArray()) {
            if (jsonTake(element, JsonKind::Object, elements.c_str(), nullptr)) {
                fn(element);
            }
        }
    }

    // One member, for a walk in document order.
    class Member {
    public:
        Member(const rapidjson::Value::ConstMemberIterator& it, const char* what)
            : mIt(it)
            , mWhat(what)
        {
        }
        bool named(const char* key) const;
        // Named key and of kind; a member named key of another kind is refused.
        bool is(const char* key, JsonKind kind) const;
        // Of kind, whatever its name; refused otherwise.
        bool take(JsonKind kind) const;
        std::string key() const { return std::string(mIt->name.GetString(), mIt->name.GetStringLength()); }
        const rapidjson::Value& value() const { return mIt->value; }
        // The value of a member is() took, read as its kind.
        bool boolean() const { return mIt->value.GetBool(); }
        double number() const { return mIt->value.GetDouble(); }
        long long whole() const { return jsonWhole(mIt->value); }
        std::string text() const { return std::string(mIt->value.GetString(), mIt->value.GetStringLength()); }

    private:
        rapidjson::Value::ConstMemberIterator mIt;
        const char* mWhat;
    };

    class Iterator {
    public:
        Iterator(rapidjson::Value::ConstMemberIterator it, const char* what)
            : mIt(it)
            , mWhat(what)
        {
        }
        Member operator*() const { return Member(mIt, mWhat); }
        Iterator& operator++()
        {
            ++mIt;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return mIt != other.mIt; }

    private:
        rapidjson::Value::ConstMemberIterator mIt;
        const char* mWhat;
    };
    // The members in document order; none when the value is not an object.
    Iterator begin() const;
    Iterator end() const;

private:
    const rapidjson::Value& mObject;
    const char* mWhat;
};

} // namespace Core
} // namespace NQVideoEngine
