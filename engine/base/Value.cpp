/*
 * Implements a variant that holds nothing, a scalar, a string, a vector or one of two kinds of
 * map. Scalars sit in a union, while strings and containers live on the heap behind a pointer in
 * that union, owned by the value. type_ says which union member is valid, so clear and reset
 * change both together and the constructors and assignments build on them. The const getters
 * convert or fall back to a default, whereas the non-const container getters change the value
 * itself.
 */
#include "engine/base/Value.h"

#include <charconv>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/base/Utils.h"

namespace engine {

// The const container getters return references to these when the type does not match, so a caller
// can iterate without checking first.
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;
const Value Value::Null;

namespace {

// Truncates toward zero; out-of-range and NaN saturate instead of being
// undefined.
template <typename F>
int truncateToInt(F v) {
    // Must come first: each comparison with NaN is false, so NaN would reach the cast, where the
    // conversion is undefined.
    if (std::isnan(v)) return 0;
    // As a float INT_MAX rounds up to 2147483648, which no int can hold; comparing with >= catches
    // that very value too.
    if (v >= static_cast<F>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<F>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// atoi without the undefined overflow.
int textToInt(const std::string& s) {
    // Leading digits count and the rest is ignored: "12abc" gives 12 and "abc" gives 0. strtol
    // itself saturates at the limits of long, and the tests below narrow that to int.
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Fixed notation independent of the process locale.
template <typename F>
std::string fixed(F v, int digits) {
    // The largest double has 309 digits before the point; with a sign, the point and 16 decimals
    // that is 327 characters, so the finite values asked for here fit.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, digits);
    if (res.ec != std::errc()) return {};
    return std::string(buf, res.ptr);
}

// Declared ahead because dumpMap and dump call each other for nested containers.
void dump(const Value& v, int depth, std::string& out);

template <typename Map>
void dumpMap(const Map& map, int depth, std::string& out) {
    // A nested container follows its "key: " on the same line, so it first moves to a new one; the
    // outermost starts where it is.
    if (depth >= 1) out += '\n';
    out.append(depth, '\t');
    out += "{\n";
    for (const auto& [key, value] : map) {
        out.append(depth + 1, '\t');
        // Has to be decided at compile time, since appending an int key as text would not do what
        // is wanted and std::to_string does not accept a string key.
        if constexpr (std::is_same_v<typename Map::key_type, int>) {
            out += std::to_string(key);
        } else {
            out += key;
        }
        out += ": ";
        dump(value, depth + 1, out);
    }
    out.append(depth, '\t');
    out += "}\n";
}

// Each level indents its entries one tab deeper. A vector of 1 and 2 at depth 0 prints "[", then
// "0: 1" and "1: 2" behind a tab each, then "]". Because v is const, the getters used here cannot
// convert it.
void dump(const Value& v, int depth, std::string& out) {
    switch (v.getType()) {
    case Value::Type::VECTOR: {
        if (depth >= 1) out += '\n';
        out.append(depth, '\t');
        out += "[\n";
        int i = 0;
        for (const Value& e : v.asValueVector()) {
            out.append(depth + 1, '\t');
            out += std::to_string(i++);
            out += ": ";
            dump(e, depth + 1, out);
        }
        out.append(depth, '\t');
        out += "]\n";
        break;
    }
    case Value::Type::MAP:
        dumpMap(v.asValueMap(), depth, out);
        break;
    case Value::Type::INT_KEY_MAP:
        dumpMap(v.asIntKeyMap(), depth, out);
        break;
    default:
        // An empty value has no text and leaves just the line end.
        out += v.asString();
        out += '\n';
        break;
    }
}

}  // namespace

// The other constructors run this one first, so they start from a valid empty value with a zeroed
// union.
Value::Value() : type_(Type::NONE) { std::memset(&field_, 0, sizeof(field_)); }

Value::Value(unsigned char v) : Value() { type_ = Type::BYTE; field_.byteVal = v; }
Value::Value(int v) : Value() { type_ = Type::INTEGER; field_.intVal = v; }
Value::Value(float v) : Value() { type_ = Type::FLOAT; field_.floatVal = v; }
Value::Value(double v) : Value() { type_ = Type::DOUBLE; field_.doubleVal = v; }
Value::Value(bool v) : Value() { type_ = Type::BOOLEAN; field_.boolVal = v; }

// Without this overload a string literal would pick the bool constructor, as pointer to bool is a
// built-in conversion and beats the one to std::string. A null pointer gives an empty string, not
// an empty value.
Value::Value(const char* v) : Value() {
    reset(Type::STRING);
    if (v) *field_.strVal = v;
}

Value::Value(const std::string& v) : Value() {
    // Setting the type before allocating is harmless: if new throws, the destructor runs, as the
    // delegated constructor has finished, and it deletes a null pointer.
    type_ = Type::STRING;
    field_.strVal = new std::string(v);
}

Value::Value(std::string&& v) : Value() {
    type_ = Type::STRING;
    field_.strVal = new std::string(std::move(v));
}

Value::Value(const ValueVector& v) : Value() {
    type_ = Type::VECTOR;
    field_.vectorVal = new ValueVector(v);
}

Value::Value(ValueVector&& v) : Value() {
    type_ = Type::VECTOR;
    field_.vectorVal = new ValueVector(std::move(v));
}

Value::Value(const ValueMap& v) : Value() {
    type_ = Type::MAP;
    field_.mapVal = new ValueMap(v);
}

Value::Value(ValueMap&& v) : Value() {
    type_ = Type::MAP;
    field_.mapVal = new ValueMap(std::move(v));
}

Value::Value(const ValueMapIntKey& v) : Value() {
    type_ = Type::INT_KEY_MAP;
    field_.intKeyMapVal = new ValueMapIntKey(v);
}

Value::Value(ValueMapIntKey&& v) : Value() {
    type_ = Type::INT_KEY_MAP;
    field_.intKeyMapVal = new ValueMapIntKey(std::move(v));
}

// Starts out empty because the assignment inspects and clears the current state before it copies.
Value::Value(const Value& other) : Value() { *this = other; }

Value::Value(Value&& other) noexcept : Value() { *this = std::move(other); }

Value::~Value() { clear(); }

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    // Must precede the copy: it frees content of another type and allocates the target that the
    // cases below write through. With equal types the existing string or container is reused.
    reset(other.type_);
    switch (other.type_) {
    case Type::STRING: *field_.strVal = *other.field_.strVal; break;
    case Type::VECTOR: *field_.vectorVal = *other.field_.vectorVal; break;
    case Type::MAP: *field_.mapVal = *other.field_.mapVal; break;
    case Type::INT_KEY_MAP: *field_.intKeyMapVal = *other.field_.intKeyMapVal; break;
    // Scalars and the empty value own nothing, so copying the whole union is enough.
    default: field_ = other.field_; break;
    }
    return *this;
}

// Takes over the heap pointer instead of copying. Being noexcept, it lets std::vector move its
// elements when it grows.
Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    clear();
    field_ = other.field_;
    type_ = other.type_;
    // The source has to forget the pointer, or both values would delete the same object. It is
    // left as an empty value.
    std::memset(&other.field_, 0, sizeof(other.field_));
    other.type_ = Type::NONE;
    return *this;
}

bool Value::operator==(const Value& other) const {
    if (this == &other) return true;
    // No conversion takes place: the integer 1 and the double 1.0 are unequal. Containers compare
    // their elements through this operator again.
    if (type_ != other.type_) return false;
    switch (type_) {
    case Type::NONE: return true;
    case Type::BYTE: return field_.byteVal == other.field_.byteVal;
    case Type::INTEGER: return field_.intVal == other.field_.intVal;
    case Type::FLOAT: return field_.floatVal == other.field_.floatVal;
    case Type::DOUBLE: return field_.doubleVal == other.field_.doubleVal;
    case Type::BOOLEAN: return field_.boolVal == other.field_.boolVal;
    case Type::STRING: return *field_.strVal == *other.field_.strVal;
    case Type::VECTOR: return *field_.vectorVal == *other.field_.vectorVal;
    case Type::MAP: return *field_.mapVal == *other.field_.mapVal;
    case Type::INT_KEY_MAP: return *field_.intKeyMapVal == *other.field_.intKeyMapVal;
    }
    return false;
}

// Larger numbers keep their low 8 bits: 300 gives 44, and -1 gives 255. Floating-point values go
// through int first, so they saturate before they are cut.
unsigned char Value::asByte() const {
    switch (type_) {
    case Type::BYTE: return field_.byteVal;
    case Type::INTEGER: return static_cast<unsigned char>(field_.intVal);
    case Type::FLOAT: return static_cast<unsigned char>(truncateToInt(field_.floatVal));
    case Type::DOUBLE: return static_cast<unsigned char>(truncateToInt(field_.doubleVal));
    case Type::BOOLEAN: return field_.boolVal ? 1 : 0;
    case Type::STRING: return static_cast<unsigned char>(textToInt(*field_.strVal));
    default: return 0;
    }
}

int Value::asInt() const {
    switch (type_) {
    case Type::BYTE: return field_.byteVal;
    case Type::INTEGER: return field_.intVal;
    case Type::FLOAT: return truncateToInt(field_.floatVal);
    case Type::DOUBLE: return truncateToInt(field_.doubleVal);
    case Type::BOOLEAN: return field_.boolVal ? 1 : 0;
    case Type::STRING: return textToInt(*field_.strVal);
    default: return 0;
    }
}

float Value::asFloat() const {
    switch (type_) {
    case Type::BYTE: return field_.byteVal;
    case Type::INTEGER: return static_cast<float>(field_.intVal);
    case Type::FLOAT: return field_.floatVal;
    case Type::DOUBLE: return static_cast<float>(field_.doubleVal);
    case Type::BOOLEAN: return field_.boolVal ? 1.0f : 0.0f;
    // utils::atof ignores the process locale and reads at most 7 digits after the point.
    case Type::STRING: return static_cast<float>(utils::atof(field_.strVal->c_str()));
    default: return 0.0f;
    }
}

double Value::asDouble() const {
    switch (type_) {
    case Type::BYTE: return field_.byteVal;
    case Type::INTEGER: return field_.intVal;
    case Type::FLOAT: return field_.floatVal;
    case Type::DOUBLE: return field_.doubleVal;
    case Type::BOOLEAN: return field_.boolVal ? 1.0 : 0.0;
    case Type::STRING: return utils::atof(field_.strVal->c_str());
    default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (type_) {
    case Type::BYTE: return field_.byteVal != 0;
    case Type::INTEGER: return field_.intVal != 0;
    case Type::FLOAT: return field_.floatVal != 0.0f;
    case Type::DOUBLE: return field_.doubleVal != 0.0;
    case Type::BOOLEAN: return field_.boolVal;
    // Any text but these two exact spellings is true, including the empty string and "False".
    case Type::STRING: return !(*field_.strVal == "0" || *field_.strVal == "false");
    default: return false;
    }
}

std::string Value::asString() const {
    switch (type_) {
    // A byte becomes the character with that code, not its number: 65 gives "A".
    case Type::BYTE: return std::string(1, static_cast<char>(field_.byteVal));
    case Type::INTEGER: return std::to_string(field_.intVal);
    // The number of decimals is fixed, so 1.5 gives "1.5000000"; asDouble or asFloat would read
    // back no more than 7 of them.
    case Type::FLOAT: return fixed(field_.floatVal, 7);
    case Type::DOUBLE: return fixed(field_.doubleVal, 16);
    case Type::BOOLEAN: return field_.boolVal ? "true" : "false";
    case Type::STRING: return *field_.strVal;
    default: return {};
    }
}

// On a value of another type this discards the content and leaves an empty vector, so an integer 5
// is lost by the call. The reference dies once the value changes type or is destroyed.
ValueVector& Value::asValueVector() {
    if (type_ != Type::VECTOR) reset(Type::VECTOR);
    return *field_.vectorVal;
}

// The const form leaves the value alone and answers with the shared empty vector on a mismatch.
const ValueVector& Value::asValueVector() const {
    return type_ == Type::VECTOR ? *field_.vectorVal : ValueVectorNull;
}

// Converts in the same destructive way as asValueVector; a map with int keys counts as another
// type and is dropped as well.
ValueMap& Value::asValueMap() {
    if (type_ != Type::MAP) reset(Type::MAP);
    return *field_.mapVal;
}

const ValueMap& Value::asValueMap() const {
    return type_ == Type::MAP ? *field_.mapVal : ValueMapNull;
}

ValueMapIntKey& Value::asIntKeyMap() {
    if (type_ != Type::INT_KEY_MAP) reset(Type::INT_KEY_MAP);
    return *field_.intKeyMapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    return type_ == Type::INT_KEY_MAP ? *field_.intKeyMapVal : ValueMapIntKeyNull;
}

std::string Value::getDescription() const {
    std::string out = "\n";
    dump(*this, 0, out);
    return out;
}

// Deletes through the member that type_ names, then returns to the empty state, so a second call
// finds nothing to free.
void Value::clear() {
    switch (type_) {
    case Type::STRING: delete field_.strVal; break;
    case Type::VECTOR: delete field_.vectorVal; break;
    case Type::MAP: delete field_.mapVal; break;
    case Type::INT_KEY_MAP: delete field_.intKeyMapVal; break;
    default: break;
    }
    std::memset(&field_, 0, sizeof(field_));
    type_ = Type::NONE;
}

void Value::reset(Type type) {
    // The same type keeps its content: this does not empty a string or container that is already
    // there.
    if (type_ == type) return;
    clear();
    switch (type) {
    case Type::STRING: field_.strVal = new std::string(); break;
    case Type::VECTOR: field_.vectorVal = new ValueVector(); break;
    case Type::MAP: field_.mapVal = new ValueMap(); break;
    case Type::INT_KEY_MAP: field_.intKeyMapVal = new ValueMapIntKey(); break;
    default: break;
    }
    // Set last: clear has left the type at NONE, so if an allocation throws, the value is still a
    // consistent empty one. For scalars the zeroed union already stands for 0 or false.
    type_ = type;
}

}  // namespace engine
