// The demo's purchase keys: ten products (the store's packs among them), the save-slot unlock the one
// restorable; the flags the start-up reads.
#include <gtest/gtest.h>

#include <string>

#include "game/Game/Pay/PayKeyValues.h"
#include "tests/tools/datagen/DemoSupport.h"

namespace {

TEST(PayDemo, TenProductsOneRestorable) {
    const auto& built = demotest::builtDemo();
    auto it = built.find("pay.kv.txt");
    ASSERT_NE(it, built.end());
    EXPECT_TRUE(it->second.inDatabase) << "shipped inside the enciphered data database";
    tw::PayKeyValues keys;
    std::string error;
    ASSERT_TRUE(keys.parse(it->second.bytes, error)) << error;
    EXPECT_TRUE(keys.problems().empty());
    int products = 0;
    std::vector<std::string> restorable;
    for (const auto& [key, value] : keys.values()) {
        if (key.rfind("product.", 0) == 0) ++products;
        if (key.rfind("restorable.", 0) == 0 && value == "true") restorable.push_back(key.substr(11));
    }
    EXPECT_EQ(products, 10);
    EXPECT_EQ(restorable, std::vector<std::string>{"CunDangJieSuo"});
    EXPECT_FALSE(keys.get("product.CunDangJieSuo").empty());
    EXPECT_EQ(keys.get("pay.nopopFreq"), "true");
    EXPECT_EQ(keys.get("Itunes.include"), "true");
    EXPECT_EQ(keys.get("no.such.key"), "");
}

}  // namespace
