#pragma once

#include "properties/PropertyValue.h"

#include <memory>

namespace NQVideoEngine {
namespace Core {

// Common base of the arbitrary-data values: one owned block of kind-specific data, deep-copied with the value.
template <class Derived, class Data> class ArbProperty : public PropertyValue {
public:
    ~ArbProperty() override = default;

    // The value's data; it lives as long as the value.
    Data* value() const { return mData.get(); }
    std::shared_ptr<PropertyValue> copy() const override
    {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    ArbProperty(int type, const Data& data)
        : PropertyValue(InlineType{}, type)
        , mData(new Data(data))
    {
    }
    ArbProperty(const ArbProperty& other)
        : PropertyValue(other)
        , mData(new Data(*other.mData))
    {
    }
    ArbProperty& operator=(const ArbProperty& other)
    {
        if (this != &other) {
            PropertyValue::operator=(other);
            *mData = *other.mData;
        }
        return *this;
    }

    // The data of another value of the same kind, or null.
    static const Data* dataOf(const std::shared_ptr<PropertyValue>& other)
    {
        const auto* same = dynamic_cast<const Derived*>(other.get());
        return same ? same->value() : nullptr;
    }

private:
    std::unique_ptr<Data> mData;
};

} // namespace Core
} // namespace NQVideoEngine
