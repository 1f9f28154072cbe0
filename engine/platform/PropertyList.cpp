/*
 * Translates between XML property lists and Value trees. Reading loads the text into a tinyxml2
 * document, steps inside the plist element and lets convert recurse through convertDict and
 * convertArray, which call it back for each child. Writing recurses through write into an
 * in-memory printer, with writable deciding beforehand which values have an XML form. The two
 * directions are not exact mirrors: a FLOAT is written as a real and comes back as a DOUBLE.
 */
#include "engine/platform/PropertyList.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::plist {

namespace {

using tinyxml2::XMLElement;

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxDepth = 512;

// GetText returns null for an element without text, such as an empty string element; this turns it
// into an empty C string, so callers need no null check.
const char* textOf(const XMLElement* e) {
    const char* t = e->GetText();
    return t ? t : "";
}

// The result points into text and is valid only as long as text is. The view ends before the
// terminating 0, which strchr would otherwise count as a match.
std::string_view trimmed(const char* text) {
    std::string_view s(text);
    while (!s.empty() && std::strchr(" \t\r\n", s.front())) s.remove_prefix(1);
    while (!s.empty() && std::strchr(" \t\r\n", s.back())) s.remove_suffix(1);
    return s;
}

int parseInteger(const char* text) {
    std::string_view s = trimmed(text);
    // from_chars accepts a minus sign but no plus, so a plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    // Keeps the low 32 bits: 4294967297, which is 2^32 + 1, becomes 1. Text without leading
    // digits, or beyond the 64-bit range, leaves v at 0, while "12px" gives 12.
    return static_cast<int>(static_cast<int64_t>(v));
}

// from_chars reads a point as the decimal separator whatever the locale, which strtod would not.
// Unreadable text gives 0.
double parseReal(const char* text) {
    std::string_view s = trimmed(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0.0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Skipped drops one entry and lets its container go on; Error abandons the whole parse.
enum class Result { Ok, Skipped, Error };

Result convert(const XMLElement* e, Value& out, int depth);

// Children must alternate between key and value, so one round consumes two elements. A repeated
// key keeps its last converted value.
Result convertDict(const XMLElement* e, Value& out, int depth) {
    ValueMap map;
    for (const XMLElement* key = e->FirstChildElement(); key; key = key->NextSiblingElement()) {
        if (std::strcmp(key->Name(), "key") != 0) return Result::Error;
        const XMLElement* valueElement = key->NextSiblingElement();
        if (!valueElement) return Result::Error;
        Value value;
        Result r = convert(valueElement, value, depth + 1);
        if (r == Result::Error) return r;
        if (r == Result::Ok) map[textOf(key)] = std::move(value);
        // Moves onto the value, so that the loop's own step lands on the next key.
        key = valueElement;
    }
    out = Value(std::move(map));
    return Result::Ok;
}

Result convertArray(const XMLElement* e, Value& out, int depth) {
    ValueVector vector;
    for (const XMLElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
        Value value;
        Result r = convert(child, value, depth + 1);
        if (r == Result::Error) return r;
        // A skipped child leaves no gap: an array of 1, a date and 2 becomes two items, with 2 at
        // index 1.
        if (r == Result::Ok) vector.push_back(std::move(value));
    }
    out = Value(std::move(vector));
    return Result::Ok;
}

Result convert(const XMLElement* e, Value& out, int depth) {
    // The root has depth 0, so depth 512 still passes and 513 fails the parse.
    if (depth > kMaxDepth) return Result::Error;
    const char* name = e->Name();
    if (std::strcmp(name, "dict") == 0) return convertDict(e, out, depth);
    if (std::strcmp(name, "array") == 0) return convertArray(e, out, depth);
    if (std::strcmp(name, "string") == 0) {
        out = Value(textOf(e));
    } else if (std::strcmp(name, "integer") == 0) {
        out = Value(parseInteger(textOf(e)));
    } else if (std::strcmp(name, "real") == 0) {
        out = Value(parseReal(textOf(e)));
    } else if (std::strcmp(name, "true") == 0) {
        out = Value(true);
    } else if (std::strcmp(name, "false") == 0) {
        out = Value(false);
    } else if (std::strcmp(name, "data") == 0 || std::strcmp(name, "date") == 0) {
        return Result::Skipped;
    } else {
        return Result::Error;
    }
    return Result::Ok;
}

void pushNumber(tinyxml2::XMLPrinter& printer, const char* tag, const char* text) {
    printer.OpenElement(tag);
    printer.PushText(text);
    printer.CloseElement();
}

// to_chars gives the shortest digits that read back as the same T. That is why FLOAT and DOUBLE
// are formatted in their own types: 0.1f gives "0.1", but widened to double first it would give
// 0.10000000149011612.
template <typename T>
std::string shortest(T v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), v);
    return std::string(buf, res.ptr);
}

// Must accept exactly the types that write has a case for. Callers ask before writing, since a key
// without its value would break the alternation convertDict insists on.
bool writable(const Value& v) {
    switch (v.getType()) {
        case Value::Type::STRING:
        case Value::Type::INTEGER:
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
        case Value::Type::BOOLEAN:
        case Value::Type::VECTOR:
        case Value::Type::MAP:
            return true;
        default:
            return false;
    }
}

void write(tinyxml2::XMLPrinter& printer, const Value& v) {
    switch (v.getType()) {
        case Value::Type::STRING:
            printer.OpenElement("string");
            printer.PushText(v.asString().c_str());
            printer.CloseElement();
            break;
        case Value::Type::INTEGER:
            pushNumber(printer, "integer", std::to_string(v.asInt()).c_str());
            break;
        case Value::Type::FLOAT:
            pushNumber(printer, "real", shortest(v.asFloat()).c_str());
            break;
        case Value::Type::DOUBLE:
            pushNumber(printer, "real", shortest(v.asDouble()).c_str());
            break;
        case Value::Type::BOOLEAN:
            printer.OpenElement(v.asBool() ? "true" : "false");
            printer.CloseElement();
            break;
        case Value::Type::VECTOR:
            printer.OpenElement("array");
            for (const auto& item : v.asValueVector())
                if (writable(item)) write(printer, item);
            printer.CloseElement();
            break;
        case Value::Type::MAP: {
            const ValueMap& map = v.asValueMap();
            std::vector<const ValueMap::value_type*> entries;
            for (const auto& entry : map)
                if (writable(entry.second)) entries.push_back(&entry);
            // Sorting makes the text depend on the content alone, not on the map's iteration
            // order. The entries are pointers into the map, so no value is copied.
            std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
            printer.OpenElement("dict");
            for (const auto* entry : entries) {
                printer.OpenElement("key");
                printer.PushText(entry->first.c_str());
                printer.CloseElement();
                write(printer, entry->second);
            }
            printer.CloseElement();
            break;
        }
        default:
            break;
    }
}

}  // namespace

bool parse(const char* bytes, size_t size, Value& out) {
    if (!bytes || size == 0) return false;
    // Whitespace is preserved so that string values and keys keep their leading and trailing
    // blanks; the number parsers trim for themselves.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(bytes, size) != tinyxml2::XML_SUCCESS) return false;
    const XMLElement* root = doc.RootElement();
    if (!root) return false;
    // The plist wrapper is optional: a bare dict or array as root is accepted too. Inside a
    // wrapper only the first element is read.
    if (std::strcmp(root->Name(), "plist") == 0) {
        root = root->FirstChildElement();
        if (!root) return false;
    }
    Value value;
    // A root of data or date is Skipped, which also counts as failure here. Converting into a
    // local first leaves out untouched whenever parse returns false.
    if (convert(root, value, 0) != Result::Ok) return false;
    out = std::move(value);
    return true;
}

std::string toXml(const Value& root) {
    tinyxml2::XMLPrinter printer;
    // The printer adds the enclosing markup characters of the declaration and the document type
    // itself, so these strings hold only the inner text.
    printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    printer.PushUnknown(
        "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    printer.OpenElement("plist");
    printer.PushAttribute("version", "1.0");
    // A root with no XML form yields an empty plist element, which parse refuses.
    if (writable(root)) write(printer, root);
    printer.CloseElement();
    return std::string(printer.CStr());
}

}  // namespace engine::plist
