/*
 * Exercises Value, a variant holding a scalar, a string or one of three containers: which type
 * each constructor selects, how the as... calls convert between types, how copies and moves treat
 * the content, and how the description is laid out. Const and non-const container access behave
 * differently on a Value of another type: the first only reads, the second can change the Value
 * itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>

#include "engine/base/Value.h"
#include "tests/engine/base/CommaLocale.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueMapIntKey;
using engine::ValueVector;
using Type = Value::Type;

TEST(Value, ConstructorsSetTheType) {
    EXPECT_EQ(Value().getType(), Type::NONE);
    EXPECT_EQ(Value(static_cast<unsigned char>(7)).getType(), Type::BYTE);
    EXPECT_EQ(Value(7).getType(), Type::INTEGER);
    EXPECT_EQ(Value(7.0f).getType(), Type::FLOAT);
    EXPECT_EQ(Value(7.0).getType(), Type::DOUBLE);
    EXPECT_EQ(Value(true).getType(), Type::BOOLEAN);
    // A string literal converts to bool more readily than to std::string under the overload rules,
    // so this would turn BOOLEAN without a constructor for const char*.
    EXPECT_EQ(Value("x").getType(), Type::STRING);
    EXPECT_EQ(Value(std::string("x")).getType(), Type::STRING);
    EXPECT_EQ(Value(ValueVector{}).getType(), Type::VECTOR);
    EXPECT_EQ(Value(ValueMap{}).getType(), Type::MAP);
    EXPECT_EQ(Value(ValueMapIntKey{}).getType(), Type::INT_KEY_MAP);
    EXPECT_TRUE(Value::Null.isNull());
}

TEST(Value, ConversionTable) {
    // The text column has rules of its own: a byte becomes one raw character (200 gives \xC8, not
    // "200"), a float gets seven decimals and a double sixteen. Text read as int stops at the
    // first character that isn't part of an integer, so "1e3" is 1 as int but 1000 as float. As
    // bool, "0" and "false" are false, while "False", "no" and even the empty string are true. An
    // empty Value and the containers convert to zero, false and empty text.
    const struct {
        Value v;
        int i;
        float f;
        double d;
        bool b;
        std::string s;
    } cases[] = {
        {Value(static_cast<unsigned char>(200)), 200, 200.0f, 200.0, true, std::string(1, '\xC8')},
        {Value(static_cast<unsigned char>(0)), 0, 0.0f, 0.0, false, std::string(1, '\0')},
        {Value(-42), -42, -42.0f, -42.0, true, "-42"},
        {Value(0), 0, 0.0f, 0.0, false, "0"},
        {Value(1.5f), 1, 1.5f, 1.5, true, "1.5000000"},
        {Value(-2.7f), -2, -2.7f, static_cast<double>(-2.7f), true, "-2.7000000"},
        {Value(0.25), 0, 0.25f, 0.25, true, "0.2500000000000000"},
        {Value(0.0), 0, 0.0f, 0.0, false, "0.0000000000000000"},
        {Value(true), 1, 1.0f, 1.0, true, "true"},
        {Value(false), 0, 0.0f, 0.0, false, "false"},
        {Value("3.9"), 3, 3.9f, 3.9, true, "3.9"},
        {Value("42abc"), 42, 42.0f, 42.0, true, "42abc"},
        {Value("1e3"), 1, 1000.0f, 1000.0, true, "1e3"},
        {Value("0"), 0, 0.0f, 0.0, false, "0"},
        {Value("false"), 0, 0.0f, 0.0, false, "false"},
        {Value("False"), 0, 0.0f, 0.0, true, "False"},
        {Value("no"), 0, 0.0f, 0.0, true, "no"},
        {Value(""), 0, 0.0f, 0.0, true, ""},
        {Value(static_cast<const char*>(nullptr)), 0, 0.0f, 0.0, true, ""},
        {Value(), 0, 0.0f, 0.0, false, ""},
        {Value(ValueVector{Value(1)}), 0, 0.0f, 0.0, false, ""},
        {Value(ValueMap{{"a", Value(1)}}), 0, 0.0f, 0.0, false, ""},
    };
    int row = 0;
    for (const auto& c : cases) {
        // Puts the row number into the failure message, counted from 0.
        SCOPED_TRACE(row++);
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_FLOAT_EQ(c.v.asFloat(), c.f);
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

// Casting an out-of-range float or a NaN to int is undefined in C++, so the conversion has to
// clamp before it casts. Text follows the same rule: 99999999999 is beyond INT_MAX.
TEST(Value, OutOfRangeFloatsSaturate) {
    EXPECT_EQ(Value(1e20f).asInt(), INT_MAX);
    EXPECT_EQ(Value(-1e300).asInt(), INT_MIN);
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value("99999999999").asInt(), INT_MAX);
}

TEST(Value, TextIsLocaleIndependent) {
    // The guard comes before the change of locale, so it is also destroyed when the test skips.
    LocaleGuard guard;
    if (!enterCommaLocale()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    EXPECT_EQ(Value(1.5f).asString(), "1.5000000");
    EXPECT_EQ(Value(0.25).asString(), "0.2500000000000000");
    EXPECT_FLOAT_EQ(Value("2.75").asFloat(), 2.75f);
}

TEST(Value, CopiesAreDeepAndAssignmentReusesStorage) {
    Value a(ValueVector{Value(1), Value("two")});
    Value b = a;
    // Grows the copy only. If the two shared their vector, a would also report three elements.
    b.asValueVector().push_back(Value(3));
    EXPECT_EQ(a.asValueVector().size(), 2u);
    EXPECT_EQ(b.asValueVector().size(), 3u);
    EXPECT_NE(a, b);

    Value s("old");
    s = Value("new");
    EXPECT_EQ(s.asString(), "new");
    s = Value(5);  // type change frees the string
    EXPECT_EQ(s.getType(), Type::INTEGER);
    EXPECT_EQ(s.asInt(), 5);

    Value self(ValueMap{{"k", Value(2.5)}});
    // A separate copy to compare with, since self can't serve as its own reference once an
    // assignment has damaged it.
    const Value before = self;
    Value& alias = self;
    // Self-assignment through a reference: freeing the old content before copying would destroy
    // the source as well.
    self = alias;
    EXPECT_EQ(self, before);
    // A move normally leaves its source at NONE, so moving onto itself needs to be recognised or
    // the map would be lost.
    self = std::move(alias);
    EXPECT_EQ(self, before);
}

TEST(Value, MoveLeavesSourceNone) {
    Value src(ValueMap{{"a", Value(1)}});
    Value dst(std::move(src));
    // The source doesn't just keep an empty map, it drops back to NONE. Move assignment below
    // gives the same guarantee.
    EXPECT_EQ(src.getType(), Type::NONE);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(dst.asValueMap().at("a").asInt(), 1);

    Value other("text");
    other = std::move(dst);
    EXPECT_EQ(dst.getType(), Type::NONE);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(other.getType(), Type::MAP);
}

TEST(Value, ContainerAccessOnOtherTypes) {
    const Value i(3);
    // On a const Value the wrong container type yields an empty container, so callers can iterate
    // without checking the type first.
    EXPECT_TRUE(i.asValueVector().empty());
    EXPECT_TRUE(i.asValueMap().empty());
    EXPECT_TRUE(i.asIntKeyMap().empty());
    Value v(3);
    // Non-const access turns the Value into a map and discards the 3. Calling it merely to look at
    // a Value of another type therefore destroys its content.
    v.asValueMap()["x"] = Value(1);
    EXPECT_EQ(v.getType(), Type::MAP);
    EXPECT_EQ(v.asValueMap().size(), 1u);
}

TEST(Value, DescriptionFormat) {
    // The description starts and ends with a line break, and each entry is indented by a tab. A
    // Value without content leaves just the two breaks.
    EXPECT_EQ(Value(ValueMap{{"a", Value(1)}}).getDescription(), "\n{\n\ta: 1\n}\n");
    EXPECT_EQ(Value(7).getDescription(), "\n7\n");
    EXPECT_EQ(Value().getDescription(), "\n\n");
    EXPECT_EQ(Value(ValueVector{Value("x"), Value(true)}).getDescription(),
              "\n[\n\t0: x\n\t1: true\n]\n");
    EXPECT_EQ(Value(ValueMapIntKey{{5, Value(1.5f)}}).getDescription(), "\n{\n\t5: 1.5000000\n}\n");

    // Nested containers start on a new line, indented one level deeper.
    const Value nested(ValueVector{Value(ValueVector{Value(1)}), Value(ValueMap{{"k", Value(2)}})});
    // The key of a nested container is followed by a space and a line break. Its brackets then sit
    // at one tab and its entries at two.
    EXPECT_EQ(nested.getDescription(),
              "\n[\n"
              "\t0: \n\t[\n\t\t0: 1\n\t]\n"
              "\t1: \n\t{\n\t\tk: 2\n\t}\n"
              "]\n");
}
