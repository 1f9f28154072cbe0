#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

extern const ValueVector ValueVectorNull;
extern const ValueMap ValueMapNull;
extern const ValueMapIntKey ValueMapIntKeyNull;

// Tagged value: a scalar, a string or a container of values. Copies are deep.
class Value {
public:
    enum class Type : int32_t {
        NONE = 0,
        BYTE = 1,
        INTEGER = 2,
        FLOAT = 3,
        DOUBLE = 4,
        BOOLEAN = 5,
        STRING = 6,
        VECTOR = 7,
        MAP = 8,
        INT_KEY_MAP = 9,
    };

    static const Value Null;

    Value();
    explicit Value(unsigned char v);
    Value(int v);
    Value(float v);
    Value(double v);
    Value(bool v);
    // A null pointer gives the empty string.
    Value(const char* v);
    Value(const std::string& v);
    Value(std::string&& v);
    Value(const ValueVector& v);
    Value(ValueVector&& v);
    Value(const ValueMap& v);
    Value(ValueMap&& v);
    Value(const ValueMapIntKey& v);
    Value(ValueMapIntKey&& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;

    // Deep comparison; scalars compare only with the same type.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    unsigned char asByte() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // The held container; a value of another type answers a shared empty
    // constant (const) or is turned into an empty container (non-const).
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    bool isNull() const { return type_ == Type::NONE; }
    Type getType() const { return type_; }

    // "\n" then an indented dump of the value.
    std::string getDescription() const;

    void clear();

private:
    void reset(Type type);

    union {
        unsigned char byteVal;
        int intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    } field_;
    Type type_;
};

}  // namespace engine
