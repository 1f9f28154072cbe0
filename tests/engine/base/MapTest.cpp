/*
 * Checks that a map of Ref pointers owns one reference per stored value through insert, replace,
 * erase, clear, copy and move. Items start with a count of one held by the fixture; a test inserts
 * them and then calls letGo, after which only maps keep them alive. Deletions show up as names in
 * gone_, in the order they happen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Map.h"
#include "engine/base/RefPtr.h"

using engine::Map;
using engine::Ref;

namespace {

// Counts references and notes its own destruction.
class Item : public Ref {
public:
    Item(std::vector<std::string>* gone, std::string name) : gone_(gone), name_(std::move(name)) {}
    ~Item() override { gone_->push_back(name_); }

private:
    std::vector<std::string>* gone_;
    std::string name_;
};

class MapTest : public ::testing::Test {
protected:
    // An item the test does not hold: only a map keeps it alive.
    Item* fresh(const std::string& name) {
        auto* item = new Item(&gone_, name);
        pending_.push_back(item);
        return item;
    }
    // Gives up the creation reference of every fresh item.
    void letGo() {
        // Must follow the inserts: an item not yet in a map has only this reference and would be
        // deleted here.
        for (Item* i : pending_) i->release();
        pending_.clear();
    }
    std::vector<std::string> gone_;
    std::vector<Item*> pending_;
};

TEST_F(MapTest, InsertRetainsEraseAndClearRelease) {
    Map<int, Item*> map;
    Item* a = fresh("a");
    Item* b = fresh("b");
    map.insert(1, a);
    map.insert(2, b);
    letGo();
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(1), a);
    EXPECT_EQ(map.at(3), nullptr);

    EXPECT_EQ(map.erase(1), 1u);
    EXPECT_EQ(gone_, std::vector<std::string>{"a"});
    EXPECT_EQ(map.erase(1), 0u);

    map.clear();
    EXPECT_EQ(gone_, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(map.empty());
}

TEST_F(MapTest, InsertUnderATakenKeyReleasesTheOldValue) {
    Map<int, Item*> map;
    Item* first = fresh("first");
    Item* second = fresh("second");
    map.insert(7, first);
    map.insert(7, second);
    letGo();
    EXPECT_EQ(gone_, std::vector<std::string>{"first"});
    EXPECT_EQ(map.at(7), second);
    // Inserting the value already stored keeps it alive.
    map.insert(7, second);
    // The map holds the only reference, so dropping the old value before retaining the new one
    // would have deleted it.
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_EQ(gone_.size(), 1u);
}

TEST_F(MapTest, CopiesShareValuesAndDestructionReleases) {
    {
        Map<std::string, Item*> map;
        map.insert("x", fresh("x"));
        letGo();
        Map<std::string, Item*> copy(map);
        EXPECT_EQ(map.at("x")->getReferenceCount(), 2u);
        Map<std::string, Item*> moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        // The copy added a second reference, 1 + 1 = 2; the move hands that one over, so the count
        // stays at 2.
        EXPECT_EQ(moved.at("x")->getReferenceCount(), 2u);
        EXPECT_EQ(moved.keys(), std::vector<std::string>{"x"});
    }
    EXPECT_EQ(gone_, std::vector<std::string>{"x"});
}

}  // namespace
