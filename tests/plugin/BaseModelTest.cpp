// The UI key and extra data every export model carries.
#include <gtest/gtest.h>

#include "Model/BaseModel.h"

using namespace NQVideoEngine::Fennick;

namespace {

// Checks that a bare BaseModel starts with an empty UI key and no extra data, using a subclass
// that supplies just the path and passes null for both constructor arguments.
class PlainModel : public BaseModel {
public:
    PlainModel()
        : BaseModel(nullptr, nullptr)
    {
    }
    std::string modelPath() override { return "1:2-0"; }
};

TEST(BaseModelTest, UIKeyAndExtraDataStartEmptyAndEmptyExtraDataCountsAsNone)
{
    PlainModel model;
    EXPECT_TRUE(model.getUIKey().isEmpty());
    EXPECT_FALSE(model.hasExtraData());
    model.setUIKey("title");
    model.setExtraData("{\"max\": 3}");
    EXPECT_EQ(model.getUIKey(), "title");
    EXPECT_TRUE(model.hasExtraData());
    EXPECT_EQ(model.getExtraData(), "{\"max\": 3}");
    // An empty string clears the extra data; the UI key set earlier must survive.
    model.setExtraData("");
    EXPECT_FALSE(model.hasExtraData());
    EXPECT_EQ(model.getUIKey(), "title");
}

} // namespace
