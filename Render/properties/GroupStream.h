#pragma once

#include "properties/BaseStream.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// An inner node of a parameter tree. Changes below a group are found by polling its children.
class GroupStream : public BaseStream {
public:
    GroupStream(const std::string& matchName, const std::string& name, int groupingType);

    // Writes the node's members, then "gs" with one object per child in the group's order.
    void toJson(JsonWriter& writer) const override;

    virtual void addStream(std::shared_ptr<BaseStream> child) = 0;
    virtual void removeStream(std::shared_ptr<BaseStream> child) = 0;
    virtual std::vector<std::shared_ptr<BaseStream>> streams() const = 0;
    virtual size_t streamSize() const = 0;
    virtual void clear() = 0;

protected:
    // Clears the back pointer of a child that this group lets go of (and only if it points here).
    void releaseChild(BaseStream* child) const;

    // Own flags first, then the children in order, stopping at the first changed one.
    template <class Container, class Child> bool groupChanged(const Container& children, Child child) const
    {
        if (BaseStream::stateChanged()) {
            return true;
        }
        for (const auto& entry : children) {
            const BaseStream* node = child(entry);
            if (node && node->stateChanged()) {
                return true;
            }
        }
        return false;
    }

    // Own flags first, then every child in order.
    template <class Container, class Child> void handleGroupChanged(const Container& children, Child child)
    {
        BaseStream::handleChanged();
        for (const auto& entry : children) {
            if (BaseStream* node = child(entry)) {
                node->handleChanged();
            }
        }
    }
};

} // namespace Core
} // namespace NQVideoEngine
