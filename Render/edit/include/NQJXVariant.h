#pragma once

#include <string>

#include "NQJXTypes.h"

namespace NQEdit {

struct NQVariantData;

// A typed value of one of fifteen kinds; the kind tag has one bit per kind. Copies are deep.
class NQJXVariant {
public:
    enum Type : int {
        TypeNull = 0,
        TypeBool = 1,
        TypeFloat = 2,
        TypeDouble = 4,
        TypeInt = 8,
        TypeUInt = 16,
        TypeInt64 = 32,
        TypeUInt64 = 64,
        TypeString = 128,
        TypeVec2 = 256,
        TypeVec3 = 512,
        TypeVec4 = 1024,
        TypeColor = 4096,
        TypeAffine = 8192,
        TypeMat4 = 16384,
    };

    NQJXVariant();
    NQJXVariant(bool value);
    NQJXVariant(float value);
    NQJXVariant(double value);
    NQJXVariant(int value);
    NQJXVariant(unsigned int value);
    NQJXVariant(long long value);
    NQJXVariant(unsigned long long value);
    NQJXVariant(const char* value);
    NQJXVariant(const std::string& value);
    NQJXVariant(const NQJXVec2& value);
    NQJXVariant(const NQJXVec3& value);
    NQJXVariant(const NQJXVec4& value);
    NQJXVariant(const NQJXColor& value);
    NQJXVariant(const NQJXAffine& value);
    NQJXVariant(const NQJXMat4& value);
    NQJXVariant(const NQJXVariant& other);
    NQJXVariant& operator=(const NQJXVariant& other);
    ~NQJXVariant();

    // A null variant equals nothing, not even itself.
    bool operator==(const NQJXVariant& other) const;
    bool operator!=(const NQJXVariant& other) const;

    int type() const;
    bool isNull() const;
    bool isBool() const;
    bool isInt() const;
    bool isUInt() const;
    bool isInt64() const;
    bool isUInt64() const;
    bool isFloat() const;
    bool isDouble() const;
    bool isString() const;
    bool isVec2() const;
    bool isVec3() const;
    bool isVec4() const;
    bool isColor() const;
    bool isAffine() const;
    bool isMat4() const;
    bool isNumber() const;
    bool isInteger() const;

    // Converted from any number kind.
    bool getBool() const;
    int getInt() const;
    unsigned int getUInt() const;
    long long getInt64() const;
    unsigned long long getUInt64() const;
    float getFloat() const;
    double getDouble() const;
    // The held value; check the kind first.
    std::string getString() const;
    NQJXVec2 getVec2() const;
    NQJXVec3 getVec3() const;
    NQJXVec4 getVec4() const;
    NQJXColor getColor() const;
    NQJXAffine getAffine() const;
    NQJXMat4 getMat4() const;

    // {"type":<tag>,"value":...}, compact.
    std::string toJsonString() const;
    // Leaves the variant unchanged for a text it cannot read.
    void setFromJsonString(const std::string& text);

private:
    NQVariantData* mData;
};

} // namespace NQEdit
